/*
 * Checks that registration entries are taken or refused just as the shop file's reader would treat
 * them. The tests start from shared constant entries, replace texts by key through With, run
 * CheckShopEntry and look at the refusals or at the Press or ShopSheet that comes out. One test
 * feeds random texts and sends each taken entry through ShopText and ReadShop, and the last looks
 * at the table's letters alone. With works on a copy, so no test changes the shared entries for
 * another.
 */
#include "core/shop_entry.h"

#include <gtest/gtest.h>

#include <random>

namespace mironea {
namespace {

// The entry of a kind with some of its texts replaced.
ShopEntry With(
    ShopEntry entry,
    std::initializer_list<std::pair<std::string_view, std::string>> texts) {
  const auto fields = ShopFields(entry.kind);
  // A key that the kind does not have changes nothing and is not reported, so a misspelt key would
  // leave the base text under test.
  for (const auto& [key, text] : texts) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].key == key) entry.texts[i] = text;
    }
  }
  return entry;
}

// The refusal of the field of a key.
std::string RefusalOf(const ShopEntryCheck& check, ShopKind kind,
                      std::string_view key) {
  const auto fields = ShopFields(kind);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].key == key) return check.refusals[i];
  }
  // Needed because the empty text returned below means "taken": a wrong key would otherwise pass
  // in cases that expect no refusal.
  ADD_FAILURE() << "no field " << key;
  return {};
}

// Fills just the two required fields a new press leaves empty, which makes it an entry the check
// takes.
const ShopEntry kPress = With(NewShopEntry(ShopKind::kPress, "菊半機"),
                              {{"max", "636x469"}, {"gripper", "10"}});
// A valid sheet with every size and count given. kSheetOne is copied from it, so it has to be
// defined first; objects of one source file are initialised in order of definition.
const ShopEntry kSheet =
    With(NewShopEntry(ShopKind::kSheet, "四六半才"),
         {{"size", "788x546"}, {"whole", "1091x788"}, {"per_whole", "2"}});
// The same with per_whole left to the file.
const ShopEntry kSheetOne = With(kSheet, {{"per_whole", ""}});

TEST(ShopEntryTest, AFieldRefusesWhatTheFileWouldNotTake) {
  struct Case {
    const ShopEntry* base;
    std::string_view key;
    std::string text;
    std::string refusal;  // empty: taken
  };
  // The cases for the whole sheet start from kSheetOne: with per_whole empty, a smaller whole
  // sheet cannot bring a second refusal on that field. The minimum of 470x400 shows that sides are
  // compared long with long and short with short, since 470 exceeds the maximum's short side of
  // 469.
  const Case cases[] = {
      {&kPress, "name", "", "名前を入れてください"},
      {&kPress, "name", " 菊半機", "前後の空白や制御文字は名前に使えません"},
      {&kPress, "name", "菊\t半", "前後の空白や制御文字は名前に使えません"},
      {&kPress, "name", "菊半機 2号", ""},
      {&kPress, "name", "菊半機;2", "「;」は使えません"},
      {&kPress, "max", "", "入れてください"},
      {&kPress, "max", "636", "長辺x短辺を 1〜3000 mm の整数で入れてください"},
      {&kPress, "max", "636x0",
       "長辺x短辺を 1〜3000 mm の整数で入れてください"},
      {&kPress, "max", "3001x469",
       "長辺x短辺を 1〜3000 mm の整数で入れてください"},
      {&kPress, "max", "636.5x469",
       "長辺x短辺を 1〜3000 mm の整数で入れてください"},
      {&kPress, "max", "3000x3000", ""},
      {&kPress, "max", "469 × 636", ""},
      {&kPress, "max", "636x469;", "「;」は使えません"},
      {&kPress, "min", "", ""},
      {&kPress, "min", "636x469", ""},
      {&kPress, "min", "637x300", "最大の用紙より大きくなっています"},
      {&kPress, "min", "600x470", "最大の用紙より大きくなっています"},
      {&kPress, "min", "470x400", ""},
      {&kPress, "gripper", "", "入れてください"},
      {&kPress, "gripper", "0", ""},
      {&kPress, "gripper", "10.5", ""},
      {&kPress, "gripper", "10.55",
       "0〜3000 mm の数（小数1桁まで）を入れてください"},
      {&kPress, "gripper", "-1",
       "0〜3000 mm の数（小数1桁まで）を入れてください"},
      {&kPress, "gripper", "3000.1",
       "0〜3000 mm の数（小数1桁まで）を入れてください"},
      {&kPress, "tail", "", ""},
      {&kPress, "right", "abc",
       "0〜3000 mm の数（小数1桁まで）を入れてください"},
      {&kPress, "colours", "0", "1〜99 の整数を入れてください"},
      {&kPress, "colours", "99", ""},
      {&kPress, "colours", "100", "1〜99 の整数を入れてください"},
      {&kPress, "perfector", "yes", "true か false です"},
      {&kPress, "plate", "0", ""},
      {&kPress, "plate", "3000", ""},
      {&kPress, "setup", "-5000", "0〜1000000000 の整数を入れてください"},
      {&kPress, "setup_sheets", "1000000000", ""},
      {&kPress, "setup_sheets", "1000000001",
       "0〜1000000000 の整数を入れてください"},
      {&kPress, "per_thousand", "0.82", "0〜1000000000 の整数を入れてください"},
      {&kPress, "cutting", "800;", "「;」は使えません"},
      {&kPress, "charge_spares", "no", "true か false です"},
      {&kSheet, "size", "", "入れてください"},
      {&kSheetOne, "whole", "", ""},
      {&kSheetOne, "whole", "788x546", ""},
      {&kSheetOne, "whole", "787x546", "寸法より小さくなっています"},
      {&kSheetOne, "whole", "546x788", ""},
      {&kSheet, "per_whole", "", ""},
      {&kSheet, "per_whole", "0", "1 以上の整数を入れてください"},
      {&kSheet, "per_whole", "3", "全紙の面積に入りません（多くて 2 枚）"},
      {&kSheet, "basis", "kiku", ""},
      {&kSheet, "basis", "菊判", "選べるもののどれかにしてください"},
      {&kSheet, "grain", "T", ""},
      {&kSheet, "grain", "t", "選べるもののどれかにしてください"},
  };
  for (const Case& c : cases) {
    const ShopEntry entry = With(*c.base, {{c.key, c.text}});
    // Neither of the other names occurs in a case, so a name is judged by its own text alone.
    const ShopEntryCheck check = CheckShopEntry(entry, {"菊全機", "A"});
    EXPECT_EQ(RefusalOf(check, entry.kind, c.key), c.refusal)
        << c.key << "=" << c.text;
    // Only the field typed into is refused, and only a wholly taken entry
    // is one.
    int refused = 0;
    // Adds 1 for each field with a reason, so a refusal that lands on another field as well is
    // noticed.
    for (const std::string& r : check.refusals) refused += !r.empty();
    EXPECT_EQ(refused, c.refusal.empty() ? 0 : 1) << c.key << "=" << c.text;
    EXPECT_EQ(check.ok(), c.refusal.empty()) << c.key << "=" << c.text;
  }
}

TEST(ShopEntryTest, ANameTakenByAnotherEntryIsRefused) {
  // The list holds the entry's own name, which stands for a second entry with the same one.
  const ShopEntryCheck check = CheckShopEntry(kPress, {"菊全機", "菊半機"});
  EXPECT_EQ(RefusalOf(check, ShopKind::kPress, "name"),
            "「菊半機」という名前はもうあります");
  EXPECT_FALSE(check.ok());
}

TEST(ShopEntryTest, ANewEntryAsksForItsRequiredFieldsOnly) {
  for (const ShopKind kind : {ShopKind::kPress, ShopKind::kSheet}) {
    const ShopEntryCheck check = CheckShopEntry(NewShopEntry(kind, "新"), {});
    const auto fields = ShopFields(kind);
    for (size_t i = 0; i < fields.size(); ++i) {
      // The name is required too but was given as "新". That leaves the maximum and the gripper for
      // a press and the size for a sheet.
      const bool asked =
          fields[i].required && fields[i].type != ShopFieldType::kName;
      EXPECT_EQ(check.refusals[i], asked ? "入れてください" : "")
          << fields[i].key;
    }
  }
}

TEST(ShopEntryTest, ATakenEntryIsTheFilesEntry) {
  const ShopEntryCheck press =
      CheckShopEntry(With(kPress, {{"min", "400x300"},
                                   {"tail", "5.5"},
                                   {"colours", "2"},
                                   {"perfector", "true"},
                                   {"setup", "5000"},
                                   {"per_thousand", "1200"},
                                   {"charge_spares", "false"}}),
                     {});
  ASSERT_TRUE(press.press);
  // The four numbers after the minimum are the gripper, tail, left and right margins in tenths of
  // a mm: "5.5" becomes 55, and the sides not typed keep their default of 10. The rates not typed
  // become 0 because others were given.
  EXPECT_EQ(*press.press, (Press{"菊半機",
                                 {636, 469},
                                 SheetSize{400, 300},
                                 100,
                                 55,
                                 10,
                                 10,
                                 2,
                                 true,
                                 PressRates{0, 5000, 0, 1200, 0, false}}));
  // Without a rate the press has none, whatever charge_spares says.
  const ShopEntryCheck unpriced =
      CheckShopEntry(With(kPress, {{"charge_spares", "false"}}), {});
  // Stops the test here, since the next line dereferences the press.
  ASSERT_TRUE(unpriced.press);
  EXPECT_FALSE(unpriced.press->rates);
  const ShopEntryCheck sheet =
      CheckShopEntry(With(kSheet, {{"basis", "shiroku"}, {"grain", "T"}}), {});
  ASSERT_TRUE(sheet.sheet);
  // Compares every member, so the choices must have come back as enum values and not just as
  // accepted texts.
  EXPECT_EQ(*sheet.sheet, (ShopSheet{"四六半才",
                                     {788, 546},
                                     {1091, 788},
                                     2,
                                     Basis::kShiroku,
                                     SheetGrain::kT}));
  // And its texts are the entry's own again.
  EXPECT_EQ(CheckShopEntry(EntryOf(*press.press), {}).press, press.press);
  // EntryOf finds the basis text by the enum's number, so a wrong order of the choices would show
  // here.
  EXPECT_EQ(CheckShopEntry(EntryOf(*sheet.sheet), {}).sheet, sheet.sheet);
}

// Whatever the texts, an entry the check takes is written and read back
// whole by the file.
TEST(ShopEntryTest, EveryTakenEntryReadsBackFromTheFile) {
  // A fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(7);
  // Joined pieces can form valid values, such as "636", "x", "10" for a size, as well as
  // characters with a meaning in the file, such as ";" and "]".
  const std::string_view pieces[] = {
      "",  "0", "1",    "9", "10", "636", "3000",      "3001", "x",
      "X", "×", " ",    ".", ".5", "-",   ";",         "true", "false",
      "T", "Y", "kiku", "a", "]",  "名",  "1000000000"};
  int taken = 0;
  for (int round = 0; round < 4000; ++round) {
    for (const ShopEntry* base : {&kPress, &kSheet}) {
      ShopEntry entry = *base;
      for (std::string& text : entry.texts) {
        // Only about one text in three is replaced. With all of them random, hardly an entry would
        // be taken and the part below would seldom run.
        if (random() % 3 != 0) continue;
        text.clear();
        // Joins 0 to 3 pieces; none at all leaves the text empty, which tries the defaults.
        for (int n = random() % 4; n > 0; --n) {
          text += pieces[random() % std::size(pieces)];
        }
      }
      const ShopEntryCheck check = CheckShopEntry(entry, {});
      if (!check.ok()) continue;
      // Counted out of 8,000 tries, so that a check that refuses nearly everything cannot pass by
      // skipping the comparisons.
      ++taken;
      Shop shop;
      if (check.press) shop.presses = {*check.press};
      if (check.sheet) shop.sheets = {*check.sheet};
      // Goes through ShopText, so the writer is tested too and not just the text CheckShopEntry
      // builds for itself.
      const ShopReading back = ReadShop(ShopText(shop));
      EXPECT_TRUE(back.problems.empty());
      EXPECT_EQ(back.shop, shop);
    }
  }
  // The texts are varied enough that many entries are taken and many not.
  EXPECT_GT(taken, 400);
}

}  // namespace
}  // namespace mironea

namespace mironea {
namespace {

// Alt and a field's letter go to that field: no two fields of a tab share
// one, and none is the dialog's own (the tabs' P and S, 追加's A, 削除's D).
TEST(ShopEntryTest, EachFieldHasALetterOfItsOwn) {
  for (const ShopKind kind : {ShopKind::kPress, ShopKind::kSheet}) {
    // Starts again for each kind, because only one tab's letters have to differ: both tables use N
    // for the name.
    std::string taken = "PSAD";
    for (const ShopField& f : ShopFields(kind)) {
      EXPECT_EQ(taken.find(f.mnemonic), std::string::npos)
          << f.key << " takes " << f.mnemonic;
      // Added after the look-up, so each letter is compared with the dialog's own and with the
      // fields before it.
      taken += f.mnemonic;
    }
  }
}

}  // namespace
}  // namespace mironea
