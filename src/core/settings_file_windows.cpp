// Loading and saving the settings file with the Windows calls: handles
// opened without sharing, a lock file beside the settings file, and a
// temporary file moved over the old one; and whole-file writes of the
// user's files.
#include "core/settings.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <thread>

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
    // Not a file the program reads or writes; not a sharing conflict
    // either, so a save does not wait for it to go away.
    ::SetLastError(ERROR_INVALID_FUNCTION);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

// Failures that go away when another process lets go of a file.
bool Busy(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

// The reason for a Windows error code, in Japanese.
std::string Reason(DWORD error, FileAccess access = FileAccess::kWrite) {
  return SystemErrorText(static_cast<int>(error), access);
}

}  // namespace

std::optional<std::string> LoadSettings(SettingsRecord& record,
                                        const std::filesystem::path& file,
                                        std::chrono::milliseconds lock_wait) {
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    // No file (or no folder) is a first start, not a fault.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return std::nullopt;
    }
    return Reason(error, FileAccess::kRead);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    return Reason(ERROR_DIRECTORY, FileAccess::kRead);
  }
  // A copy that is saving holds the old file for a moment: wait for it as
  // a save waits, then read the whole file it leaves.
  const auto deadline = Clock::now() + lock_wait;
  HANDLE h;
  for (;;) {
    h = OpenLocked(file, GENERIC_READ, OPEN_EXISTING);
    if (h != INVALID_HANDLE_VALUE) break;
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return std::nullopt;
    if (!Busy(error) || Clock::now() >= deadline) {
      return Reason(error, FileAccess::kRead);
    }
    std::this_thread::sleep_for(kLockPoll);
  }
  // Every field takes the bytes the file has at its place and keeps its
  // default bytes beyond the end: lay the file over the default image.
  auto image = EncodeSettings(record);
  size_t got = 0;
  while (got < image.size()) {
    DWORD n = 0;
    if (!::ReadFile(h, image.data() + got,
                    static_cast<DWORD>(image.size() - got), &n, nullptr)) {
      const DWORD error = ::GetLastError();
      ::CloseHandle(h);
      return Reason(error, FileAccess::kRead);
    }
    if (n == 0) break;
    got += n;
  }
  ::CloseHandle(h);
  record = DecodeSettings(image);
  return std::nullopt;
}

std::optional<std::string> ReadFileStart(const fs::path& file, size_t most,
                                         std::string& bytes) {
  bytes.clear();
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    // No file (or no folder) is a first start, not a fault.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return std::nullopt;
    }
    return Reason(error, FileAccess::kRead);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    return Reason(ERROR_DIRECTORY, FileAccess::kRead);
  }
  // Shared with everyone: a copy that writes the file meanwhile replaces
  // it whole, and this handle reads the old one.
  const HANDLE h =
      ::CreateFileW(file.c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return std::nullopt;
    return Reason(error, FileAccess::kRead);
  }
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    return Reason(ERROR_INVALID_FUNCTION, FileAccess::kRead);
  }
  bytes.resize(most);
  size_t got = 0;
  while (got < most) {
    DWORD n = 0;
    const DWORD want =
        static_cast<DWORD>(std::min<size_t>(most - got, size_t{1} << 30));
    if (!::ReadFile(h, bytes.data() + got, want, &n, nullptr)) {
      const DWORD error = ::GetLastError();
      ::CloseHandle(h);
      bytes.clear();
      return Reason(error, FileAccess::kRead);
    }
    if (n == 0) break;
    got += n;
  }
  ::CloseHandle(h);
  bytes.resize(got);
  return std::nullopt;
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

// A failed step with the reason for the error code.
SaveFailure Failure(SaveStep step, DWORD error) {
  return {step, Reason(error)};
}

// Writes all n bytes; false with the last error set when the file system
// takes no more.
bool WriteAll(HANDLE h, const uint8_t* p, size_t n) {
  while (n > 0) {
    DWORD done = 0;
    const DWORD chunk = static_cast<DWORD>(n < (1u << 30) ? n : (1u << 30));
    if (!::WriteFile(h, p, chunk, &done, nullptr)) return false;
    if (done == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);  // nothing written, no reason given
      return false;
    }
    p += done;
    n -= done;
  }
  return true;
}

// Copies the old file's bytes from the end of the image on, up to the kept
// size, to the temporary file; false with the last error set when a read
// or a write fails.
bool CopyTail(HANDLE from, HANDLE to) {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(from, &size)) return false;
  const LONGLONG end = std::min<LONGLONG>(
      size.QuadPart, static_cast<LONGLONG>(kTailStart + kKeptTailSize));
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(kTailStart);
  if (at.QuadPart >= end) return true;
  if (!::SetFilePointerEx(from, at, nullptr, FILE_BEGIN)) return false;
  uint8_t buffer[16 * 1024];
  while (at.QuadPart < end) {
    const DWORD want = static_cast<DWORD>(
        std::min<LONGLONG>(end - at.QuadPart, sizeof buffer));
    DWORD n = 0;
    if (!::ReadFile(from, buffer, want, &n, nullptr)) return false;
    if (n == 0) return true;  // the file became shorter meanwhile
    if (!WriteAll(to, buffer, n)) return false;
    at.QuadPart += n;
  }
  return true;
}

// Whether name is one a save gives its temporary file beside a file whose
// temporary names start with prefix: the prefix, a point, eight
// hexadecimal digits and ".tmp".
bool IsTemporaryName(std::wstring_view name, std::wstring_view prefix) {
  constexpr std::wstring_view kEnd = L".tmp";
  if (name.size() != prefix.size() + 1 + 8 + kEnd.size() ||
      name.substr(0, prefix.size()) != prefix || name[prefix.size()] != L'.' ||
      name.substr(name.size() - kEnd.size()) != kEnd) {
    return false;
  }
  const std::wstring_view digits = name.substr(prefix.size() + 1, 8);
  return std::all_of(digits.begin(), digits.end(), [](wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f');
  });
}

// Removes the temporary files of interrupted saves beside the file, while
// the caller holds the lock file: plain files only, never a link (a
// reparse point) or a folder. A temporary file that another process still
// holds open cannot be deleted and stays.
void RemoveLeftoversBeside(const fs::path& file) {
  const std::wstring prefix = TemporaryPrefix(file);
  const fs::path pattern = file.parent_path() / (prefix + L".????????.tmp");
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (IsTemporaryName(found.cFileName, prefix) &&
        !(found.dwFileAttributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
      ::DeleteFileW((file.parent_path() / found.cFileName).c_str());
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// Opens the lock file through which copies of the program take turns: open
// without sharing and deleted when it is closed.
HANDLE OpenLockFile(const fs::path& file) {
  fs::path lock_name = file;
  lock_name += L".lock";
  return ::CreateFileW(lock_name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                       0, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY |
                           FILE_FLAG_DELETE_ON_CLOSE,
                       nullptr);
}

}  // namespace

std::optional<SaveFailure> SaveSettings(
    const SettingsRecord& record, const fs::path& file,
    const std::function<bool(SaveStep)>& fail_at,
    std::chrono::milliseconds lock_wait) {
  const auto fails = [&](SaveStep step) { return fail_at && fail_at(step); };
  if (file.filename().empty()) {
    return Failure(SaveStep::kOpen, ERROR_INVALID_NAME);
  }
  const auto deadline = Clock::now() + lock_wait;

  // Copies of the program take turns through a lock file beside the
  // settings file.
  Handle lock;
  for (;;) {
    lock.Reset(OpenLockFile(file));
    if (lock.ok()) break;
    const DWORD error = ::GetLastError();
    if (!Busy(error) || Clock::now() >= deadline) {
      return Failure(SaveStep::kOpen, error);
    }
    std::this_thread::sleep_for(kLockPoll);
  }
  RemoveLeftoversBeside(file);

  // The old file: a link is replaced and never read; a folder or a
  // read-only file stays as it is; a file is read for its tail, held
  // without sharing so that no other process changes it meanwhile.
  Handle old;
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return Failure(SaveStep::kOpen, error);
  } else if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
      return Failure(SaveStep::kOpen, ERROR_ACCESS_DENIED);
    }
    for (;;) {
      old.Reset(OpenLocked(file, GENERIC_READ, OPEN_EXISTING));
      if (old.ok()) break;
      const DWORD error = ::GetLastError();
      if (!Busy(error) || Clock::now() >= deadline) {
        return Failure(SaveStep::kOpen, error);
      }
      std::this_thread::sleep_for(kLockPoll);
    }
  }

  fs::path temporary;
  Handle out;
  for (int attempt = 0; attempt < 100 && !out.ok(); ++attempt) {
    temporary = TemporaryName(file);
    out.Reset(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.ok()) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS) return Failure(SaveStep::kWrite, error);
    }
  }
  if (!out.ok()) return Failure(SaveStep::kWrite, ERROR_FILE_EXISTS);

  const auto image = EncodeSettings(record);
  std::optional<SaveFailure> failure;
  if (fails(SaveStep::kWrite)) {
    failure = Failure(SaveStep::kWrite, ERROR_DISK_FULL);
  } else if (!WriteAll(out.get(), image.data(), image.size()) ||
             (old.ok() && !CopyTail(old.get(), out.get()))) {
    failure = Failure(SaveStep::kWrite, ::GetLastError());
  } else if (fails(SaveStep::kSync)) {
    failure = Failure(SaveStep::kSync, ERROR_DISK_FULL);
  } else if (!::FlushFileBuffers(out.get())) {
    failure = Failure(SaveStep::kSync, ::GetLastError());
  }
  // The close may report a write that failed on its way to the disk.
  if (!out.Close() && !failure) {
    failure = Failure(SaveStep::kSync, ::GetLastError());
  }
  // The old file must be closed before it can be replaced; whoever opens
  // it in between makes the replace wait, then fail.
  old.Close();
  while (!failure) {
    if (fails(SaveStep::kReplace)) {
      failure = Failure(SaveStep::kReplace, ERROR_DISK_FULL);
    } else if (::MoveFileExW(
                   temporary.c_str(), file.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return std::nullopt;
    } else if (const DWORD error = ::GetLastError();
               !Busy(error) || Clock::now() >= deadline) {
      failure = Failure(SaveStep::kReplace, error);
    } else {
      std::this_thread::sleep_for(kLockPoll);
    }
  }
  ::DeleteFileW(temporary.c_str());
  return failure;
}

void RemoveSaveLeftovers(const fs::path& file) {
  if (file.filename().empty()) return;
  // A copy that is saving holds the lock file, and its temporary file is
  // not a leftover: leave the tidying to a later start or save.
  Handle lock;
  lock.Reset(OpenLockFile(file));
  if (lock.ok()) RemoveLeftoversBeside(file);
}

namespace {

// WriteFileWhole, and WriteKeptFile when a deadline for the lock file is
// given.
std::optional<SaveFailure> WriteWhole(const fs::path& file,
                                      std::string_view bytes,
                                      const Clock::time_point* lock_deadline) {
  if (file.filename().empty()) {
    return Failure(SaveStep::kOpen, ERROR_INVALID_NAME);
  }
  // The lock of SaveSettings, so that a start's tidying never takes the
  // temporary file of a write under way.
  Handle lock;
  if (lock_deadline) {
    for (;;) {
      lock.Reset(OpenLockFile(file));
      if (lock.ok()) break;
      const DWORD error = ::GetLastError();
      if (!Busy(error) || Clock::now() >= *lock_deadline) {
        return Failure(SaveStep::kOpen, error);
      }
      std::this_thread::sleep_for(kLockPoll);
    }
    RemoveLeftoversBeside(file);
  }
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return Failure(SaveStep::kOpen, error);
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    return Failure(SaveStep::kOpen, ERROR_DIRECTORY);
  } else if (attributes & FILE_ATTRIBUTE_READONLY) {
    return Failure(SaveStep::kOpen, ERROR_ACCESS_DENIED);
  }

  fs::path temporary;
  Handle out;
  for (int attempt = 0; attempt < 100 && !out.ok(); ++attempt) {
    temporary = TemporaryName(file);
    out.Reset(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.ok()) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS) return Failure(SaveStep::kWrite, error);
    }
  }
  if (!out.ok()) return Failure(SaveStep::kWrite, ERROR_FILE_EXISTS);

  std::optional<SaveFailure> failure;
  if (!WriteAll(out.get(), reinterpret_cast<const uint8_t*>(bytes.data()),
                bytes.size())) {
    failure = Failure(SaveStep::kWrite, ::GetLastError());
  } else if (!::FlushFileBuffers(out.get())) {
    failure = Failure(SaveStep::kSync, ::GetLastError());
  }
  if (!out.Close() && !failure) {
    failure = Failure(SaveStep::kSync, ::GetLastError());
  }
  if (!failure) {
    if (::MoveFileExW(temporary.c_str(), file.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return std::nullopt;
    }
    failure = Failure(SaveStep::kReplace, ::GetLastError());
  }
  ::DeleteFileW(temporary.c_str());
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
