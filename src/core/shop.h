// shop.ini: the shop's presses (the largest and smallest sheet each takes,
// its margins, colours and whether it perfects) and the sheets it buys in
// sizes of its own, in a plain UTF-8 INI file beside the settings file or
// in a shared folder. Its keys are part of the program's interface.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue.h"
#include "core/grain.h"
#include "core/layout.h"
#include "core/settings.h"

namespace mironea {

inline constexpr char kShopFileName[] = "shop.ini";

// The longest side, in mm, of any sheet or margin the file holds.
inline constexpr int32_t kLongestShopLength = 3000;
// The most colours a press may print in one pass.
inline constexpr int32_t kMostColours = 99;
// The largest rate a press may charge, in yen (and the most impressions
// its set-up may cover).
inline constexpr int32_t kMostRate = 1'000'000'000;
// The margins a press takes when the file gives none: the main window's
// start values for クワエ尻, 左 and 右 (1 mm), in tenths of a mm.
inline constexpr int32_t kDefaultSideMarginTenths = 10;

// What a press charges, in whole yen. A press without rates is priced at
// nothing: only its plates and passes are counted.
struct PressRates {
  int32_t plate_yen = 0;         // plate: a plate (刷版代)
  int32_t setup_yen = 0;         // setup: a colour of a plate set
  int32_t setup_sheets = 0;      // setup_sheets: impressions setup covers
  int32_t per_thousand_yen = 0;  // per_thousand: a colour, 1,000 more
  int32_t cutting_yen = 0;       // cutting: 1,000 press sheets (断裁)
  bool charge_spares = true;     // charge_spares: spares count in impressions
  bool operator==(const PressRates&) const = default;
};

// A press. Sheet sizes are long side by short side in whole mm, as the
// catalogue keeps them; margins are in tenths of a mm, as the main window's
// fields round them.
struct Press {
  std::string name;
  SheetSize max{};                 // the largest sheet it takes
  std::optional<SheetSize> min{};  // the smallest, when it has one
  int32_t gripper_tenths = 0;      // クワエ
  int32_t tail_tenths = kDefaultSideMarginTenths;   // クワエ尻
  int32_t left_tenths = kDefaultSideMarginTenths;   // 左
  int32_t right_tenths = kDefaultSideMarginTenths;  // 右
  int32_t colours = 4;                              // colours in one pass
  bool perfector = false;             // 両面機: both sides in one pass
  std::optional<PressRates> rates{};  // when the file gives any
  bool operator==(const Press&) const = default;
};

// The series a sheet's 連量 is named in, when the file gives one.
enum class Basis { kNone, kShiroku, kKiku, kA, kB };

// The catalogue's series of a basis (四六判, 菊判, Ａ判, Ｂ判), or -1 for
// none.
int BasisSeries(Basis basis);

// A sheet the shop buys or keeps: the press sheet, the sheet it is bought
// as and how many press sheets one bought sheet gives, and the bought
// sheet's grain. Sizes long by short in whole mm.
struct ShopSheet {
  std::string name;
  SheetSize size{};   // the press sheet
  SheetSize whole{};  // as bought: the press sheet itself unless given
  int32_t per_whole = 1;
  Basis basis = Basis::kNone;
  SheetGrain grain = SheetGrain::kNone;
  // The sheet's cut from its bought sheet, from which its grain follows.
  SheetCut cut() const {
    return {whole.long_mm, whole.short_mm, size.long_mm, size.short_mm,
            per_whole};
  }
  bool operator==(const ShopSheet&) const = default;
};

// The file's entries, in the file's order.
struct Shop {
  std::vector<Press> presses;
  std::vector<ShopSheet> sheets;
  bool operator==(const Shop&) const = default;
};

// A line of the file that was skipped, or whose value was not taken: its
// number from 1 (0 for the file as a whole) and why, in Japanese.
struct ShopProblem {
  int line = 0;
  std::string reason;
  bool operator==(const ShopProblem&) const = default;
};

// What the file gives: every entry that reads, and a problem for each
// section or value that does not, in the order of the lines.
struct ShopReading {
  Shop shop;
  std::vector<ShopProblem> problems;
  bool operator==(const ShopReading&) const = default;
};

// Reads the file's bytes; nothing is refused. A section is "[press NAME]"
// or "[sheet NAME]" on a line of its own; its keys follow as key=value,
// with comments as in mironea.ini (lines starting with ';' or '#', and a
// value's rest from ';'), blanks around names and values, CR LF and a
// byte-order mark allowed. Sizes are written LxS (long by short, 'x', 'X'
// or '×' between; the larger is taken as the long side), whole mm from 1
// to 3000; margins are mm from 0 to 3000 with one decimal at most.
//
// A press needs max and gripper, a sheet size; a section without them, or
// whose value of them does not read, is skipped, as is one of a name used
// before, one of another kind, and the lines outside any section. An
// optional value that does not read (or does not agree with the rest: a
// minimum above the maximum, a bought sheet smaller than the press sheet,
// more press sheets per bought sheet than its area holds, to the nearest
// whole) keeps its
// default. A press has rates when any of plate, setup, setup_sheets,
// per_thousand and cutting reads (whole yen, or impressions, from 0 to
// kMostRate); those not given are 0, and charge_spares is true unless
// given false. A key given twice keeps its first value. Each is named once.
//
// per_whole defaults to 1, or to the number of press sheets in the bought
// sheet when they divide it exactly: both sides of the bought sheet whole
// multiples of the press sheet's, in one orientation.
ShopReading ReadShop(std::string_view bytes);

// The file's text: a comment on the keys, then every press and every
// sheet with all their keys, each line ended by "\n". Read again, it gives
// the same entries and no problem, provided the names are of the kind the
// reader gives (not empty, valid UTF-8 without control characters or
// blanks at either end, unique within their kind).
std::string ShopText(const Shop& shop);

// Whether a text is valid UTF-8 without control characters: a name the
// window, the page and the CSV can show.
bool IsShowableName(std::string_view text);

// A problem as the window names it: "12 行目: …", or the reason alone for
// the file as a whole.
std::string ShopProblemText(const ShopProblem& problem);

// Whether the press takes a sheet laid across by down (long side along the
// gripper edge, as the diagram draws it): across at most the maximum's
// long side and down at most its short side, and both at least the
// minimum's when the press has one.
bool PressTakes(const Press& press, SheetSize sheet);

// The values of the file, read as the file reads them: a size "LxS"
// (whole mm, the larger side the long one), a margin in tenths of a mm, a
// whole number from 0 to most, a name a section may have.
std::optional<SheetSize> ReadShopSize(std::string_view text);
std::optional<int32_t> ReadShopMargin(std::string_view text);
std::optional<int32_t> ReadShopWhole(std::string_view text, int32_t most);
bool IsShopName(std::string_view name);

// The most press sheets a bought sheet of the size whole gives: as many as
// its area holds, to the nearest whole (trade sizes are rounded).
int64_t MostPerWhole(SheetSize size, SheetSize whole);

// A margin as the main window's field holds it: "10", "10.5".
std::string MarginText(int32_t tenths);

// A press as the page and the CSV name it: "菊全4色機（クワエ 10 mm）".
std::string PressText(const Press& press);

// The fields with the press's four margins in place of 余白's, as if typed.
FieldTexts WithPressMargins(FieldTexts fields, const Press& press);

// Where shop.ini is: beside the settings file when configured is empty,
// else the configured path (UTF-8), taken from the settings file's folder
// when relative.
std::filesystem::path ShopFilePath(const std::filesystem::path& settings_file,
                                   std::string_view configured);

// Reads the file as mironea.ini is read: the open does not wait and only
// a regular file is read. Returns nothing when the file was read or there
// is none (reading is then empty); else reading is empty and the reason,
// in Japanese, says why the file that is there cannot be read. A file
// larger than kLargestShopFile is one problem of the file as a whole.
inline constexpr size_t kLargestShopFile = size_t{1} << 20;
std::optional<std::string> LoadShop(ShopReading& reading,
                                    const std::filesystem::path& file);

// Writes the file whole, as mironea.ini is written (a temporary file
// renamed into place, copies of the program taking turns). Nothing on
// success, else the step that failed and why.
std::optional<SaveFailure> SaveShop(const Shop& shop,
                                    const std::filesystem::path& file);

}  // namespace mironea
