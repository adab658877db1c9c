// For tests on Linux: a child process that writes a file and is stopped
// where the write puts it in place, as it enters its first rename, to be
// killed there with SIGKILL (as kill -9 does) or let go on.
#pragma once

#if defined(__linux__)
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace mironea::test {

class AtRename {
 public:
  // Runs the action in a child process traced by this one; returns once the
  // child enters a rename, or has ended without one.
  explicit AtRename(const std::function<void()>& action) {
    child_ = ::fork();
    if (child_ == 0) {
      if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(120);
      ::raise(SIGSTOP);
      action();
      ::_exit(0);
    }
    int status = 0;
    if (child_ < 0 || ::waitpid(child_, &status, 0) != child_ ||
        !WIFSTOPPED(status)) {
      child_ = -1;
      return;
    }
    // The child dies with this process, should a test end it early.
    ::ptrace(PTRACE_SETOPTIONS, child_, nullptr,
             PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int deliver = 0;
    for (;;) {
      if (::ptrace(PTRACE_SYSCALL, child_, nullptr, deliver) != 0 ||
          ::waitpid(child_, &status, 0) != child_) {
        return;
      }
      deliver = 0;
      if (WIFEXITED(status) || WIFSIGNALED(status)) {
        child_ = -1;
        return;
      }
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        deliver = WSTOPSIG(status);  // a signal of the child's own
        continue;
      }
      __ptrace_syscall_info info{};
      if (::ptrace(PTRACE_GET_SYSCALL_INFO, child_, sizeof info, &info) > 0 &&
          info.op == PTRACE_SYSCALL_INFO_ENTRY && IsRename(info.entry.nr)) {
        stopped_ = true;
        return;
      }
    }
  }
  AtRename(const AtRename&) = delete;
  AtRename& operator=(const AtRename&) = delete;
  ~AtRename() { Kill(); }

  // Whether the child is stopped at its rename.
  bool stopped() const { return stopped_; }

  // Kills the child with SIGKILL; true when it died of it.
  bool Kill() {
    if (child_ <= 0) return false;
    ::kill(child_, SIGKILL);
    int status = 0;
    const bool died = ::waitpid(child_, &status, 0) == child_ &&
                      WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    child_ = -1;
    stopped_ = false;
    return died;
  }

  // Lets the child go on untraced; its exit status, or -1 when it did not
  // exit by itself.
  int Resume() {
    if (child_ <= 0) return -1;
    ::ptrace(PTRACE_DETACH, child_, nullptr, 0);
    int status = 0;
    const bool exited =
        ::waitpid(child_, &status, 0) == child_ && WIFEXITED(status);
    child_ = -1;
    stopped_ = false;
    return exited ? WEXITSTATUS(status) : -1;
  }

 private:
  static bool IsRename(unsigned long long nr) {
#ifdef SYS_rename
    if (nr == SYS_rename) return true;
#endif
#ifdef SYS_renameat
    if (nr == SYS_renameat) return true;
#endif
    return nr == SYS_renameat2;
  }

  pid_t child_ = -1;
  bool stopped_ = false;
};

}  // namespace mironea::test
#endif
