// Tests of shop.ini: the presses' fit rule, the file's keys read and
// written, damaged and cut-short files, and the file on disk.
#include "core/shop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/test_fields.h"

namespace mironea {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The example the README gives.
constexpr char kExample[] =
    "[press 菊全4色機]\n"
    "max=939x636        ; the largest sheet it takes\n"
    "min=400x300        ; the smallest, optional\n"
    "gripper=10         ; クワエ (mm); required\n"
    "tail=5\n"
    "left=5\n"
    "right=5\n"
    "colours=4\n"
    "perfector=false\n"
    "plate=3000         ; rates, whole 円, all optional\n"
    "setup=5000\n"
    "setup_sheets=1000\n"
    "per_thousand=1200\n"
    "cutting=800\n"
    "charge_spares=true\n"
    "\n"
    "[sheet 四六半才]\n"
    "size=788x546\n"
    "whole=1091x788\n"
    "per_whole=2\n"
    "basis=shiroku\n"
    "grain=T\n";

// The press section of kExample without its rates; tests that need them add them. Margins are in
// tenths of a mm, so 100 is the example's gripper=10.
Press KikuPress() {
  Press p;
  p.name = "菊全4色機";
  p.max = {939, 636};
  p.min = SheetSize{400, 300};
  p.gripper_tenths = 100;
  p.tail_tenths = p.left_tenths = p.right_tenths = 50;
  return p;
}

// Equal to the sheet section of kExample in every member, so it can be compared with what is read
// from it.
ShopSheet HalfShiroku() {
  ShopSheet s;
  s.name = "四六半才";
  s.size = {788, 546};
  s.whole = {1091, 788};
  s.per_whole = 2;
  s.basis = Basis::kShiroku;
  s.grain = SheetGrain::kT;
  return s;
}

// Entries with every key away from its default, decimals, no minimum, each
// basis and grain.
Shop Everything() {
  // Gives three presses and five sheets. CutShortAtEveryLength relies on the presses being written
  // before the sheets, each in the order added here.
  Shop shop;
  shop.presses.push_back(KikuPress());
  // The margins cover a decimal (125 is 12.5 mm), zero, the largest allowed (30000 is 3000 mm) and
  // less than 1 mm (7 is 0.7 mm). No minimum is set.
  Press half;
  half.name = "四六半裁 両面機";
  half.max = {788, 545};
  half.gripper_tenths = 125;
  half.tail_tenths = 0;
  half.left_tenths = 30000;
  half.right_tenths = 7;
  half.colours = 8;
  half.perfector = true;
  half.rates = PressRates{3000, 5000, 1000, 1200, 800, false};
  shop.presses.push_back(half);
  // Rates given in part: the rest are 0.
  Press priced = half;
  // Only the cutting rate is set, at the highest value allowed. The other rates are 0 and have to
  // come back as 0, not as a press without rates.
  priced.name = "断裁だけ";
  priced.rates = PressRates{};
  priced.rates->cutting_yen = kMostRate;
  shop.presses.push_back(priced);
  shop.sheets.push_back(HalfShiroku());
  // The two lists are read side by side by the loop below, so they need as many values as it has
  // rounds.
  const Basis bases[] = {Basis::kKiku, Basis::kA, Basis::kB, Basis::kNone};
  const SheetGrain grains[] = {SheetGrain::kY, SheetGrain::kNone,
                               SheetGrain::kT, SheetGrain::kY};
  for (int i = 0; i < 4; ++i) {
    ShopSheet s;
    s.name = "特寸 " + std::to_string(i + 1);
    s.size = {500 + i, 350};
    // Both sides are exactly twice the sheet's, so the file would work out 4 pieces by itself.
    s.whole = {1000 + 2 * i, 700};
    // Gives 4, 3, 4, 3. The 3 differs from the count the file would work out, so it survives only
    // if it is written out.
    s.per_whole = 4 - i % 2;
    s.basis = bases[i];
    s.grain = grains[i];
    shop.sheets.push_back(s);
  }
  return shop;
}

// Keeps the order of the problems and any repeated line, so a test can compare the whole list at
// once.
std::vector<int> Lines(const ShopReading& r) {
  std::vector<int> lines;
  for (const ShopProblem& p : r.problems) lines.push_back(p.line);
  return lines;
}

// The fit rule at its bounds: the maximum and the minimum themselves, 1 mm
// beyond either on each side, and the sheet laid the other way round.
TEST(PressTakesTest, AtTheBoundsOfItsSheets) {
  // Keeps the minimum of 400x300 from KikuPress. The sheet is not turned to make it fit: 469x636
  // has a short side of 636 against 469 and is refused, though the same paper the other way round
  // is taken.
  Press with_min = KikuPress();
  with_min.max = {636, 469};
  // Copied after the maximum is set, so the two presses differ in the minimum alone.
  Press without_min = with_min;
  without_min.min.reset();
  const struct Case {
    const char* name;
    SheetSize sheet;
    bool with_min;
    bool without_min;
  } cases[] = {
      {"equal to max", {636, 469}, true, true},
      {"1 mm over the long side", {637, 469}, false, false},
      {"1 mm over the short side", {636, 470}, false, false},
      {"the other way round", {469, 636}, false, false},
      {"at the minimum", {400, 300}, true, true},
      {"1 mm under the long side", {399, 300}, false, true},
      {"1 mm under the short side", {400, 299}, false, true},
      {"between", {500, 400}, true, true},
      {"tiny", {1, 1}, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PressTakes(with_min, c.sheet), c.with_min) << c.name;
    EXPECT_EQ(PressTakes(without_min, c.sheet), c.without_min) << c.name;
  }
}

TEST(ShopFileTest, EveryKeyOfTheExample) {
  // Kept for the second reading below, which must give the same result from another spelling: 636
  // × 939 is turned to {939, 636}, 04 reads as 4, 0 as false and 1 as true.
  const ShopReading r = ReadShop(kExample);
  EXPECT_THAT(r.problems, testing::IsEmpty());
  Press priced = KikuPress();
  // In the order of the example's keys, from plate to charge_spares.
  priced.rates = PressRates{3000, 5000, 1000, 1200, 800, true};
  EXPECT_THAT(r.shop.presses, testing::ElementsAre(priced));
  EXPECT_THAT(r.shop.sheets, testing::ElementsAre(HalfShiroku()));
  // CR LF, a byte-order mark, blanks and another separator change nothing.
  EXPECT_EQ(ReadShop("\xEF\xBB\xBF[press 菊全4色機]\r\n max = 636 × 939 \r\n"
                     "min=300X400\r\ngripper=10.0\r\ntail=5\r\nleft=5\r\n"
                     "right=5\r\ncolours=04\r\nperfector=0\r\nplate=3000\r\n"
                     "setup=5000\r\nsetup_sheets=01000\r\n"
                     "per_thousand = 1200\r\ncutting=800\r\n"
                     "charge_spares=1\r\n"
                     "[sheet 四六半才]\r\nsize=546x788\r\nwhole=1091x788\r\n"
                     "per_whole=2\r\nbasis=shiroku\r\ngrain=T\r\n"),
            r);
}

TEST(ShopFileTest, Defaults) {
  // Each kind appears twice, once with the optional keys missing and once with them present but
  // empty. Both have to give the same entry, without a problem for the empty values.
  const ShopReading r = ReadShop(
      "[press 最小]\nmax=939x636\ngripper=12\n"
      "[press 空の値]\nmax=939x636\ngripper=12\nmin=\ntail=\nleft=\n"
      "right=\ncolours=\nperfector=\nplate=\nsetup=\nsetup_sheets=\n"
      "per_thousand=\ncutting=\ncharge_spares=\n"
      "[sheet 全紙のまま]\nsize=1091x788\n"
      "[sheet 空の値]\nsize=1091x788\nwhole=\nper_whole=\nbasis=\ngrain=\n");
  EXPECT_THAT(r.problems, testing::IsEmpty());
  // Only the required values are set, so the comparison below also holds the defaults of the file
  // to those of the type.
  Press press;
  press.max = {939, 636};
  press.gripper_tenths = 120;
  // The main window's start values, 4 colours, one side.
  EXPECT_EQ(press.tail_tenths, 10);
  EXPECT_EQ(press.left_tenths, 10);
  EXPECT_EQ(press.right_tenths, 10);
  EXPECT_EQ(press.colours, 4);
  EXPECT_FALSE(press.perfector);
  EXPECT_FALSE(press.min);
  // No rates: only the plates and passes are counted.
  EXPECT_FALSE(press.rates);
  ShopSheet sheet;
  // Without a whole sheet, the sheet itself is the one bought.
  sheet.size = sheet.whole = {1091, 788};
  // The loop below indexes both lists, so the test has to stop here if a section was skipped.
  ASSERT_EQ(r.shop.presses.size(), 2u);
  ASSERT_EQ(r.shop.sheets.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    // The names are the only intended difference between the two sections, so they are copied
    // before the comparison.
    press.name = r.shop.presses[i].name;
    sheet.name = r.shop.sheets[i].name;
    EXPECT_EQ(r.shop.presses[i], press) << i;
    EXPECT_EQ(r.shop.sheets[i], sheet) << i;
  }
}

// Without per_whole, the number of press sheets in the bought sheet when
// both sides divide exactly in one orientation, else 1.
TEST(ShopFileTest, PressSheetsPerBoughtSheet) {
  // 600x300 goes into 1200x900 as 2 times 3, which is 6. 700x500 goes into 1000x700 only when
  // turned: 1000 / 500 is 2 and 700 / 700 is 1. 788x546 leaves a remainder in 1091 either way, so
  // the count is 1, although two such sheets are what a user may enter by hand.
  const struct Case {
    const char* size;
    const char* whole;
    int32_t per_whole;
  } cases[] = {
      {"500x350", "1000x700", 4},  {"350x500", "1000x700", 4},
      {"600x300", "1200x900", 6},  {"700x500", "1000x700", 2},
      {"1000x700", "1000x700", 1}, {"1000x700", "", 1},
      {"788x546", "1091x788", 1},  {"788x545", "1091x788", 1},
      {"636x469", "939x636", 1},   {"3000x1", "3000x3000", 3000},
  };
  for (const Case& c : cases) {
    // An empty whole in a case still writes the line "whole=", so that row tries the empty value
    // and not a missing key.
    const std::string text =
        std::string("[sheet s]\nsize=") + c.size + "\nwhole=" + c.whole + "\n";
    const ShopReading r = ReadShop(text);
    EXPECT_THAT(r.problems, testing::IsEmpty()) << c.size << " " << c.whole;
    ASSERT_EQ(r.shop.sheets.size(), 1u) << c.size << " " << c.whole;
    EXPECT_EQ(r.shop.sheets[0].per_whole, c.per_whole)
        << c.size << " " << c.whole;
  }
}

// A damaged line is named by its number with a reason; a required value
// skips its entry, an optional one keeps its default, the rest is used.
TEST(ShopFileTest, DamagedLinesAreNamedAndTheRestIsUsed) {
  // Lines 1-4 a press, 5-6 a sheet; each case adds its lines after them.
  const std::string good =
      "[press 良]\nmax=939x636\ngripper=10\n\n[sheet 良]\nsize=788x546\n";
  // Built once and used both as the press that must survive every case and as the pattern press_is
  // starts from.
  const Press good_press = [] {
    Press p;
    p.name = "良";
    p.max = {939, 636};
    p.gripper_tenths = 100;
    return p;
  }();
  using Holds = std::function<bool(const Shop&)>;
  // Makes a check for a shop with a second press "P" that equals good_press but for its name and
  // what change does to it. An empty change therefore means that the damaged value fell back to
  // its default.
  const auto press_is = [&](std::function<void(Press&)> change) -> Holds {
    // Captures by copy, because the returned function lives on in the table after this call has
    // ended and its parameter is gone.
    return [=](const Shop& s) {
      Press want = good_press;
      want.name = "P";
      change(want);
      return s.presses.size() == 2 && s.presses[1] == want;
    };
  };
  // The same for a second sheet "S", whose whole sheet is its size until change says otherwise.
  const auto sheet_is = [](std::function<void(ShopSheet&)> change) -> Holds {
    return [=](const Shop& s) {
      ShopSheet want;
      want.name = "S";
      want.size = want.whole = {788, 546};
      change(want);
      return s.sheets.size() == 2 && s.sheets[1] == want;
    };
  };
  // For cases where the added section is skipped: nothing but the first press and sheet may be
  // left.
  const Holds only_good = [](const Shop& s) {
    return s.presses.size() == 1 && s.sheets.size() == 1;
  };
  const char* press = "[press P]\nmax=939x636\ngripper=10\n";  // lines 7-9
  const char* sheet = "[sheet S]\nsize=788x546\n";             // lines 7-8
  // The lines are those of all problems in order, while the reason is looked for in the first
  // problem only. A case without problems has no lines, and its empty reason is not used.
  const struct Case {
    std::string added;
    Holds holds;
    std::vector<int> lines;
    const char* reason;
  } cases[] = {
      // Required values: the entry is skipped.
      {"[press P]\ngripper=10\n", only_good, {7}, "max（最大の用紙）がない"},
      {"[press P]\nmax=939x636\n", only_good, {7}, "gripper（クワエ）がない"},
      {"[sheet S]\nwhole=1091x788\n", only_good, {7}, "size（用紙の寸法）"},
      {"[press P]\nmax=939\ngripper=10\n", only_good, {8}, "max「939」"},
      {"[press P]\nmax=\ngripper=10\n", only_good, {8}, "max「」"},
      {"[press P]\nmax=939.5x636\ngripper=10\n", only_good, {8}, "整数"},
      {"[press P]\nmax=-939x636\ngripper=10\n", only_good, {8}, "max「-939"},
      {"[press P]\nmax=3001x636\ngripper=10\n", only_good, {8}, "1〜3000"},
      {"[press P]\nmax=0x636\ngripper=10\n", only_good, {8}, "1〜3000"},
      {"[press P]\nmax=99999999999999999999999x1\ngripper=10\n",
       only_good,
       {8},
       "max「9999"},
      {"[press P]\nmax=939x636\ngripper=-1\n", only_good, {9}, "gripper「-1」"},
      {"[press P]\nmax=939x636\ngripper=10.55\n", only_good, {9}, "小数1桁"},
      {"[press P]\nmax=939x636\ngripper=3000.1\n", only_good, {9}, "0〜3000"},
      {"[sheet S]\nsize=788x\n", only_good, {8}, "size「788x」"},
      // Optional values: their default.
      {std::string(press) + "min=400x\n",
       press_is([](Press&) {}),
       {10},
       "最小の用紙なし"},
      {std::string(press) + "min=940x300\n",
       press_is([](Press&) {}),
       {10},
       "max「939x636」より大きい"},
      {std::string(press) + "min=939x636\n",
       press_is([](Press& p) {
         // A minimum equal to the maximum is allowed; the case above is 1 mm over it on the long
         // side and is dropped.
         p.min = SheetSize{939, 636};
       }),
       {},
       ""},
      {std::string(press) + "tail=-5\n",
       press_is([](Press&) {}),
       {10},
       "1 mm とします"},
      {std::string(press) + "left=3000\nright=1e3\n",
       press_is([](Press& p) { p.left_tenths = 30000; }),
       {11},
       "right「1e3」"},
      {std::string(press) + "colours=0\n",
       press_is([](Press&) {}),
       {10},
       "4 色とします"},
      {std::string(press) + "colours=100\n",
       press_is([](Press&) {}),
       {10},
       "1〜99"},
      {std::string(press) + "colours=99\nperfector=yes\n",
       press_is([](Press& p) { p.colours = 99; }),
       {11},
       "false とします"},
      // Rates: any of them gives the press its rates, the others 0.
      {std::string(press) + "per_thousand=820\n",
       press_is([](Press& p) {
         // One valid rate is enough to give the press rates, and the others stay 0.
         p.rates = PressRates{};
         p.rates->per_thousand_yen = 820;
       }),
       {},
       ""},
      {std::string(press) + "setup_sheets=0\ncharge_spares=false\n",
       press_is([](Press& p) {
         // A 0 counts as a rate that was given, so charge_spares is kept. In the next case
         // charge_spares stands alone and the press has no rates at all.
         p.rates = PressRates{};
         p.rates->charge_spares = false;
       }),
       {},
       ""},
      {std::string(press) + "charge_spares=false\n",
       press_is([](Press&) {}),
       {},
       ""},
      {std::string(press) + "plate=-3000\nsetup=5000\n",
       press_is([](Press& p) {
         // The damaged plate rate becomes 0 and the setup rate makes the press a priced one. A
         // damaged rate with no valid one beside it does not: the next two cases expect a press
         // without rates.
         p.rates = PressRates{};
         p.rates->setup_yen = 5000;
       }),
       {10},
       "plate「-3000」が 0〜1000000000 の整数ではないため、0 円とします"},
      {std::string(press) + "setup_sheets=1000000001\n",
       press_is([](Press&) {}),
       {10},
       "0 枚とします"},
      {std::string(press) + "cutting=8e2\ncharge_spares=yes\n",
       press_is([](Press&) {}),
       {10, 11},
       "cutting「8e2」"},
      {std::string(press) + "plate=" + std::string(4000, '3') + "\n",
       press_is([](Press&) {}),
       {10},
       "plate「33333333333333333333…」"},
      {std::string(sheet) + "whole=1091\n",
       sheet_is([](ShopSheet&) {}),
       {9},
       "用紙そのものを全紙"},
      {std::string(sheet) + "whole=1091x545\n",
       sheet_is([](ShopSheet&) {}),
       {9},
       "size「788x546」より小さい"},
      {std::string(sheet) + "whole=1091x788\nper_whole=3\n",
       sheet_is([](ShopSheet& s) {
         // The count of 3 is too many and falls back to the one worked out. 546 does not divide
         // 1091, so that is 1, the type's default, and is not set here.
         s.whole = {1091, 788};
       }),
       {10},
       "全紙の面積に入らない"},
      {std::string(sheet) + "whole=1092x788\nper_whole=0\n",
       sheet_is([](ShopSheet& s) {
         // Here the sides divide: 1092 / 546 is 2 and 788 / 788 is 1. The refused 0 is therefore
         // replaced by 2, not by 1.
         s.whole = {1092, 788};
         s.per_whole = 2;
       }),
       {10},
       "2 枚とします"},
      {std::string(sheet) + "per_whole=-2\n",
       sheet_is([](ShopSheet&) {}),
       {9},
       "1 以上の整数"},
      {std::string(sheet) + "basis=四六判\ngrain=t\n",
       sheet_is([](ShopSheet&) {}),
       {9, 10},
       "なしとします"},
      // Keys and lines that belong nowhere.
      {std::string(press) + "max=1x1\n",
       press_is([](Press&) {}),
       {10},
       "8 行目にもある"},
      {std::string(press) + "colour=4\n",
       press_is([](Press&) {}),
       {10},
       "「colour」は印刷機のキーではない"},
      {std::string(sheet) + "gripper=10\n",
       sheet_is([](ShopSheet&) {}),
       {9},
       "用紙のキーではない"},
      {std::string(press) + "perfector\n",
       press_is([](Press&) {}),
       {10},
       "キー=値"},
      // What a reason quotes is shown as characters, and cut short.
      {std::string(press) + "pe\x96" + "fector=1\n",
       press_is([](Press&) {}),
       {10},
       "「pe\uFFFD"
       "fector」"},
      {std::string(press) + "colours=" + std::string(4000, '7') + "\n",
       press_is([](Press&) {}),
       {10},
       "colours「77777777777777777777…」"},
      // Sections that cannot be read: skipped with their lines, named once.
      {"[press 良]\nmax=1x1\ngripper=1\n", only_good, {7}, "1 行目にもある"},
      {"[sheet 良]\nsize=1x1\n", only_good, {7}, "5 行目にもある"},
      {"[press ]\nmax=939x636\ngripper=10\n", only_good, {7}, "名前がない"},
      {"[press\tA\x01]\nmax=939x636\ngripper=10\n",
       only_good,
       {7},
       "使えない文字"},
      {"[sheet \xE8\x8F]\nsize=788x546\n", only_good, {7}, "使えない文字"},
      {"[press P] ; note\nmax=939x636\ngripper=10\n",
       only_good,
       {7},
       "「]」で終わって"},
      {"[rates]\nink=3\n", only_good, {7}, "[press 名前] でも"},
      {"[shop]\n[press P]\nmax=939x636\ngripper=10\n",
       [](const Shop& s) { return s.presses.size() == 2; },
       {7},
       "[sheet 名前] でもない"},
  };
  for (const Case& c : cases) {
    const ShopReading r = ReadShop(good + c.added);
    EXPECT_TRUE(c.holds(r.shop)) << c.added;
    EXPECT_EQ(Lines(r), c.lines) << c.added;
    // Damage further down must not touch an entry already read. With at() a missing press throws
    // instead of being read out of range.
    EXPECT_EQ(r.shop.presses.at(0), good_press) << c.added;
    // Some cases expect no problem, and then there is no first one to look at.
    if (!r.problems.empty()) {
      EXPECT_THAT(r.problems[0].reason, HasSubstr(c.reason)) << c.added;
    }
    for (const ShopProblem& p : r.problems) {
      // Reasons quote text from the file, which can hold broken UTF-8 or control characters, and
      // they are meant to be shown.
      EXPECT_TRUE(IsShowableName(p.reason)) << c.added;
      // The limit is in bytes. It fails if one of the values of 4,000 digits is quoted whole.
      EXPECT_LT(p.reason.size(), 300u) << c.added;
    }
  }
  // Lines before any section are named one by one.
  const ShopReading before = ReadShop("max=939x636\nstray\n" + good);
  EXPECT_EQ(Lines(before), (std::vector<int>{1, 2}));
  EXPECT_EQ(before.shop.presses.size(), 1u);
}

TEST(ShopFileTest, WrittenAndReadBack) {
  // The empty shop makes sure that a file without any section reads back without a problem.
  for (const Shop& shop : {Shop{}, Everything()}) {
    const std::string text = ShopText(shop);
    // Compares the problems as well as the shop: the writer must not produce a line the reader
    // complains about.
    EXPECT_EQ(ReadShop(text), (ShopReading{shop, {}}));
    // As an editor on Windows leaves it.
    std::string crlf = "\xEF\xBB\xBF";
    // Puts a carriage return before each line feed, after the byte-order mark the text was started
    // with.
    for (const char c : text)
      crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(ReadShop(crlf), (ShopReading{shop, {}}));
  }
  // Pins the written form itself, which reading back cannot do. A press without rates writes its
  // rate keys with empty values and charge_spares=true, and 125 tenths are written as 12.5.
  EXPECT_THAT(ShopText(Everything()),
              testing::AllOf(testing::StartsWith("; "),
                             HasSubstr("\n[press 菊全4色機]\nmax=939x636\n"
                                       "min=400x300\ngripper=10\n"),
                             HasSubstr("\ngripper=12.5\ntail=0\nleft=3000\n"
                                       "right=0.7\ncolours=8\n"
                                       "perfector=true\nplate=3000\n"
                                       "setup=5000\nsetup_sheets=1000\n"
                                       "per_thousand=1200\ncutting=800\n"
                                       "charge_spares=false\n"),
                             HasSubstr("\nperfector=false\nplate=\nsetup=\n"
                                       "setup_sheets=\nper_thousand=\n"
                                       "cutting=\ncharge_spares=true\n"),
                             HasSubstr("\n[sheet 四六半才]\nsize=788x546\n"
                                       "whole=1091x788\nper_whole=2\n"
                                       "basis=shiroku\ngrain=T\n")));
}

// Cut at every length, each entry whose last line is whole reads as it
// was, the entry the cut falls in may read otherwise or not at all, and
// every problem lies in that entry; nothing throws.
TEST(ShopFileTest, CutShortAtEveryLength) {
  const Shop shop = Everything();
  const std::string text = ShopText(shop);
  // Where each entry's section starts and its last line ends, in order.
  struct Span {
    // The offset of the section's "[".
    size_t start;
    // The offset of the line break before the next section, or the text's size for the last one. A
    // prefix of this length holds all of the entry's values.
    size_t end;
  };
  std::vector<Span> spans;
  // Looks for a bracket at the start of a line, so one inside a value would not count. The first
  // section is found as well because the written text opens with a comment line.
  for (size_t at = text.find("\n["); at != std::string::npos;
       at = text.find("\n[", at + 1)) {
    // Where one section starts, the one before it ends; until then its end is the end of the text.
    if (!spans.empty()) spans.back().end = at;
    spans.push_back({at + 1, text.size()});
  }
  // If the search missed a section or found one too many, the indexes below would compare the
  // wrong entries.
  ASSERT_EQ(spans.size(), shop.presses.size() + shop.sheets.size());
  const auto line_of = [&](size_t offset) {
    // One more than the line breaks before the offset, to match the reader's count from 1.
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + offset, '\n'));
  };
  // Runs from the empty text to the complete one, both included.
  for (size_t n = 0; n <= text.size(); ++n) {
    const ShopReading r = ReadShop(std::string_view(text).substr(0, n));
    // The entries whole in the prefix, and the one the cut falls in.
    size_t whole = 0;
    while (whole < spans.size() && spans[whole].end <= n) ++whole;
    const size_t read = r.shop.presses.size() + r.shop.sheets.size();
    // Entries complete in the prefix have to be there. Beyond them at most one more may appear,
    // the one being cut.
    EXPECT_GE(read, whole) << n;
    EXPECT_LE(read, std::min(whole + 1, spans.size())) << n;
    for (size_t i = 0; i < r.shop.presses.size(); ++i) {
      if (i < whole) {
        EXPECT_EQ(r.shop.presses[i], shop.presses[i]) << n;
      } else {
        // A cut entry may miss values but not part of its name: a section line without its closing
        // bracket is not read as a section.
        EXPECT_EQ(r.shop.presses[i].name, shop.presses[i].name) << n;
      }
    }
    for (size_t i = 0; i < r.shop.sheets.size(); ++i) {
      // The presses come first in the text, so the sheets' spans start after them. The number of
      // presses is the full shop's and not that of the part read.
      const size_t entry = shop.presses.size() + i;
      if (entry < whole) {
        EXPECT_EQ(r.shop.sheets[i], shop.sheets[i]) << n;
      } else {
        EXPECT_EQ(r.shop.sheets[i].name, shop.sheets[i].name) << n;
      }
    }
    if (whole == spans.size()) {
      // Once the last entry is complete the result must be that of the full text, with no
      // problems.
      EXPECT_EQ(r, (ShopReading{shop, {}})) << n;
    }
    for (const ShopProblem& p : r.problems) {
      // With all entries complete there may be no problem; this also keeps the index on the next
      // line in range.
      ASSERT_LT(whole, spans.size()) << n;
      // A lower bound is enough, because the cut entry is the last thing in the prefix.
      EXPECT_GE(p.line, line_of(spans[whole].start)) << n;
    }
  }
}

// Whatever bytes are read, what is written for them reads back the same,
// without a problem.
TEST(ShopFileTest, AnyBytesWrittenReadAgain) {
  // The fixed seed makes a failing round repeatable by its number, which is printed with the
  // failure.
  std::mt19937 random(11);
  // The characters that structure the file, digits and the letters of some of its words, so that
  // random text comes close to real lines more often than plain bytes would.
  const std::string alphabet = "[]=;#\r\n \txX.0123456789pressheetmaxgrip";
  const std::string example = kExample;
  // The rounds take turns: text from the alphabet, any bytes at all, and the example with changes,
  // 1,000 of each.
  for (int i = 0; i < 3000; ++i) {
    std::string bytes;
    if (i % 3 == 2) {
      // The example with a few bytes changed.
      bytes = example;
      for (int k = 0; k < 4; ++k) {
        // May hit the same place twice or overwrite one byte of a Japanese character, which leaves
        // broken UTF-8 in a file that is otherwise well formed.
        bytes[random() % bytes.size()] = alphabet[random() % alphabet.size()];
      }
    } else {
      // From 0 to 299 bytes, so the empty file can occur too.
      bytes.resize(random() % 300);
      for (char& c : bytes) {
        // Only rounds with a remainder of 0 or 1 get here: 1 takes any byte value, 0 a character
        // of the alphabet.
        c = i % 3 ? static_cast<char>(random())
                  : alphabet[random() % alphabet.size()];
      }
    }
    const ShopReading r = ReadShop(bytes);
    // The problems of the first reading do not matter here. Whatever entries it kept must be
    // written in a form that reads back equal and without a problem.
    EXPECT_EQ(ReadShop(ShopText(r.shop)), (ShopReading{r.shop, {}})) << i;
  }
}

TEST(ShopFileTest, ProblemTexts) {
  EXPECT_EQ(ShopProblemText({12, "理由"}), "12 行目: 理由");
  EXPECT_EQ(ShopProblemText({0, "理由"}), "理由");
}

// The press's margins go into the fields as the main window's fields hold
// them, and read as the very tenths the file gave.
TEST(PressMarginsTest, AsTheFieldsHoldThem) {
  const struct Case {
    int32_t tenths;
    const char* text;
  } cases[] = {{0, "0"}, {7, "0.7"}, {10, "1"}, {105, "10.5"}, {30000, "3000"}};
  for (const Case& c : cases) {
    EXPECT_EQ(MarginText(c.tenths), c.text) << c.text;
    // An exact comparison on purpose: the text must give the same number as the tenths divided by
    // 10, without a rounding difference.
    EXPECT_EQ(StrToFloat(c.text), c.tenths / 10.0) << c.text;
    Press p;
    p.gripper_tenths = c.tenths;
    // One tenth more than the gripper, so that the two margins being swapped would be noticed.
    p.tail_tenths = c.tenths + 1;
    const FieldTexts f = WithPressMargins(Fields("91", "55"), p);
    EXPECT_EQ(f.k, c.text);
    EXPECT_EQ(f.kj, MarginText(c.tenths + 1));
    // The press's side margins were left at their default of 10 tenths, which is written as "1"
    // without a decimal.
    EXPECT_EQ(f.left, "1");
    EXPECT_EQ(f.right, "1");
    // The 55 handed to Fields has to come through unchanged, since the press only brings margins.
    EXPECT_EQ(f.s_tate, "55");
    EXPECT_EQ(f.d_yoko, "3");
  }
}

TEST(ShopFilePathTest, BesideTheSettingsFileOrWhereConfigured) {
  // The cases expect a relative name to be placed in the folder that holds this path, and an
  // absolute one to be used as it stands.
  const fs::path data = fs::path("/home/u/.local/share/mironea") / "data";
  const struct Case {
    const char* configured;
    fs::path want;
  } cases[] = {
      {"", data.parent_path() / "shop.ini"},
      {"shop-b.ini", data.parent_path() / "shop-b.ini"},
      {"共有/shop.ini", data.parent_path() / fs::path(u8"共有/shop.ini")},
#ifdef _WIN32
      {"\\\\server\\share\\shop.ini", fs::path("\\\\server\\share\\shop.ini")},
#else
      {"/mnt/share/shop.ini", fs::path("/mnt/share/shop.ini")},
#endif
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShopFilePath(data, c.configured), c.want) << c.configured;
  }
}

class ShopDiskTest : public testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder's name, so tests of this class do not share one.
    dir_ =
        fs::temp_directory_path() /
        ("mironea-shop-" +
         std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "-" +
         testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended before TearDown may have left, since the test counts the files
    // in the folder.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ShopDiskTest, SavedWholeAndLoaded) {
  const fs::path file = dir_ / kShopFileName;
  // Filled on purpose with a shop and a problem, to show that loading replaces both even when
  // there is no file.
  ShopReading r{Everything(), {{1, "x"}}};
  EXPECT_EQ(LoadShop(r, file), std::nullopt);  // none: nothing to read
  EXPECT_EQ(r, ShopReading{});
  // A result that tests as false means the file was written; the failures at the end test as true.
  EXPECT_FALSE(SaveShop(Everything(), file));
  EXPECT_EQ(LoadShop(r, file), std::nullopt);
  EXPECT_EQ(r, (ShopReading{Everything(), {}}));
  // Only the shop file may be in the folder after saving, so nothing used for writing it may stay
  // behind.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  // A file larger than any shop's is one problem of the whole file.
  {
    // Appends to the valid file. The braces around it close the stream, so all bytes are written
    // before the file is loaded.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    // As many characters as the limit, on top of what is there, puts the file over it. They are
    // comment marks, so the size is the only thing to object to.
    out << std::string(kLargestShopFile, ';');
  }
  EXPECT_EQ(LoadShop(r, file), std::nullopt);
  // Nothing is kept, although the entries at the start of the file are whole.
  EXPECT_EQ(r.shop, Shop{});
  EXPECT_EQ(Lines(r), std::vector<int>{0});
  // A folder in its place is said and cannot be written.
  const fs::path folder = dir_ / "folder.ini";
  fs::create_directory(folder);
  // Unlike a missing file, which is simply an empty shop, a folder is an error and its text is
  // returned.
  EXPECT_EQ(LoadShop(r, folder), "同じ名前のフォルダがあります");
  EXPECT_TRUE(SaveShop(Everything(), folder));
  // The parent folder does not exist, and saving is expected to fail and not to create it.
  EXPECT_TRUE(SaveShop(Everything(), dir_ / "none" / kShopFileName));
}

}  // namespace
}  // namespace mironea
