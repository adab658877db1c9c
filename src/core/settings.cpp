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
#include <cstring>

namespace mironea {

namespace {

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
    if (!::ReadFile(h, image.data() + got, static_cast<DWORD>(image.size() - got),
                    &n, nullptr) ||
        n == 0) {
      break;
    }
    got += n;
  }
  ::CloseHandle(h);
  record = DecodeSettings(image);
}

bool SaveSettings(const SettingsRecord& record,
                  const std::filesystem::path& file) {
  // An existing file is written in place from offset 0 and keeps any bytes
  // beyond the image; a missing one is created. A read-only file, a folder
  // or a file another process has open fails the open and stays untouched.
  const HANDLE h = OpenLocked(file, GENERIC_WRITE, OPEN_ALWAYS);
  if (h == INVALID_HANDLE_VALUE) return false;

  const auto image = EncodeSettings(record);
  size_t done = 0;
  bool ok = true;
  while (done < image.size()) {
    DWORD n = 0;
    if (!::WriteFile(h, image.data() + done,
                     static_cast<DWORD>(image.size() - done), &n, nullptr) ||
        n == 0) {
      ok = false;
      break;
    }
    done += n;
  }
  if (!::CloseHandle(h)) ok = false;
  return ok;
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

bool SaveSettings(const SettingsRecord& record,
                  const std::filesystem::path& file) {
  int fd = -1;
  const int existing = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (existing >= 0) {
    // The file exists and is writable: never fall back to re-creating it
    // (that would empty a file another process holds).
    ::close(existing);
    fd = OpenLocked(file, O_WRONLY);
  } else {
    fd = OpenLocked(file, O_WRONLY | O_CREAT | O_TRUNC);
  }
  if (fd < 0) return false;

  const auto image = EncodeSettings(record);
  size_t done = 0;
  bool ok = true;
  while (done < image.size()) {
    const ssize_t n = ::pwrite(fd, image.data() + done, image.size() - done,
                               static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) ok = false;
  return ok;
}
#endif

}  // namespace mironea
