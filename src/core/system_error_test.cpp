// Tests of the words the program gives for the system's file errors.
#include "core/system_error.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#endif

#include <string>

namespace mironea {
namespace {

// The failures a user meets when saving, each in its own words; access
// refused reads differently for a load and a save.
TEST(SystemErrorTextTest, TheCommonFailuresHaveJapaneseWords) {
  struct Case {
    int code;
    FileAccess access;
    const char* words;
  };
#ifdef _WIN32
  const Case cases[] = {
      {ERROR_DISK_FULL, FileAccess::kWrite, "ディスクがいっぱいです"},
      {ERROR_HANDLE_DISK_FULL, FileAccess::kWrite, "ディスクがいっぱいです"},
      {ERROR_FILE_TOO_LARGE, FileAccess::kWrite,
       "ファイルサイズの上限を超えました"},
      {ERROR_ACCESS_DENIED, FileAccess::kWrite, "書き込みが許可されていません"},
      {ERROR_ACCESS_DENIED, FileAccess::kRead, "読み取りが許可されていません"},
      {ERROR_SHARING_VIOLATION, FileAccess::kRead,
       "ほかのプログラムが使用中です"},
      {ERROR_PATH_NOT_FOUND, FileAccess::kWrite, "フォルダが見つかりません"},
  };
#else
  const Case cases[] = {
      {ENOSPC, FileAccess::kWrite, "ディスクがいっぱいです"},
      {EFBIG, FileAccess::kWrite, "ファイルサイズの上限を超えました"},
      {EDQUOT, FileAccess::kWrite, "ディスクの使用量の上限を超えました"},
      {EACCES, FileAccess::kWrite, "書き込みが許可されていません"},
      {EACCES, FileAccess::kRead, "読み取りが許可されていません"},
      {EROFS, FileAccess::kWrite, "読み取り専用のディスクです"},
      {EWOULDBLOCK, FileAccess::kWrite, "ほかのプログラムが使用中です"},
      {ENOENT, FileAccess::kWrite, "ファイルまたはフォルダが見つかりません"},
      {EIO, FileAccess::kRead, "ディスクの読み書きに失敗しました"},
  };
#endif
  for (const Case& c : cases) {
    EXPECT_EQ(SystemErrorText(c.code, c.access), c.words) << c.code;
  }
}

// A code without words of its own still says which it is, with the
// system's text when it has one.
TEST(SystemErrorTextTest, AnyOtherCodeGivesItsNumber) {
#ifdef _WIN32
  const int code = ERROR_INVALID_PARAMETER;
#else
  const int code = EINVAL;
#endif
  const std::string text = SystemErrorText(code);
  EXPECT_EQ(text.rfind("システムエラー " + std::to_string(code) + "：", 0), 0u)
      << text;
  EXPECT_GT(text.size(),
            ("システムエラー " + std::to_string(code) + "：").size());
}

}  // namespace
}  // namespace mironea
