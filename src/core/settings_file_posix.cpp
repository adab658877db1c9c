// Loading and saving the settings file with the POSIX calls: an advisory
// lock on the folder (and, for the save, on the old file), and a temporary
// file renamed over the old one; and whole-file writes of the user's files.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/settings.h"
#include "core/settings_file.h"
#include "core/system_error.h"

namespace mironea {

namespace {

namespace fs = std::filesystem;
using settings_file::Clock;
using settings_file::kLockPoll;
using settings_file::kTailStart;
using settings_file::TemporaryName;
using settings_file::TemporaryPrefix;

}  // namespace

namespace {

// Opens a regular file for reading: fd is its descriptor, or -1 when there
// is no file. Else the reason the file that is there cannot be read.
std::optional<std::string> OpenToRead(const fs::path& file, int& fd) {
  // O_NONBLOCK keeps a FIFO of the file's name from hanging the open.
  fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // No file (or no folder) is a first start, not a fault.
    if (errno == ENOENT) return std::nullopt;
    return SystemErrorText(errno, FileAccess::kRead);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    fd = -1;
    return SystemErrorText(error, FileAccess::kRead);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    fd = -1;
    if (S_ISDIR(st.st_mode)) return SystemErrorText(EISDIR, FileAccess::kRead);
    return "通常のファイルではありません";
  }
  return std::nullopt;
}

// Reads up to n bytes from the descriptor, fewer at its end; the number
// read, or -1 with errno set.
ssize_t ReadUpTo(int fd, uint8_t* p, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t done = ::read(fd, p + got, n - got);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return -1;
    if (done == 0) break;
    got += static_cast<size_t>(done);
  }
  return static_cast<ssize_t>(got);
}

}  // namespace

// The load takes no lock (see settings.h), so it has nothing to wait for.
std::optional<std::string> LoadSettings(SettingsRecord& record,
                                        const std::filesystem::path& file,
                                        std::chrono::milliseconds) {
  int fd = -1;
  if (auto unread = OpenToRead(file, fd)) return unread;
  if (fd < 0) return std::nullopt;
  // Every field takes the bytes the file has at its place and keeps its
  // default bytes beyond the end: lay the file over the default image.
  auto image = EncodeSettings(record);
  if (ReadUpTo(fd, image.data(), image.size()) < 0) {
    const int error = errno;
    ::close(fd);
    return SystemErrorText(error, FileAccess::kRead);
  }
  ::close(fd);
  record = DecodeSettings(image);
  return std::nullopt;
}

std::optional<std::string> ReadFileStart(const fs::path& file, size_t most,
                                         std::string& bytes) {
  bytes.clear();
  int fd = -1;
  if (auto unread = OpenToRead(file, fd)) return unread;
  if (fd < 0) return std::nullopt;
  bytes.resize(most);
  const ssize_t got =
      ReadUpTo(fd, reinterpret_cast<uint8_t*>(bytes.data()), most);
  const int error = errno;
  ::close(fd);
  if (got < 0) {
    bytes.clear();
    return SystemErrorText(error, FileAccess::kRead);
  }
  bytes.resize(static_cast<size_t>(got));
  return std::nullopt;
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

// A failed step with the reason for errno value error.
SaveFailure Failure(SaveStep step, int error) {
  return {step, SystemErrorText(error)};
}

// The error to report for an old file that is not a regular file: a folder
// is one, anything else (a FIFO, a device) is not the program's to replace.
int NotRegularError(mode_t mode) { return S_ISDIR(mode) ? EISDIR : EPERM; }

// Takes an exclusive advisory lock, trying again until the deadline while
// another process holds it. Returns 0 once locked, else the errno of the
// last try.
int LockUntil(int fd, Clock::time_point deadline) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    const int error = errno;
    if (error != EWOULDBLOCK && error != EINTR) return error;
    if (Clock::now() >= deadline) return error;
    std::this_thread::sleep_for(kLockPoll);
  }
}

// Writes all n bytes at the offset; false with errno set when the file
// system takes no more.
bool WriteAt(int fd, const uint8_t* p, size_t n, off_t at) {
  while (n > 0) {
    const ssize_t done = ::pwrite(fd, p, n, at);
    if (done < 0 && errno == EINTR) continue;
    if (done == 0) errno = EIO;  // nothing written and no reason given
    if (done <= 0) return false;
    p += done;
    n -= static_cast<size_t>(done);
    at += done;
  }
  return true;
}

// Copies the old file's bytes from the end of the image on, up to the kept
// size, to the temporary file; false with errno set when a read or a write
// fails.
bool CopyTail(int from, off_t old_size, int to) {
  const off_t end =
      std::min<off_t>(old_size, static_cast<off_t>(kTailStart + kKeptTailSize));
  uint8_t buffer[16 * 1024];
  for (off_t at = static_cast<off_t>(kTailStart); at < end;) {
    const size_t want = static_cast<size_t>(
        std::min<off_t>(end - at, static_cast<off_t>(sizeof buffer)));
    const ssize_t n = ::pread(from, buffer, want, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;  // the file became shorter meanwhile
    if (!WriteAt(to, buffer, static_cast<size_t>(n), at)) return false;
    at += n;
  }
  return true;
}

// Whether name is one a save gives its temporary file beside a file whose
// temporary names start with prefix: the prefix, a point, eight
// hexadecimal digits and ".tmp".
bool IsTemporaryName(std::string_view name, std::string_view prefix) {
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() != prefix.size() + 1 + 8 + kEnd.size() ||
      name.substr(0, prefix.size()) != prefix || name[prefix.size()] != '.' ||
      name.substr(name.size() - kEnd.size()) != kEnd) {
    return false;
  }
  const std::string_view digits = name.substr(prefix.size() + 1, 8);
  return std::all_of(digits.begin(), digits.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  });
}

// Removes the temporary files of interrupted saves of the file named name
// from the folder, which the caller holds locked: regular files of this
// user only, never following a link.
void RemoveLeftoversIn(int folder, const std::string& name) {
  const std::string prefix = TemporaryPrefix(name);
  const int fd = ::dup(folder);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return;
  }
  ::rewinddir(dir);
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsTemporaryName(entry->d_name, prefix))
      leftovers.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& leftover : leftovers) {
    struct stat st;
    if (::fstatat(folder, leftover.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
      ::unlinkat(folder, leftover.c_str(), 0);
    }
  }
}

// Creates a new temporary file beside the file named name in the folder,
// under a name no other file has; 0 once out holds it, else the errno.
int CreateTemporary(int folder, const std::string& name, std::string& temporary,
                    Fd& out) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = TemporaryName(name);
    out.Reset(::openat(folder, temporary.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out.ok()) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// The folder that holds the file, as its path names it.
fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

}  // namespace

std::optional<SaveFailure> SaveSettings(
    const SettingsRecord& record, const fs::path& file,
    const std::function<bool(SaveStep)>& fail_at,
    std::chrono::milliseconds lock_wait) {
  const auto fails = [&](SaveStep step) { return fail_at && fail_at(step); };
  const fs::path folder_path = FolderOf(file);
  const std::string name = file.filename();
  if (name.empty()) return Failure(SaveStep::kOpen, ENOENT);
  const auto deadline = Clock::now() + lock_wait;

  // Every step works on the folder as opened here, even if it is renamed
  // meanwhile. Copies of the program take turns through a lock on the
  // folder: one on the file itself would no longer hold once the file is
  // replaced.
  Fd folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.ok()) return Failure(SaveStep::kOpen, errno);
  if (const int error = LockUntil(folder.get(), deadline)) {
    return Failure(SaveStep::kOpen, error);
  }
  RemoveLeftoversIn(folder.get(), name);

  // The old file: a link is replaced and never followed; a folder, a FIFO
  // or a device stays as it is, and so does a file this user may not
  // write. A file is read for its tail, locked, so that a file another
  // process holds is left alone.
  Fd old;
  struct stat old_stat {};
  if (::fstatat(folder.get(), name.c_str(), &old_stat, AT_SYMLINK_NOFOLLOW) !=
      0) {
    if (errno != ENOENT) return Failure(SaveStep::kOpen, errno);
  } else if (!S_ISLNK(old_stat.st_mode)) {
    if (!S_ISREG(old_stat.st_mode)) {
      return Failure(SaveStep::kOpen, NotRegularError(old_stat.st_mode));
    }
    if (::faccessat(folder.get(), name.c_str(), W_OK, AT_EACCESS) != 0) {
      return Failure(SaveStep::kOpen, errno);
    }
    old.Reset(::openat(folder.get(), name.c_str(),
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!old.ok() || ::fstat(old.get(), &old_stat) != 0) {
      return Failure(SaveStep::kOpen, errno);
    }
    if (!S_ISREG(old_stat.st_mode)) {
      return Failure(SaveStep::kOpen, NotRegularError(old_stat.st_mode));
    }
    if (const int error = LockUntil(old.get(), deadline)) {
      return Failure(SaveStep::kOpen, error);
    }
  }

  std::string temporary;
  Fd out;
  if (const int error = CreateTemporary(folder.get(), name, temporary, out)) {
    return Failure(SaveStep::kWrite, error);
  }

  const auto image = EncodeSettings(record);
  std::optional<SaveFailure> failure;
  // The new file keeps the old one's permissions.
  if (old.ok() && ::fchmod(out.get(), old_stat.st_mode & 07777) != 0) {
    failure = Failure(SaveStep::kWrite, errno);
  } else if (fails(SaveStep::kWrite)) {
    failure = Failure(SaveStep::kWrite, ENOSPC);
  } else if (!WriteAt(out.get(), image.data(), image.size(), 0) ||
             (old.ok() && !CopyTail(old.get(), old_stat.st_size, out.get()))) {
    failure = Failure(SaveStep::kWrite, errno);
  } else if (fails(SaveStep::kSync)) {
    failure = Failure(SaveStep::kSync, ENOSPC);
  } else if (::fsync(out.get()) != 0) {
    failure = Failure(SaveStep::kSync, errno);
  }
  // The close may report a write that failed on its way to the disk.
  if (!out.Close() && !failure) failure = Failure(SaveStep::kSync, errno);
  if (!failure) {
    if (fails(SaveStep::kReplace)) {
      failure = Failure(SaveStep::kReplace, ENOSPC);
    } else if (::renameat(folder.get(), temporary.c_str(), folder.get(),
                          name.c_str()) != 0) {
      failure = Failure(SaveStep::kReplace, errno);
    } else {
      // The rename itself reaches the disk with the folder. The new file is
      // in place already, so a failure here changes nothing for the user.
      (void)::fsync(folder.get());
      return std::nullopt;
    }
  }
  ::unlinkat(folder.get(), temporary.c_str(), 0);
  return failure;
}

void RemoveSaveLeftovers(const fs::path& file) {
  const std::string name = file.filename();
  if (name.empty()) return;
  Fd folder(::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A copy that is saving holds the lock, and its temporary file is not a
  // leftover: leave the tidying to a later start or save.
  if (!folder.ok() || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) return;
  RemoveLeftoversIn(folder.get(), name);
}

namespace {

// WriteFileWhole, and WriteKeptFile when a deadline for the folder's lock
// is given.
std::optional<SaveFailure> WriteWhole(const fs::path& path,
                                      std::string_view bytes,
                                      const Clock::time_point* lock_deadline) {
  // A link is written through: the user's file is its target.
  fs::path file = path;
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(file, error))) {
    file = fs::canonical(path, error);
    if (error) return Failure(SaveStep::kOpen, error.value());
  }
  const std::string name = file.filename();
  if (name.empty()) return Failure(SaveStep::kOpen, EISDIR);
  Fd folder(::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.ok()) return Failure(SaveStep::kOpen, errno);
  if (lock_deadline) {
    // The lock of SaveSettings, so that a start's tidying never takes the
    // temporary file of a write under way.
    if (const int lock = LockUntil(folder.get(), *lock_deadline)) {
      return Failure(SaveStep::kOpen, lock);
    }
    RemoveLeftoversIn(folder.get(), name);
  }

  struct stat old {};
  const bool had_file =
      ::fstatat(folder.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!had_file && errno != ENOENT) return Failure(SaveStep::kOpen, errno);
  if (had_file) {
    if (!S_ISREG(old.st_mode)) {
      return Failure(SaveStep::kOpen, NotRegularError(old.st_mode));
    }
    if (::faccessat(folder.get(), name.c_str(), W_OK, AT_EACCESS) != 0) {
      return Failure(SaveStep::kOpen, errno);
    }
  }

  std::string temporary;
  Fd out;
  if (const int error = CreateTemporary(folder.get(), name, temporary, out)) {
    return Failure(SaveStep::kWrite, error);
  }

  std::optional<SaveFailure> failure;
  if (had_file && ::fchmod(out.get(), old.st_mode & 07777) != 0) {
    failure = Failure(SaveStep::kWrite, errno);
  } else if (!WriteAt(out.get(), reinterpret_cast<const uint8_t*>(bytes.data()),
                      bytes.size(), 0)) {
    failure = Failure(SaveStep::kWrite, errno);
  } else if (::fsync(out.get()) != 0) {
    failure = Failure(SaveStep::kSync, errno);
  }
  if (!out.Close() && !failure) failure = Failure(SaveStep::kSync, errno);
  if (!failure) {
    if (::renameat(folder.get(), temporary.c_str(), folder.get(),
                   name.c_str()) == 0) {
      (void)::fsync(folder.get());
      return std::nullopt;
    }
    failure = Failure(SaveStep::kReplace, errno);
  }
  ::unlinkat(folder.get(), temporary.c_str(), 0);
  return failure;
}

}  // namespace

std::optional<SaveFailure> WriteFileWhole(const fs::path& file,
                                          std::string_view bytes) {
  return WriteWhole(file, bytes, nullptr);
}

std::optional<SaveFailure> WriteKeptFile(const fs::path& file,
                                         std::string_view bytes,
                                         std::chrono::milliseconds lock_wait) {
  const Clock::time_point deadline = Clock::now() + lock_wait;
  return WriteWhole(file, bytes, &deadline);
}

}  // namespace mironea
