// Japanese words for the errors of the file system calls the program makes.
#include "core/system_error.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace mironea {

namespace {

#ifdef _WIN32
// The system's own text for a Windows error code, in UTF-8 and without the
// line break it ends with; empty when the system has none.
std::string OwnText(int code) {
  wchar_t* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the buffer and stores its address in
  // text, which is why a pointer to the pointer is passed under a cast.
  // FORMAT_MESSAGE_IGNORE_INSERTS leaves placeholders such as %1 as they are, since no arguments
  // are supplied for them. On failure n is 0 and the steps below yield an empty string.
  DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                 FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, static_cast<DWORD>(code), 0,
                             reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  // n counts characters without the terminating null, so text[n - 1] is the last one; testing n >
  // 0 first keeps a text of nothing but blanks from being read before its start.
  while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' ||
                   text[n - 1] == L' ')) {
    --n;
  }
  std::string utf8;
  if (n > 0) {
    // The first call only measures the UTF-8 length, the second converts. Because n is passed
    // instead of -1, no terminating null is counted and size is exactly the string's length.
    const int size = ::WideCharToMultiByte(
        CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    if (size > 0) {
      utf8.resize(static_cast<size_t>(size));
      ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), utf8.data(),
                            size, nullptr, nullptr);
    }
  }
  // The buffer came from the system's local heap, so LocalFree must release it, and only after the
  // conversion has read it.
  if (text != nullptr) ::LocalFree(text);
  return utf8;
}

// Returns a string literal, or null for a code not listed, which sends SystemErrorText to the
// number and the system's text. Only the refused-permission cases look at access.
const char* Words(int code, FileAccess access) {
  switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "ディスクがいっぱいです";
    case ERROR_FILE_TOO_LARGE:
      return "ファイルサイズの上限を超えました";
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return access == FileAccess::kRead ? "読み取りが許可されていません"
                                         : "書き込みが許可されていません";
    case ERROR_WRITE_PROTECT:
      return "ディスクが書き込み禁止になっています";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "ほかのプログラムが使用中です";
    case ERROR_FILE_NOT_FOUND:
      return "ファイルが見つかりません";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return "フォルダが見つかりません";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return "同じ名前のファイルがあります";
    case ERROR_DIRECTORY:
      return "同じ名前のフォルダがあります";
    case ERROR_INVALID_NAME:
      return "ファイル名が正しくありません";
    case ERROR_FILENAME_EXCED_RANGE:
      return "ファイル名が長すぎます";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return "メモリが足りません";
    case ERROR_TOO_MANY_OPEN_FILES:
      return "開いているファイルが多すぎます";
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
      return "ディスクの読み書きに失敗しました";
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
      return "ドライブまたはネットワークにつながりません";
    case ERROR_INVALID_FUNCTION:
      return "通常のファイルではありません";
  }
  return nullptr;
}
#else
std::string OwnText(int code) { return std::strerror(code); }

const char* Words(int code, FileAccess access) {
  switch (code) {
    case ENOSPC:
      return "ディスクがいっぱいです";
    case EDQUOT:
      return "ディスクの使用量の上限を超えました";
    case EFBIG:
      return "ファイルサイズの上限を超えました";
    case EACCES:
    case EPERM:
      return access == FileAccess::kRead ? "読み取りが許可されていません"
                                         : "書き込みが許可されていません";
    case EROFS:
      return "読み取り専用のディスクです";
    // EAGAIN has the same value as EWOULDBLOCK on Linux, so a separate case for it would not
    // compile there.
    case EWOULDBLOCK:
    case EBUSY:
    case ETXTBSY:
      return "ほかのプログラムが使用中です";
    // POSIX reports a missing file and a missing folder on the path with this one code, so the
    // words name both.
    case ENOENT:
      return "ファイルまたはフォルダが見つかりません";
    case ENOTDIR:
      return "フォルダでないものがフォルダとして指定されています";
    case EISDIR:
      return "同じ名前のフォルダがあります";
    case EEXIST:
      return "同じ名前のファイルがあります";
    case ENAMETOOLONG:
      return "ファイル名が長すぎます";
    case ELOOP:
      return "シンボリックリンクが循環しています";
    case ENOMEM:
      return "メモリが足りません";
    case EMFILE:
    case ENFILE:
      return "開いているファイルが多すぎます";
    case EIO:
      return "ディスクの読み書きに失敗しました";
    case ESTALE:
    case ENXIO:
    case ENODEV:
      return "ドライブまたはネットワークにつながりません";
  }
  return nullptr;
}
#endif

}  // namespace

std::string SystemErrorText(int code, FileAccess access) {
  if (const char* words = Words(code, access)) return words;
  std::string text = "システムエラー " + std::to_string(code);
  // On Linux, EINVAL (22) gives "システムエラー 22：Invalid argument" in the C locale; without a system
  // text the colon is left out too.
  if (const std::string own = OwnText(code); !own.empty()) {
    text += "：" + own;
  }
  return text;
}

}  // namespace mironea
