// A lowered file-size limit and an ordinary user for the tests of the saves.
#pragma once

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#endif

namespace save_test {

#ifndef _WIN32  // file-size limits are POSIX
// Lowers the largest file this process may write, for one scope. Writes
// beyond it fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = old_;
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

// The user nobody, whom a test run as root acts as where permissions must
// bind.
inline constexpr uid_t kOrdinaryUser = 65534;

// For one scope, this process acts as the user nobody when it runs as root,
// so that a folder's permissions bind it as they bind a user (root writes
// anywhere). Another user is bound by them already and stays as it is.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() : was_root_(::geteuid() == 0) {
    if (was_root_) dropped_ = ::seteuid(kOrdinaryUser) == 0;
  }
  ~AsOrdinaryUser() {
    if (dropped_) (void)::seteuid(0);
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  // Whether permissions now bind this process.
  bool bound() const { return !was_root_ || dropped_; }

 private:
  bool was_root_ = false;
  bool dropped_ = false;
};

// Makes the user AsOrdinaryUser acts as the owner of a file or folder (not
// of a link's target), when this process runs as root; false when it
// cannot.
inline bool HandToOrdinaryUser(const std::filesystem::path& path) {
  return ::geteuid() != 0 ||
         ::lchown(path.c_str(), kOrdinaryUser, kOrdinaryUser) == 0;
}
#endif

}  // namespace save_test
