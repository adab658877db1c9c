// Loading and saving the settings file with the POSIX calls: an advisory
// lock on the file and on its folder, and a temporary file renamed over the
// old one.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/settings.h"
#include "core/settings_file.h"

namespace mironea {

namespace {

namespace fs = std::filesystem;
using settings_file::Clock;
using settings_file::kLockPoll;
using settings_file::kLockWait;
using settings_file::kTailStart;
using settings_file::TemporaryName;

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

}  // namespace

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

// A failed step with the system's text for errno value error.
SaveFailure Failure(SaveStep step, int error) {
  return {step, std::strerror(error)};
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

// Copies the old file from the end of the image on to the temporary file;
// false with errno set when a read or a write fails.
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

std::optional<SaveFailure> SaveSettings(
    const SettingsRecord& record, const fs::path& file,
    const std::function<bool(SaveStep)>& fail_at) {
  const auto fails = [&](SaveStep step) { return fail_at && fail_at(step); };
  const fs::path folder_path =
      file.has_parent_path() ? file.parent_path() : fs::path(".");
  const std::string name = file.filename();
  if (name.empty()) return Failure(SaveStep::kOpen, ENOENT);
  const auto deadline = Clock::now() + kLockWait;

  // Every step works on the folder as opened here, even if it is renamed
  // meanwhile. Copies of the program take turns through a lock on the
  // folder: one on the file itself would no longer hold once the file is
  // replaced.
  Fd folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.ok()) return Failure(SaveStep::kOpen, errno);
  if (const int error = LockUntil(folder.get(), deadline)) {
    return Failure(SaveStep::kOpen, error);
  }

  // The old file: a link is replaced and never followed; a folder, a FIFO
  // or a device stays as it is, and so does a file this user may not
  // write. A file is read for its tail, locked as a load locks it, so that
  // a file another process holds is left alone.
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
  for (int attempt = 0; attempt < 100 && !out.ok(); ++attempt) {
    temporary = TemporaryName(name);
    out.Reset(::openat(folder.get(), temporary.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!out.ok() && errno != EEXIST) return Failure(SaveStep::kWrite, errno);
  }
  if (!out.ok()) return Failure(SaveStep::kWrite, EEXIST);

  const auto image = EncodeSettings(record);
  std::optional<SaveFailure> failure;
  // The new file keeps the old one's permissions.
  if (old.ok() && ::fchmod(out.get(), old_stat.st_mode & 07777) != 0) {
    failure = Failure(SaveStep::kWrite, errno);
  } else if (fails(SaveStep::kWrite)) {
    failure = Failure(SaveStep::kWrite, ENOSPC);
  } else if (!WriteAt(out.get(), image.data(), image.size(), 0) ||
             (old.ok() && !CopyTail(old.get(), out.get()))) {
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

}  // namespace mironea
