// mironea.ini: what 用紙比較 remembers from one start to the next (the run,
// the paper, the grain, its check boxes and its place), and where the
// shop's file is, in a plain UTF-8 INI file beside the settings file. Its keys
// are part of the program's interface: a shop may hand every desk the same
// file.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/catalogue.h"
#include "core/grain.h"
#include "core/run.h"
#include "core/settings.h"
#include "core/sides.h"

namespace mironea {

inline constexpr char kPreferencesFileName[] = "mironea.ini";

// The remembered values. Texts are as the fields take them (made plain:
// ASCII digits, no separators), so a value read back is one the field
// would accept.
struct ComparisonPreferences {
  // 部数, 予備, 坪量 or 連量, キロ単価. Paper is named by its 連量 of
  // 四六判 ("四六判 90kg"), so that is the unit a weight starts in.
  RunPaperTexts run = {.weight_unit = WeightUnit::kShirokuKg};
  SheetGrain sheet_grain = SheetGrain::kNone;        // 全紙の目
  ProductGrain product_grain = ProductGrain::kNone;  // 製品の目
  bool optimum = true;                               // 最適面付で計算
  bool hide_against_grain = false;                   // 逆目を隠す
  bool show_no_fit = false;                          // 面付不可も表示
  std::array<bool, kBanCount> series = {true, true, true, true, true,
                                        true, true, true, true, true};
  // 色数 表 and 裏 (0 to 8; 裏 0 is 片面) and 刷り方, the way a back is
  // printed. A job starts as 4 colours on one side.
  SideColours colours = {4, 0};
  PrintMethod method = PrintMethod::kSheetwise;
  // 印刷機: the name of the shop's press chosen, empty for none.
  std::string press;
  // The window's size and place as the toolkit saves them, in base64.
  std::string geometry;
  // [shop] file: where shop.ini is (UTF-8; relative to the settings file's
  // folder), empty for beside it. See ShopFilePath.
  std::string shop_file;
  // [quotes] database: where the saved quotes' database is, as shop_file
  // is given; empty for mironea.sqlite beside the settings file.
  std::string quote_database;
  bool operator==(const ComparisonPreferences&) const = default;
};

// Reads the [comparison], [shop] and [quotes] sections of the file's bytes.
// Anything else is ignored: other sections, unknown keys, comments (lines
// starting with
// ';' or '#', and a value's rest from ';'), a byte-order mark. A key whose
// value its field would not take keeps its default; the last of repeated
// keys counts. A path to the shop's file must be valid UTF-8 without
// control characters; it cannot hold a ';', which starts a comment.
ComparisonPreferences ReadPreferences(std::string_view bytes);

// The file's text: the [comparison], [shop] and [quotes] sections with every
// key, each line ended by "\n", and a comment on what each key takes.
std::string PreferencesText(const ComparisonPreferences& prefs);

// Overwrites prefs, which hold the defaults, with the file's values; a
// file larger than any the program writes is damaged and means the
// defaults. The open does not wait (a FIFO of the name would hold it for
// good). Returns nothing when the file was read or there is none; else
// prefs stay as they are and the reason, in Japanese, says why the file
// that is there cannot be read (a folder, a FIFO or a device of the name,
// a file this user may not read, a link in a loop).
std::optional<std::string> LoadPreferences(ComparisonPreferences& prefs,
                                           const std::filesystem::path& file);

// The file's values, or the defaults when it is missing, cannot be read,
// is larger than any file the program writes, or is damaged.
ComparisonPreferences LoadPreferences(const std::filesystem::path& file);

// Writes the file whole (a temporary file renamed into place) as the
// program writes its settings file: copies of the program take turns, and
// what interrupted writes left beside it is removed first. Nothing on
// success, else the step that failed and why.
std::optional<SaveFailure> SavePreferences(const ComparisonPreferences& prefs,
                                           const std::filesystem::path& file);

}  // namespace mironea
