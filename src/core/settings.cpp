// Reading and writing the settings file "data".
#include "core/settings.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace mironea {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long a save waits for another copy of the program to finish its own
// save (a few milliseconds) or for a load to let go of the file.
constexpr auto kLockWait = std::chrono::seconds(2);
constexpr auto kLockPoll = std::chrono::milliseconds(5);

// Where the image ends in the file: the old file's bytes from here on are
// kept by a save.
constexpr size_t kTailStart = kSettingsFileSize;

// A name for the temporary file beside the settings file, unlikely to be
// taken; the create refuses one that is, and the caller tries another.
fs::path TemporaryName(const fs::path& file) {
  static std::mt19937 rng([] {
    std::random_device device;
    return device() ^
           static_cast<unsigned>(Clock::now().time_since_epoch().count());
  }());
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp",
                static_cast<unsigned>(rng()));
  fs::path name = file;
  name += suffix;
  return name;
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Get32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{p[i]} << (8 * i);
  return v;
}

#ifdef _WIN32
// Opens the file for this process alone: no sharing, so another process
// (another copy of the program) can neither open it nor have it open, and
// the handle must name a disk file (opening a folder fails by itself).
// Returns INVALID_HANDLE_VALUE on any failure.
HANDLE OpenLocked(const std::filesystem::path& file, DWORD access,
                  DWORD disposition) {
  const HANDLE h = ::CreateFileW(file.c_str(), access, 0, nullptr, disposition,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return h;
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}
#else
// Opens the file for this process alone: the descriptor must name a regular
// file and hold an exclusive advisory lock. O_NONBLOCK keeps a FIFO named
// "data" from hanging the open. Returns -1 on any failure.
int OpenLocked(const std::filesystem::path& file, int flags) {
  const int fd = ::open(file.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}
#endif

}  // namespace

std::filesystem::path SettingsFilePath() {
  std::error_code error;
  std::filesystem::path path =
      std::filesystem::absolute(kSettingsFileName, error);
  if (error) return kSettingsFileName;
  return path;
}

std::array<uint8_t, kSettingsFileSize> EncodeSettings(const SettingsRecord& r) {
  std::array<uint8_t, kSettingsFileSize> b{};
  b[0] = r.show_sheet_size;
  b[1] = r.show_bleeds;
  b[2] = r.show_margins;
  Put32(&b[3], r.product_color);
  Put32(&b[7], static_cast<uint32_t>(r.color_index));
  for (int k = 0; k < kSheetCount; ++k) {
    Put32(&b[11 + 8 * k], static_cast<uint32_t>(r.adjust[k].adj_long));
    Put32(&b[15 + 8 * k], static_cast<uint32_t>(r.adjust[k].adj_short));
  }
  return b;
}

SettingsRecord DecodeSettings(const std::array<uint8_t, kSettingsFileSize>& b) {
  SettingsRecord r;
  r.show_sheet_size = b[0];
  r.show_bleeds = b[1];
  r.show_margins = b[2];
  r.product_color = Get32(&b[3]);
  r.color_index = static_cast<int32_t>(Get32(&b[7]));
  for (int k = 0; k < kSheetCount; ++k) {
    r.adjust[k].adj_long = static_cast<int32_t>(Get32(&b[11 + 8 * k]));
    r.adjust[k].adj_short = static_cast<int32_t>(Get32(&b[15 + 8 * k]));
  }
  return r;
}

#ifdef _WIN32
void LoadSettings(SettingsRecord& record, const std::filesystem::path& file) {
  const HANDLE h = OpenLocked(file, GENERIC_READ, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return;
  // Every field takes the bytes the file has at its place and keeps its
  // default bytes beyond the end: lay the file over the default image.
  auto image = EncodeSettings(record);
  size_t got = 0;
  while (got < image.size()) {
    DWORD n = 0;
    if (!::ReadFile(h, image.data() + got,
                    static_cast<DWORD>(image.size() - got), &n, nullptr) ||
        n == 0) {
      break;
    }
    got += n;
  }
  ::CloseHandle(h);
  record = DecodeSettings(image);
}

namespace {

// A handle closed when it goes out of scope.
class Handle {
 public:
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  void Reset(HANDLE h) {
    Close();
    h_ = h;
  }
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  // Closes now; false when the close failed.
  bool Close() {
    const HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h == INVALID_HANDLE_VALUE || ::CloseHandle(h);
  }

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

// Failures that go away when another process lets go of a file.
bool Busy(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

bool WriteAll(HANDLE h, const uint8_t* p, size_t n) {
  while (n > 0) {
    DWORD done = 0;
    const DWORD chunk = static_cast<DWORD>(n < (1u << 30) ? n : (1u << 30));
    if (!::WriteFile(h, p, chunk, &done, nullptr) || done == 0) return false;
    p += done;
    n -= done;
  }
  return true;
}

// Copies the old file from the end of the image on to the temporary file.
bool CopyTail(HANDLE from, HANDLE to) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(kTailStart);
  if (!::SetFilePointerEx(from, at, nullptr, FILE_BEGIN)) return false;
  std::vector<uint8_t> buffer(64 * 1024);
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &n,
                    nullptr)) {
      return false;
    }
    if (n == 0) return true;
    if (!WriteAll(to, buffer.data(), n)) return false;
  }
}

}  // namespace

bool SaveSettings(const SettingsRecord& record, const fs::path& file,
                  const std::function<bool(SaveStep)>& fail_at) {
  const auto fails = [&](SaveStep step) { return fail_at && fail_at(step); };
  if (file.filename().empty()) return false;
  const auto deadline = Clock::now() + kLockWait;

  // Copies of the program take turns through a lock file beside the
  // settings file, open without sharing and deleted when it is closed.
  fs::path lock_name = file;
  lock_name += L".lock";
  Handle lock;
  for (;;) {
    lock.Reset(::CreateFileW(lock_name.c_str(),
                             GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                             OPEN_ALWAYS,
                             FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY |
                                 FILE_FLAG_DELETE_ON_CLOSE,
                             nullptr));
    if (lock.ok()) break;
    if (!Busy(::GetLastError()) || Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kLockPoll);
  }

  // The old file: a link is replaced and never read; a folder or a
  // read-only file stays as it is; a file is read for its tail, held
  // without sharing so that no other process changes it meanwhile.
  Handle old;
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return false;
  } else if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
      return false;
    }
    for (;;) {
      old.Reset(OpenLocked(file, GENERIC_READ, OPEN_EXISTING));
      if (old.ok()) break;
      if (!Busy(::GetLastError()) || Clock::now() >= deadline) return false;
      std::this_thread::sleep_for(kLockPoll);
    }
  }

  fs::path temporary;
  Handle out;
  for (int attempt = 0; attempt < 100 && !out.ok(); ++attempt) {
    temporary = TemporaryName(file);
    out.Reset(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.ok() && ::GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (!out.ok()) return false;

  const auto image = EncodeSettings(record);
  bool ok = !fails(SaveStep::kWrite) &&
            WriteAll(out.get(), image.data(), image.size()) &&
            (!old.ok() || CopyTail(old.get(), out.get())) &&
            !fails(SaveStep::kSync) && ::FlushFileBuffers(out.get());
  ok = out.Close() && ok;
  // The old file must be closed before it can be replaced; whoever opens
  // it in between makes the replace wait, then fail.
  old.Close();
  while (ok) {
    if (fails(SaveStep::kReplace)) {
      ok = false;
    } else if (::MoveFileExW(
                   temporary.c_str(), file.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    } else if (!Busy(::GetLastError()) || Clock::now() >= deadline) {
      ok = false;
    } else {
      std::this_thread::sleep_for(kLockPoll);
    }
  }
  ::DeleteFileW(temporary.c_str());
  return false;
}
#else
void LoadSettings(SettingsRecord& record, const std::filesystem::path& file) {
  const int fd = OpenLocked(file, O_RDONLY);
  if (fd < 0) return;
  // Every field takes the bytes the file has at its place and keeps its
  // default bytes beyond the end: lay the file over the default image.
  auto image = EncodeSettings(record);
  size_t got = 0;
  while (got < image.size()) {
    const ssize_t n = ::read(fd, image.data() + got, image.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  record = DecodeSettings(image);
}

namespace {

// A descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now; false when the close failed.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Takes an exclusive advisory lock, trying again until the deadline while
// another process holds it.
bool LockUntil(int fd, Clock::time_point deadline) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kLockPoll);
  }
}

bool WriteAt(int fd, const uint8_t* p, size_t n, off_t at) {
  while (n > 0) {
    const ssize_t done = ::pwrite(fd, p, n, at);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    p += done;
    n -= static_cast<size_t>(done);
    at += done;
  }
  return true;
}

// Copies the old file from the end of the image on to the temporary file.
bool CopyTail(int from, int to) {
  std::vector<uint8_t> buffer(64 * 1024);
  off_t at = static_cast<off_t>(kTailStart);
  for (;;) {
    const ssize_t n = ::pread(from, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAt(to, buffer.data(), static_cast<size_t>(n), at)) return false;
    at += n;
  }
}

}  // namespace

bool SaveSettings(const SettingsRecord& record, const fs::path& file,
                  const std::function<bool(SaveStep)>& fail_at) {
  const auto fails = [&](SaveStep step) { return fail_at && fail_at(step); };
  const fs::path folder_path =
      file.has_parent_path() ? file.parent_path() : fs::path(".");
  const std::string name = file.filename();
  if (name.empty()) return false;
  const auto deadline = Clock::now() + kLockWait;

  // Every step works on the folder as opened here, even if it is renamed
  // meanwhile. Copies of the program take turns through a lock on the
  // folder: one on the file itself would no longer hold once the file is
  // replaced.
  Fd folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.ok() || !LockUntil(folder.get(), deadline)) return false;

  // The old file: a link is replaced and never followed; a folder, a FIFO
  // or a device stays as it is, and so does a file this user may not
  // write. A file is read for its tail, locked as a load locks it, so that
  // a file another process holds is left alone.
  Fd old;
  struct stat old_stat {};
  if (::fstatat(folder.get(), name.c_str(), &old_stat, AT_SYMLINK_NOFOLLOW) !=
      0) {
    if (errno != ENOENT) return false;
  } else if (!S_ISLNK(old_stat.st_mode)) {
    if (!S_ISREG(old_stat.st_mode) ||
        ::faccessat(folder.get(), name.c_str(), W_OK, AT_EACCESS) != 0) {
      return false;
    }
    old.Reset(::openat(folder.get(), name.c_str(),
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!old.ok() || ::fstat(old.get(), &old_stat) != 0 ||
        !S_ISREG(old_stat.st_mode) || !LockUntil(old.get(), deadline)) {
      return false;
    }
  }

  std::string temporary;
  Fd out;
  for (int attempt = 0; attempt < 100 && !out.ok(); ++attempt) {
    temporary = TemporaryName(name);
    out.Reset(::openat(folder.get(), temporary.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!out.ok() && errno != EEXIST) return false;
  }
  if (!out.ok()) return false;

  const auto image = EncodeSettings(record);
  // The new file keeps the old one's permissions.
  bool ok = (!old.ok() || ::fchmod(out.get(), old_stat.st_mode & 07777) == 0) &&
            !fails(SaveStep::kWrite) &&
            WriteAt(out.get(), image.data(), image.size(), 0) &&
            (!old.ok() || CopyTail(old.get(), out.get())) &&
            !fails(SaveStep::kSync) && ::fsync(out.get()) == 0;
  ok = out.Close() && ok;
  if (ok && !fails(SaveStep::kReplace) &&
      ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) ==
          0) {
    // The rename itself reaches the disk with the folder. The new file is
    // in place already, so a failure here changes nothing for the user.
    (void)::fsync(folder.get());
    return true;
  }
  ::unlinkat(folder.get(), temporary.c_str(), 0);
  return false;
}
#endif

}  // namespace mironea
