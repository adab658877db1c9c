// Loading and saving the settings file with the Windows calls: handles
// opened without sharing, a lock file beside the settings file, and a
// temporary file moved over the old one.
#include "core/settings.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "core/settings_file.h"

namespace mironea {

namespace {

namespace fs = std::filesystem;
using settings_file::Clock;
using settings_file::kLockPoll;
using settings_file::kLockWait;
using settings_file::kTailStart;
using settings_file::TemporaryName;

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

}  // namespace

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

// The system's text for a Windows error code, in UTF-8 and without the
// line break it ends with.
std::string ErrorText(DWORD error) {
  wchar_t* text = nullptr;
  DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' ||
                   text[n - 1] == L' ')) {
    --n;
  }
  std::string utf8;
  if (n > 0) {
    const int size = ::WideCharToMultiByte(
        CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    if (size > 0) {
      utf8.resize(static_cast<size_t>(size));
      ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), utf8.data(),
                            size, nullptr, nullptr);
    }
  }
  if (text != nullptr) ::LocalFree(text);
  if (utf8.empty()) utf8 = "Windows error " + std::to_string(error);
  return utf8;
}

// A failed step with the system's text for the error code.
SaveFailure Failure(SaveStep step, DWORD error) {
  return {step, ErrorText(error)};
}

// Failures that go away when another process lets go of a file.
bool Busy(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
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

// Copies the old file from the end of the image on to the temporary file;
// false with the last error set when a read or a write fails.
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

std::optional<SaveFailure> SaveSettings(
    const SettingsRecord& record, const fs::path& file,
    const std::function<bool(SaveStep)>& fail_at) {
  const auto fails = [&](SaveStep step) { return fail_at && fail_at(step); };
  if (file.filename().empty()) {
    return Failure(SaveStep::kOpen, ERROR_INVALID_NAME);
  }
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
    const DWORD error = ::GetLastError();
    if (!Busy(error) || Clock::now() >= deadline) {
      return Failure(SaveStep::kOpen, error);
    }
    std::this_thread::sleep_for(kLockPoll);
  }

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

}  // namespace mironea
