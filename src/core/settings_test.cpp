// Tests of the settings record and the "data" file.
#include "core/settings.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/layout.h"
#include "core/test_at_rename.h"
#include "core/test_fields.h"

namespace mironea {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A fresh directory per test, holding the "data" file under test.
class SettingsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("mironea-settings-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "data";
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const Bytes& b) {
    std::ofstream(file_, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()),
               static_cast<std::streamsize>(b.size()));
  }
  Bytes Read() {
    std::ifstream in(file_, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // The record loaded from the file, which must be readable (or absent).
  SettingsRecord Load() {
    SettingsRecord r;
    const std::optional<std::string> unread = LoadSettings(r, file_);
    EXPECT_EQ(unread, std::nullopt);
    return r;
  }
  // Why the file cannot be loaded; the record must keep its defaults.
  std::string LoadFailure(
      std::chrono::milliseconds lock_wait = kSettingsLockWait) {
    SettingsRecord r;
    const std::optional<std::string> unread = LoadSettings(r, file_, lock_wait);
    EXPECT_EQ(r, SettingsRecord{});
    return unread.value_or("(loaded)");
  }

  fs::path dir_;
  fs::path file_;
};

// The reasons a failed save gives, as the error box shows them.
constexpr char kFullDisk[] = "ディスクがいっぱいです";
constexpr char kNotWritable[] = "書き込みが許可されていません";
constexpr char kInUse[] = "ほかのプログラムが使用中です";

// A save that put the new file in place, or the step and the reason of one
// that did not.
testing::AssertionResult Saved(const std::optional<SaveFailure>& failure) {
  if (!failure) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "failed at " << SaveStepText(failure->step) << ": "
         << failure->reason;
}

// A save that failed at the step, for the reason given.
testing::AssertionResult FailedAt(const std::optional<SaveFailure>& failure,
                                  SaveStep step, const std::string& reason) {
  if (!failure) return testing::AssertionFailure() << "saved";
  if (failure->step != step || failure->reason != reason) {
    return testing::AssertionFailure()
           << "failed at " << SaveStepText(failure->step) << ": "
           << failure->reason << "; expected " << SaveStepText(step) << ": "
           << reason;
  }
  return testing::AssertionSuccess();
}

TEST(SaveStepTextTest, EveryStepHasItsOwnName) {
  EXPECT_EQ(SaveStepText(SaveStep::kOpen), "設定ファイルのオープン");
  EXPECT_EQ(SaveStepText(SaveStep::kWrite), "一時ファイルの書き込み");
  EXPECT_EQ(SaveStepText(SaveStep::kSync), "ディスクへの書き出し");
  EXPECT_EQ(SaveStepText(SaveStep::kReplace), "元のファイルとの置き換え");
}

Bytes DefaultBytes() {
  Bytes b = {1, 1, 1, 0xFF, 0xFF, 0xFF, 0x00, 0, 0, 0, 0};
  b.resize(1051, 0);
  return b;
}

TEST_F(SettingsFileTest, MissingFileKeepsDefaultsAndCreatesNothing) {
  EXPECT_EQ(Load(), SettingsRecord{});
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(SettingsFileTest, SavingDefaultsWritesTheDocumentedBytes) {
  ASSERT_TRUE(Saved(SaveSettings(SettingsRecord{}, file_)));
  EXPECT_EQ(Read(), DefaultBytes());
}

TEST_F(SettingsFileTest, FieldsLandAtTheirOffsets) {
  SettingsRecord r;
  r.product_color = 0x00C0FFFF;  // swatch 2
  r.color_index = 2;
  r.adjust[0].adj_long = 10;
  r.adjust[129].adj_short = 3;
  r.show_bleeds = 0;
  ASSERT_TRUE(Saved(SaveSettings(r, file_)));
  const Bytes b = Read();
  ASSERT_EQ(b.size(), 1051u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 3), (Bytes{1, 0, 1}));
  EXPECT_EQ(Bytes(b.begin() + 3, b.begin() + 7), (Bytes{0xFF, 0xFF, 0xC0, 0}));
  EXPECT_EQ(Bytes(b.begin() + 7, b.begin() + 11), (Bytes{2, 0, 0, 0}));
  EXPECT_EQ(Bytes(b.begin() + 11, b.begin() + 15), (Bytes{10, 0, 0, 0}));
  EXPECT_EQ(Bytes(b.begin() + 1047, b.end()), (Bytes{3, 0, 0, 0}));
  EXPECT_EQ(Load(), r);
}

TEST_F(SettingsFileTest, ShortFilesFillOnlyWhatTheyReach) {
  struct Case {
    const char* name;
    Bytes file;
    uint8_t kami, dobu, kuwae;
    Color color;
    int32_t index;
  } cases[] = {
      {"empty", {}, 1, 1, 1, 0x00FFFFFF, 0},
      {"two bytes", {0, 0}, 0, 0, 1, 0x00FFFFFF, 0},
      {"five bytes: red and green only",
       {1, 0, 1, 0x11, 0x22},
       1,
       0,
       1,
       0x00FF2211,
       0},
      {"nine bytes: low half of the index",
       {1, 1, 0, 1, 2, 3, 0, 5, 6},
       1,
       1,
       0,
       0x00030201,
       0x0605},
      {"flag byte 2 counts as on", {2, 1, 1}, 2, 1, 1, 0x00FFFFFF, 0},
  };
  for (const auto& c : cases) {
    Write(c.file);
    const SettingsRecord r = Load();
    EXPECT_EQ(r.show_sheet_size, c.kami) << c.name;
    EXPECT_EQ(r.show_bleeds, c.dobu) << c.name;
    EXPECT_EQ(r.show_margins, c.kuwae) << c.name;
    EXPECT_EQ(r.product_color, c.color) << c.name;
    EXPECT_EQ(r.color_index, c.index) << c.name;
    EXPECT_EQ(r.adjust, AdjustTable{}) << c.name;
  }
}

TEST_F(SettingsFileTest, APartialPairKeepsItsDefaultHighBytes) {
  Bytes b = DefaultBytes();
  b.resize(11 + 8 + 2);  // sheet 0 whole, low two bytes of sheet 1's long
  b[11] = 7;
  b[15] = 8;
  b[19] = 0x34;
  b[20] = 0x12;
  Write(b);
  const SettingsRecord r = Load();
  EXPECT_EQ(r.adjust[0], (AdjustPair{7, 8}));
  EXPECT_EQ(r.adjust[1], (AdjustPair{0x1234, 0}));
}

TEST_F(SettingsFileTest, LongerFilesKeepTheirTail) {
  Bytes b(2000);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7);
  Write(b);
  EXPECT_EQ(Load().adjust[0].adj_long,
            0x625B544D);  // bytes 11..14: 77, 84, 91, 98
  ASSERT_TRUE(Saved(SaveSettings(SettingsRecord{}, file_)));
  const Bytes after = Read();
  ASSERT_EQ(after.size(), 2000u);
  EXPECT_EQ(Bytes(after.begin(), after.begin() + 1051), DefaultBytes());
  EXPECT_EQ(Bytes(after.begin() + 1051, after.end()),
            Bytes(b.begin() + 1051, b.end()));
}

TEST_F(SettingsFileTest, FlagTwoIsStoredAsIsButAnEmptyFileGrows) {
  Write({});
  SettingsRecord r;
  r.show_sheet_size = 0;
  ASSERT_TRUE(Saved(SaveSettings(r, file_)));
  Bytes want = DefaultBytes();
  want[0] = 0;
  EXPECT_EQ(Read(), want);
}

// Something that is there but cannot be read is reported by the load, in
// words, and left as it is by the save.
TEST_F(SettingsFileTest, ADirectoryNamedDataIsNeitherReadNorWritten) {
  fs::create_directory(file_);
  EXPECT_EQ(LoadFailure(), "同じ名前のフォルダがあります");
#ifdef _WIN32
  EXPECT_TRUE(FailedAt(SaveSettings(SettingsRecord{}, file_), SaveStep::kOpen,
                       kNotWritable));
#else
  EXPECT_TRUE(FailedAt(SaveSettings(SettingsRecord{}, file_), SaveStep::kOpen,
                       "同じ名前のフォルダがあります"));
#endif
  EXPECT_TRUE(fs::is_directory(file_));
}

#ifndef _WIN32
TEST_F(SettingsFileTest, AFifoNamedDataDoesNotHang) {
  ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
  EXPECT_EQ(LoadFailure(), "通常のファイルではありません");
  EXPECT_TRUE(FailedAt(SaveSettings(SettingsRecord{}, file_), SaveStep::kOpen,
                       kNotWritable));
}

#endif

#ifdef _WIN32
// Holds the file open without sharing, as another running copy does.
class FileHolder {
 public:
  explicit FileHolder(const fs::path& file)
      : h_(::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~FileHolder() {
    if (holding()) ::CloseHandle(h_);
  }
  bool holding() const { return h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};
#else
// Holds an exclusive lock on the file (or folder) from a child process until
// destroyed.
class FileHolder {
 public:
  explicit FileHolder(const fs::path& file) {
    if (::pipe(ready_) != 0 || ::pipe(done_) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      const int fd = ::open(file.c_str(), O_RDONLY);
      const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
      char c = locked ? 'y' : 'n';
      (void)!::write(ready_[1], &c, 1);
      (void)!::read(done_[0], &c, 1);
      ::_exit(0);
    }
    char c = 0;
    holding_ = child_ > 0 && ::read(ready_[0], &c, 1) == 1 && c == 'y';
  }
  ~FileHolder() {
    if (child_ > 0) {
      (void)!::write(done_[1], "x", 1);
      int status = 0;
      ::waitpid(child_, &status, 0);
    }
    for (int fd : {ready_[0], ready_[1], done_[0], done_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  bool holding() const { return holding_; }

 private:
  int ready_[2] = {-1, -1};
  int done_[2] = {-1, -1};
  pid_t child_ = -1;
  bool holding_ = false;
};
#endif

// Another process holds the file: the save waits as long as it is told,
// then writes nothing and says so. On POSIX systems the load reads the file
// all the same (a save only ever renames a whole file into place); on
// Windows, where the holder keeps everyone else out, the load waits for it
// and says why it gave up. The waits are shortened from the program's own,
// which would only make the test slower.
TEST_F(SettingsFileTest, ALockedFileIsLeftAlone) {
  using std::chrono::steady_clock;
  constexpr std::chrono::milliseconds kWait(100);
  Bytes old = DefaultBytes();
  old[0] = 0;
  old[3] = 0x12;
  old.resize(1500, 0xAB);
  Write(old);

  SettingsRecord r;
  r.color_index = 5;
  {
    const FileHolder holder(file_);
    ASSERT_TRUE(holder.holding());
#ifdef _WIN32
    const auto load_start = steady_clock::now();
    EXPECT_EQ(LoadFailure(kWait), kInUse);
    EXPECT_GE(steady_clock::now() - load_start, kWait);
#else
    SettingsRecord from_old;
    from_old.show_sheet_size = 0;
    from_old.product_color = 0x00FFFF12;
    EXPECT_EQ(Load(), from_old);
#endif
    const auto save_start = steady_clock::now();
    EXPECT_TRUE(
        FailedAt(SaveSettings(r, file_, {}, kWait), SaveStep::kOpen, kInUse));
    EXPECT_GE(steady_clock::now() - save_start, kWait);
  }
  EXPECT_EQ(Read(), old);

  EXPECT_TRUE(Saved(SaveSettings(r, file_)));
  EXPECT_EQ(Load(), r);
}

// The names in the folder, to see that no temporary file stays behind.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

// A file longer than the image, with a tail that a save must keep.
Bytes OldFile(size_t size) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(i * 13 + 5);
  return b;
}

SettingsRecord Swatch3() {
  SettingsRecord r;
  r.color_index = 3;
  r.product_color = 0x00C0FFC0;
  r.adjust[7] = {4, 9};
  return r;
}

// The image followed by the old file's bytes beyond it.
Bytes ImageWithTail(const SettingsRecord& r, const Bytes& old) {
  Bytes b = old;
  b.resize(std::max<size_t>(old.size(), 1051));
  const auto image = EncodeSettings(r);
  std::copy(image.begin(), image.end(), b.begin());
  return b;
}

// Old files of every length around the image's: the new file is the image
// and, beyond it, whatever the old file held there.
TEST_F(SettingsFileTest, ASaveOverFilesOfEveryLengthKeepsTheirTail) {
  for (size_t size : {0, 1, 11, 1050, 1051, 1052, 1100, 70000}) {
    const Bytes old = OldFile(size);
    Write(old);
    ASSERT_TRUE(Saved(SaveSettings(Swatch3(), file_))) << size;
    EXPECT_EQ(Read(), ImageWithTail(Swatch3(), old)) << size;
    EXPECT_EQ(Load(), Swatch3()) << size;
    EXPECT_EQ(Names(dir_), std::set<std::string>{"data"}) << size;
  }
}

// Whichever step the file system refuses, the old file stays byte for byte
// (or there stays none) and the temporary file is gone.
TEST_F(SettingsFileTest, AFailedStepLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* name;
    SaveStep step;
  } cases[] = {{"write", SaveStep::kWrite},
               {"sync", SaveStep::kSync},
               {"replace", SaveStep::kReplace}};
  for (const Case& c : cases) {
    for (bool had_file : {false, true}) {
      fs::remove(file_);
      const Bytes old = OldFile(1500);
      if (had_file) Write(old);
      std::vector<SaveStep> asked;
      const auto failure = SaveSettings(Swatch3(), file_, [&](SaveStep step) {
        asked.push_back(step);
        // The temporary file exists by now (beside the lock file that a
        // save on Windows holds while it runs).
        std::set<std::string> names = Names(dir_);
        names.erase("data.lock");
        EXPECT_EQ(names.size(), had_file ? 2u : 1u) << c.name;
        return step == c.step;
      });
      // It fails as on a full disk, at the step that was refused.
      EXPECT_TRUE(FailedAt(failure, c.step, kFullDisk))
          << c.name << " " << had_file;
      ASSERT_FALSE(asked.empty()) << c.name;
      EXPECT_EQ(asked.back(), c.step) << c.name << " " << had_file;
      if (had_file) {
        EXPECT_EQ(Read(), old) << c.name;
        EXPECT_EQ(Names(dir_), std::set<std::string>{"data"}) << c.name;
      } else {
        EXPECT_TRUE(Names(dir_).empty()) << c.name;
      }
    }
  }
  // Nothing is left over that would keep the next save from working.
  ASSERT_TRUE(Saved(SaveSettings(Swatch3(), file_)));
  EXPECT_EQ(Load(), Swatch3());
}

TEST_F(SettingsFileTest, AFolderThatIsGoneIsReportedAndNothingIsCreated) {
  const fs::path gone = dir_ / "gone";
  fs::create_directory(gone);
  fs::remove(gone);
#ifdef _WIN32
  EXPECT_TRUE(FailedAt(SaveSettings(SettingsRecord{}, gone / "data"),
                       SaveStep::kOpen, "フォルダが見つかりません"));
#else
  EXPECT_TRUE(FailedAt(SaveSettings(SettingsRecord{}, gone / "data"),
                       SaveStep::kOpen,
                       "ファイルまたはフォルダが見つかりません"));
#endif
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_TRUE(Names(dir_).empty());
}

#ifndef _WIN32
// A link in the file's place is replaced by a regular file; what it points
// to is neither written nor created.
TEST_F(SettingsFileTest, ALinkNamedDataIsReplacedAndItsTargetNeverWritten) {
  const fs::path target = dir_ / "elsewhere";
  const Bytes kept = OldFile(2000);
  struct Case {
    const char* name;
    bool target_exists;
  } cases[] = {{"link to a file", true}, {"dangling link", false}};
  for (const Case& c : cases) {
    fs::remove(file_);
    fs::remove(target);
    if (c.target_exists) {
      std::ofstream(target, std::ios::binary)
          .write(reinterpret_cast<const char*>(kept.data()),
                 static_cast<std::streamsize>(kept.size()));
    }
    fs::create_symlink(target, file_);
    ASSERT_TRUE(Saved(SaveSettings(Swatch3(), file_))) << c.name;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_))) << c.name;
    EXPECT_EQ(Read(), ImageWithTail(Swatch3(), {})) << c.name;
    EXPECT_EQ(fs::exists(target), c.target_exists) << c.name;
    if (c.target_exists) {
      std::ifstream in(target, std::ios::binary);
      EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), kept) << c.name;
    }
  }
}

TEST_F(SettingsFileTest, TheNewFileKeepsTheOldOnesPermissions) {
  Write(OldFile(1051));
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write |
                             fs::perms::group_read);
  ASSERT_TRUE(Saved(SaveSettings(Swatch3(), file_)));
  EXPECT_EQ(fs::status(file_).permissions(), fs::perms::owner_read |
                                                 fs::perms::owner_write |
                                                 fs::perms::group_read);
}

// Runs the action in a child process and returns its exit status.
int InChild(const std::function<int()>& action) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(action());
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// A file this user may not read (tried as another user than root, who
// reads everything).
TEST_F(SettingsFileTest, AFileThatMayNotBeReadIsReported) {
  Bytes old = DefaultBytes();
  old[0] = 0;
  Write(old);
  fs::permissions(file_, fs::perms::owner_write);
  const int status = InChild([&] {
    if (::geteuid() == 0 && ::setuid(65534) != 0) return 2;
    SettingsRecord r;
    const auto unread = LoadSettings(r, file_);
    if (unread != "読み取りが許可されていません") return 1;
    return r == SettingsRecord{} ? 0 : 3;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "1: another or no reason, 2: cannot leave root, 3: record changed";
}

// With a file-size limit below the image, and SIGXFSZ ignored as the
// program ignores it, the write fails midway: the save says so, with the
// system's reason, and the old file (or none) stays.
TEST_F(SettingsFileTest, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
  for (bool had_file : {false, true}) {
    fs::remove(file_);
    const Bytes old = OldFile(300);
    if (had_file) Write(old);
    const int status = InChild([&] {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{500, 500};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
      const auto failure = SaveSettings(Swatch3(), file_);
      if (!failure) return 1;
      const testing::AssertionResult failed = FailedAt(
          failure, SaveStep::kWrite, "ファイルサイズの上限を超えました");
      if (!failed) {
        std::fprintf(stderr, "%s\n", failed.message());
        return 3;
      }
      return 0;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: the save reported success, 3: it failed at another step or "
           "for another reason";
    if (had_file) {
      EXPECT_EQ(Read(), old);
      EXPECT_EQ(Names(dir_), std::set<std::string>{"data"});
    } else {
      EXPECT_TRUE(Names(dir_).empty());
    }
  }
}

// Two copies of the program saving over and over into the same folder:
// whenever anyone looks, the file is one of the two images, whole, with
// the old tail; and every save gets its turn.
TEST_F(SettingsFileTest, TwoProcessesSavingAtOnceLeaveAWholeImage) {
  const Bytes old = OldFile(1200);
  Write(old);
  SettingsRecord a = Swatch3();
  SettingsRecord b;
  b.show_margins = 0;
  b.adjust.fill({10, 10});
  const Bytes image_a = ImageWithTail(a, old);
  const Bytes image_b = ImageWithTail(b, old);
  constexpr int kSaves = 200;

  const auto saver = [&](const SettingsRecord& r) {
    const pid_t child = ::fork();
    if (child == 0) {
      int bad = 0;
      for (int i = 0; i < kSaves; ++i) {
        if (SaveSettings(r, file_).has_value()) bad |= 1;
        const Bytes now = Read();
        if (now != image_a && now != image_b) bad |= 2;
        // A person applies again after some milliseconds at the least. A
        // loop that takes the lock again at once would starve the other
        // copy's polling wait, which is not what this test is about.
        std::this_thread::sleep_for(std::chrono::milliseconds(12));
      }
      ::_exit(bad);
    }
    return child;
  };
  pid_t children[] = {saver(a), saver(b)};
  // Meanwhile this process reads the file as a starting copy would.
  int reads = 0;
  int mixed = 0;
  for (int left = 2; left > 0;) {
    const Bytes now = Read();
    ++reads;
    if (now != old && now != image_a && now != image_b) ++mixed;
    for (pid_t& child : children) {
      int status = 0;
      if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << "1: a save failed, 2: a save was followed by a broken file";
        child = -1;
        --left;
      }
    }
  }
  EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
  EXPECT_EQ(Names(dir_), std::set<std::string>{"data"});
}
#endif

// Runs action beside the caller until it returns: in a child process on
// POSIX systems, in a thread on Windows (whose file sharing, like the
// advisory locks, works handle by handle). Returns a function that waits
// for it and gives its result, and one that tells whether it has ended.
class Beside {
 public:
  explicit Beside(std::function<int()> action) {
#ifdef _WIN32
    thread_ = std::thread([this, action = std::move(action)] {
      result_ = action();
      done_ = true;
    });
#else
    child_ = ::fork();
    if (child_ == 0) ::_exit(action());
#endif
  }
  ~Beside() { Wait(); }
  bool Done() {
#ifdef _WIN32
    return done_;
#else
    int status = 0;
    if (child_ > 0 && ::waitpid(child_, &status, WNOHANG) == child_) {
      child_ = -1;
      result_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    return child_ <= 0;
#endif
  }
  int Wait() {
#ifdef _WIN32
    if (thread_.joinable()) thread_.join();
#else
    while (!Done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
#endif
    return result_;
  }

 private:
#ifdef _WIN32
  std::thread thread_;
  std::atomic<bool> done_ = false;
#else
  pid_t child_ = -1;
#endif
  int result_ = 0;
};

// A copy that starts while another one is applying its settings over and
// over reads whole saved settings every time: never the defaults, which it
// would lay out without the reductions and save over the other's. The file
// is long, so that every save holds the folder and the file for a while.
TEST_F(SettingsFileTest, AStartBesideASavingCopyReadsTheSavedSettings) {
  SettingsRecord other = Swatch3();
  other.adjust[20] = {1, 2};
  Write(ImageWithTail(Swatch3(), OldFile(kSettingsFileSize + kKeptTailSize)));
  Beside saver([&] {
    for (int i = 0; i < 60; ++i) {
      if (SaveSettings(i % 2 == 0 ? other : Swatch3(), file_)) return 1;
    }
    return 0;
  });
  int loads = 0;
  int wrong = 0;
  std::string reasons;
  while (!saver.Done()) {
    SettingsRecord r;
    if (const auto unread = LoadSettings(r, file_)) reasons += *unread + "; ";
    if (r != Swatch3() && r != other) ++wrong;
    ++loads;
    // A copy starts once, not thousands of times a second: loads back to
    // back hold the file on Windows nearly all the time, and on a busy
    // machine the saver's waits for it ran out.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(saver.Wait(), 0) << "a save failed";
  EXPECT_EQ(wrong, 0) << "of " << loads << " loads; " << reasons;
  EXPECT_GT(loads, 0);
}

// A long tail after the record (a sparse file of gigabytes costs no disk
// but would take seconds to copy, and as much disk as it claims) is kept
// up to its bound and cut there.
TEST_F(SettingsFileTest, AHugeTailIsKeptOnlyUpToItsBound) {
#ifdef _WIN32
  constexpr uintmax_t kSize = uintmax_t{64} << 20;
#else
  constexpr uintmax_t kSize = uintmax_t{2} << 30;
#endif
  constexpr size_t kEnd = kSettingsFileSize + kKeptTailSize;
  Bytes old = OldFile(kSettingsFileSize + 100);
  Write(old);
  fs::resize_file(file_, kSize);
  {
    // Bytes on both sides of the bound.
    std::fstream f(file_, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(kEnd - 2));
    f.write("\x5A\xA5\x77\x88", 4);
  }
  ASSERT_TRUE(Saved(SaveSettings(Swatch3(), file_)));
  EXPECT_EQ(fs::file_size(file_), kEnd);
  Bytes want = ImageWithTail(Swatch3(), old);
  want.resize(kEnd, 0);
  want[kEnd - 2] = 0x5A;
  want[kEnd - 1] = 0xA5;
  EXPECT_EQ(Read(), want);
  EXPECT_EQ(Load(), Swatch3());
}

// What interrupted saves left behind is removed by the next start and by
// the next save; nothing else is, and nothing in another folder.
TEST_F(SettingsFileTest, LeftoversOfInterruptedSavesAreRemovedAndNothingElse) {
  const std::vector<std::string> leftovers = {"data.0123abcd.tmp",
                                              "data.ffffffff.tmp"};
  std::vector<std::string> others = {
      "data.0123abc.tmp", "data.0123abcg.tmp", "data.0123abcd.tmp.x",
      "other.0123abcd.tmp", "xdata.0123abcd.tmp"};
#ifndef _WIN32
  // Names that differ only in case are other files where case counts.
  others.insert(others.end(), {"data.0123ABCD.tmp", "data.0123abcd.TMP"});
#endif
  const fs::path sub = dir_ / "sub";
  const fs::path outside = dir_ / "sub" / "target";
  for (const bool by_save : {false, true}) {
    SCOPED_TRACE(by_save ? "save" : "start");
    fs::remove_all(dir_);
    fs::create_directories(sub);
    Write(DefaultBytes());
    std::set<std::string> kept = {"data", "sub", "data.00000000.tmp"};
    for (const auto& name : leftovers) std::ofstream(dir_ / name) << "x";
    for (const auto& name : others) {
      std::ofstream(dir_ / name) << "x";
      kept.insert(name);
    }
    // A folder with a leftover's name, and a leftover in another folder.
    fs::create_directory(dir_ / "data.00000000.tmp");
    std::ofstream(sub / "data.0123abcd.tmp") << "x";
#ifndef _WIN32
    // A link with a leftover's name: neither it nor its target goes.
    std::ofstream(outside) << "target";
    fs::create_symlink(outside, dir_ / "data.aaaaaaaa.tmp");
    kept.insert("data.aaaaaaaa.tmp");
#endif
    if (by_save) {
      ASSERT_TRUE(Saved(SaveSettings(Swatch3(), file_)));
    } else {
      RemoveSaveLeftovers(file_);
    }
    EXPECT_EQ(Names(dir_), kept);
    EXPECT_TRUE(fs::exists(sub / "data.0123abcd.tmp"));
#ifndef _WIN32
    EXPECT_TRUE(fs::exists(outside));
#endif
  }
}

#ifndef _WIN32
// While another copy saves, its temporary file is no leftover: a start
// leaves the folder alone.
TEST_F(SettingsFileTest, AStartLeavesTheTemporaryFileOfASavingCopy) {
  Write(DefaultBytes());
  std::ofstream(dir_ / "data.0123abcd.tmp") << "being written";
  {
    const FileHolder saving(dir_);  // holds the folder's lock, as a save does
    ASSERT_TRUE(saving.holding());
    RemoveSaveLeftovers(file_);
    EXPECT_TRUE(fs::exists(dir_ / "data.0123abcd.tmp"));
  }
  RemoveSaveLeftovers(file_);
  EXPECT_FALSE(fs::exists(dir_ / "data.0123abcd.tmp"));
}
#endif

// Files the user saves (pictures, tables): written whole, through a link
// to its target, and on failure the old file stays with no temporary file
// beside it and the reason in words.
TEST_F(SettingsFileTest, WholeFilesAreWrittenOrLeftAsTheyWere) {
  const fs::path file = dir_ / "table.csv";
  ASSERT_FALSE(WriteFileWhole(file, "new"));
  EXPECT_EQ(Names(dir_), std::set<std::string>{"table.csv"});
  ASSERT_FALSE(WriteFileWhole(file, std::string(100000, 'y')));
  EXPECT_EQ(fs::file_size(file), 100000u);
  ASSERT_FALSE(WriteFileWhole(file, ""));
  EXPECT_EQ(fs::file_size(file), 0u);

  const auto failure = WriteFileWhole(dir_ / "missing" / "table.csv", "x");
#ifdef _WIN32
  EXPECT_TRUE(FailedAt(failure, SaveStep::kOpen, "フォルダが見つかりません"));
#else
  EXPECT_TRUE(FailedAt(failure, SaveStep::kOpen,
                       "ファイルまたはフォルダが見つかりません"));
#endif
  fs::create_directory(dir_ / "folder");
  EXPECT_TRUE(FailedAt(WriteFileWhole(dir_ / "folder", "x"), SaveStep::kOpen,
                       "同じ名前のフォルダがあります"));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));

#ifndef _WIN32
  // Through a link: the target gets the bytes and keeps its permissions,
  // the link stays a link.
  const fs::path target = dir_ / "folder" / "real.csv";
  std::ofstream(target) << "old";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(target, dir_ / "link.csv");
  ASSERT_FALSE(WriteFileWhole(dir_ / "link.csv", "through"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.csv"));
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "through");
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  // A link to nowhere is in the way, and stays.
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling.csv");
  EXPECT_TRUE(FailedAt(WriteFileWhole(dir_ / "dangling.csv", "x"),
                       SaveStep::kOpen,
                       "ファイルまたはフォルダが見つかりません"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.csv"));

  // A file-size limit below the new file's size.
  std::ofstream(file) << "old";
  const int status = InChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{500, 500};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    const auto failed =
        FailedAt(WriteFileWhole(file, std::string(2000, 'z')), SaveStep::kWrite,
                 "ファイルサイズの上限を超えました");
    if (!failed) std::fprintf(stderr, "%s\n", failed.message());
    return failed ? 0 : 1;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream again(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "old");
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"dangling.csv", "folder",
                                                "link.csv", "table.csv"}));
#endif
}

#ifndef _WIN32
// A name of n bytes: ASCII letters, or kanji of three bytes each, then the
// ending (".csv"), with ASCII letters making up the rest.
std::string NameOfBytes(size_t n, bool kanji, const std::string& ending) {
  std::string name;
  while (kanji && name.size() + 3 + ending.size() <= n) name += "表";
  name.resize(n - ending.size(), 'a');
  return name + ending;
}

// Every name the file system takes (up to 255 bytes here) is written by
// every whole-file writer, whose temporary file then needs a name of its
// own that fits; the first name too long fails for that reason, with
// nothing left behind.
TEST_F(SettingsFileTest, EveryNameTheFolderTakesIsWritten) {
  struct Writer {
    const char* name;
    std::function<std::optional<SaveFailure>(const fs::path&)> write;
  };
  const Writer writers[] = {
      {"a user's file",
       [](const fs::path& f) { return WriteFileWhole(f, "new"); }},
      {"the settings file",
       [](const fs::path& f) { return SaveSettings(Swatch3(), f); }},
  };
  struct Case {
    size_t bytes;
    bool kanji;
    const char* ending;
  };
  const Case cases[] = {
      {242, false, ".csv"}, {243, false, ".csv"}, {250, true, ".png"},
      {254, false, ".pdf"}, {254, true, ".pdf"},  {255, false, ""},
      {255, true, ""},      {256, false, ".csv"}, {256, true, ".csv"}};
  for (const Writer& w : writers) {
    for (const Case& c : cases) {
      const std::string name = NameOfBytes(c.bytes, c.kanji, c.ending);
      ASSERT_EQ(name.size(), c.bytes);
      SCOPED_TRACE(std::string(w.name) + ", " + std::to_string(c.bytes) +
                   " bytes" + (c.kanji ? " in kanji" : ""));
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      const auto failure = w.write(dir_ / name);
      if (c.bytes <= 255) {
        EXPECT_TRUE(Saved(failure));
        EXPECT_TRUE(Names(dir_) == std::set<std::string>{name})
            << Names(dir_).size() << " files";
      } else {
        EXPECT_TRUE(
            FailedAt(failure, SaveStep::kOpen, "ファイル名が長すぎます"));
        EXPECT_EQ(Names(dir_).size(), 0u);
      }
    }
  }
}
#endif

#if defined(__linux__)
// A save killed with SIGKILL as it renames its temporary file into place
// leaves that file behind: the next start removes it, whatever the length
// of the settings file's name, and keeps every other file, even of names
// next to the leftover's.
TEST_F(SettingsFileTest,
       TheLeftoverOfASaveKilledAtItsRenameGoesAtTheNextStart) {
  const std::string names[] = {"data", "mironea.ini",
                               NameOfBytes(200, false, ""),
                               NameOfBytes(255, true, "")};
  for (const std::string& name : names) {
    SCOPED_TRACE(std::to_string(name.size()) + " bytes");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path file = dir_ / name;
    const Bytes old = OldFile(1100);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(old.data()),
               static_cast<std::streamsize>(old.size()));
    {
      test::AtRename save([&] { (void)SaveSettings(Swatch3(), file); });
      ASSERT_TRUE(save.stopped()) << "the save did not reach its rename";
      ASSERT_TRUE(save.Kill());
    }
    std::set<std::string> left = Names(dir_);
    left.erase(name);
    ASSERT_EQ(left.size(), 1u) << "no temporary file or more than one";
    const std::string leftover = *left.begin();
    ASSERT_GT(leftover.size(), 13u);
    ASSERT_TRUE(leftover.ends_with(".tmp")) << leftover;
    // Names beside the leftover's: another digit, more or fewer, another
    // ending, another start; and a link of a leftover's name.
    const std::string start = leftover.substr(0, leftover.size() - 13);
    std::set<std::string> kept = {
        name,
        start + ".0123abcg.tmp",
        start + ".0123abc.tmp",
        start + ".0123abcd0.tmp",
        start + ".0123ABCD.tmp",
        start + ".0123abcd.TMP",
        leftover + ".x",
        "x" + leftover,
        start.substr(0, start.size() - 1) + ".0123abcd.tmp",
        start + "x.0123abcd.tmp"};
    for (const std::string& other : kept) {
      if (other != name) std::ofstream(dir_ / other) << "x";
    }
    std::ofstream(dir_ / "target") << "target";
    fs::create_symlink(dir_ / "target", dir_ / (start + ".aaaaaaaa.tmp"));
    kept.insert({"target", start + ".aaaaaaaa.tmp"});
    RemoveSaveLeftovers(file);
    EXPECT_EQ(Names(dir_), kept);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), old);
  }
}
#endif

// Damaged files of telling lengths, filled with 0xFF or with random bytes:
// the load lays exactly the file's bytes over the default image, and the
// card laid out with the reductions it gave always reads and is at most
// refused for its piece count, with no other error (run under the
// sanitizers). Files of every other length and content are the data fuzz
// target's, which loads, saves and loads each again; the fields target lays
// out and draws with any settings image.
TEST_F(SettingsFileTest, DamagedFilesOfTellingLengths) {
  std::mt19937 rng(12345);
  const FieldTexts f = Fields("91", "55");
  // Inside the flags, the colour and the index; sheet 0's pair in part and
  // whole; sheet 16's pair in part at a length that picks it; sheet 129's
  // pair in part; one short of the image, the image, one beyond, and more.
  const size_t lengths[] = {0,  1,   3,    5,    7,    9,    11,  13,
                            19, 146, 1045, 1050, 1051, 1052, 1100};
  for (int fill = 0; fill < 2; ++fill) {
    for (const size_t len : lengths) {
      Bytes b(len, 0xFF);
      if (fill == 1) {
        for (auto& x : b) x = static_cast<uint8_t>(rng());
      }
      Write(b);
      const SettingsRecord r = Load();
      auto want = EncodeSettings(SettingsRecord{});
      std::copy_n(b.begin(), std::min(len, want.size()), want.begin());
      EXPECT_EQ(EncodeSettings(r), want) << "fill " << fill << ", " << len;
      // The sheet the length picks, and the last sheet whose pair the file
      // reaches (sheet 0 when it reaches none).
      const int picked = static_cast<int>(len % kSheetCount);
      const int reached =
          len > 11 ? std::min(static_cast<int>((len - 12) / 8), kSheetCount - 1)
                   : 0;
      for (const int sheet : {picked, reached}) {
        try {
          const auto in =
              ReadLayoutInput(f, false, sheet / 13, sheet % 13, r.adjust);
          ASSERT_TRUE(in.has_value()) << "fill " << fill << ", " << len;
          const LayoutResult res = ComputeLayout(*in);
          int64_t sum = 0;
          for (const Piece p : res.pieces) sum += p.x_mm;
          (void)sum;
        } catch (const ETooManyPieces&) {
          // A huge effective sheet: refused, not listed.
        }
      }
    }
  }
}

}  // namespace
}  // namespace mironea
