// Tests of the plates and passes of each way of printing the two sides.
#include "core/sides.h"

#include <gtest/gtest.h>

#include <vector>

namespace mironea {
namespace {

using M = PrintMethod;

// Each row fixes the totals for one pairing of colours, method and press. For 3/3 打ち返し on a
// 2-colour press the larger side has 3 colours, so ⌈3/2⌉ = 2 sets of 2 and 1 plates, each passing
// twice: 3 plates and 4 passes.
TEST(SidesTest, PlatesAndPassesOfEveryMethod) {
  struct Case {
    const char* name;
    // Values above kMostSideColours are allowed here, as ComputePrinting clamps each side first:
    // {12, 9} counts as 8/8.
    SideColours colours;
    // With back 0 the method has no effect, so the 4/0 row on 2 colours expects 2 passes although
    // it names kTumble, which would double them for a two-sided sheet.
    M method;
    int32_t press_colours;
    int32_t plates, passes;
  } cases[] = {
      {"4/4 表裏別版 4色機", {4, 4}, M::kSheetwise, 4, 8, 2},
      {"4/4 打ち返し 4色機", {4, 4}, M::kTurn, 4, 4, 2},
      {"4/4 くわえ替え 4色機", {4, 4}, M::kTumble, 4, 4, 2},
      {"4/4 両面機 4色", {4, 4}, M::kPerfector, 4, 8, 1},
      {"4/1 表裏別版 4色機", {4, 1}, M::kSheetwise, 4, 5, 2},
      {"4/1 打ち返し 4色機", {4, 1}, M::kTurn, 4, 4, 2},
      {"1/4 くわえ替え 4色機", {1, 4}, M::kTumble, 4, 4, 2},
      {"4/1 両面機 4色", {4, 1}, M::kPerfector, 4, 5, 1},
      {"1/0 表裏別版 4色機", {1, 0}, M::kSheetwise, 4, 1, 1},
      {"1/0 打ち返し 4色機", {1, 0}, M::kTurn, 4, 1, 1},
      {"1/0 両面機 4色", {1, 0}, M::kPerfector, 4, 1, 1},
      {"2/2 表裏別版 4色機", {2, 2}, M::kSheetwise, 4, 4, 2},
      {"2/2 打ち返し 4色機", {2, 2}, M::kTurn, 4, 2, 2},
      {"2/2 両面機 4色", {2, 2}, M::kPerfector, 4, 4, 1},
      {"4/4 表裏別版 2色機", {4, 4}, M::kSheetwise, 2, 8, 4},
      {"4/4 打ち返し 2色機", {4, 4}, M::kTurn, 2, 4, 4},
      {"4/4 くわえ替え 2色機", {4, 4}, M::kTumble, 2, 4, 4},
      {"4/4 両面機 2色", {4, 4}, M::kPerfector, 2, 8, 2},
      {"4/1 表裏別版 2色機", {4, 1}, M::kSheetwise, 2, 5, 3},
      {"4/1 打ち返し 2色機", {4, 1}, M::kTurn, 2, 4, 4},
      {"4/1 両面機 2色", {4, 1}, M::kPerfector, 2, 5, 2},
      {"1/0 2色機", {1, 0}, M::kSheetwise, 2, 1, 1},
      {"4/0 2色機", {4, 0}, M::kTumble, 2, 4, 2},
      {"2/2 表裏別版 2色機", {2, 2}, M::kSheetwise, 2, 4, 2},
      {"2/2 打ち返し 2色機", {2, 2}, M::kTurn, 2, 2, 2},
      {"2/2 両面機 2色", {2, 2}, M::kPerfector, 2, 4, 1},
      {"3/3 打ち返し 2色機", {3, 3}, M::kTurn, 2, 3, 4},
      {"8/8 表裏別版 1色機", {8, 8}, M::kSheetwise, 1, 16, 16},
      {"0/0", {0, 0}, M::kSheetwise, 4, 0, 0},
      {"beyond 8 colours taken as 8", {12, 9}, M::kPerfector, 8, 16, 1},
  };
  // EXPECT checks don't stop the loop, so one run reports every failing row, and the streamed name
  // tells which it was.
  for (const Case& c : cases) {
    const Printing p = ComputePrinting(c.colours, c.method, c.press_colours);
    EXPECT_EQ(p.plates, c.plates) << c.name;
    EXPECT_EQ(p.passes, c.passes) << c.name;
    // The sets account for every plate and every pass, none empty, and
    // none holds more plates a side than the press prints at once.
    int32_t plates = 0, passes = 0;
    for (const PlateSet& s : p.sets) {
      // The larger side sets the number of perfector sets, so a set whose back has run out still
      // holds front plates: 4/1 at 2 colours gives 2+1, then 2+0.
      EXPECT_GT(s.plates, 0) << c.name;
      // A perfector set holds plates for both sides at once, hence twice the press colours: 8/8 on
      // 8 colours puts 16 plates in one set.
      EXPECT_LE(s.plates, c.press_colours * (c.method == M::kPerfector ? 2 : 1))
          << c.name;
      plates += s.plates;
      passes += s.passes;
    }
    // For 0/0 there are no sets, the loop above doesn't run and both sums stay 0, as the row
    // expects.
    EXPECT_EQ(plates, c.plates) << c.name;
    EXPECT_EQ(passes, c.passes) << c.name;
  }
}

// Totals alone can't show how plates are split between make-readies, so these rows pin the
// individual sets.
TEST(SidesTest, PlateSetsOfAPressOfFewerColours) {
  struct Case {
    const char* name;
    SideColours colours;
    M method;
    int32_t press_colours;
    // Each entry is {plates, passes}, in printing order: front sets come before back sets for
    // 表裏別版.
    std::vector<PlateSet> sets;
  } cases[] = {
      {"4/1 表裏別版 2色機: front twice, back once",
       {4, 1},
       M::kSheetwise,
       2,
       {{2, 1}, {2, 1}, {1, 1}}},
      {"3/3 打ち返し 2色機: each set printed on both sides",
       {3, 3},
       M::kTurn,
       2,
       {{2, 2}, {1, 2}}},
      {"4/1 両面機 2色: the back's colour in the first pass",
       {4, 1},
       M::kPerfector,
       2,
       {{3, 1}, {2, 1}}},
      {"1/1 表裏別版 4色機: a set a side",
       {1, 1},
       M::kSheetwise,
       4,
       {{1, 1}, {1, 1}}},
  };
  for (const Case& c : cases) {
    // Vector equality compares length and order as well as values, so the same sets in another
    // order would fail.
    EXPECT_EQ(ComputePrinting(c.colours, c.method, c.press_colours).sets,
              c.sets)
        << c.name;
  }
}

// One-sided colours are accepted before the method is looked at, which is why 打ち返し passes on 3-up
// with 4/0.
TEST(SidesTest, WhichMethodsApply) {
  struct Case {
    const char* name;
    M method;
    SideColours colours;
    // Zero needs its own row: it is even, so only the count > 0 condition turns it down.
    int64_t count;
    bool perfector;
    bool applies;
  } cases[] = {
      {"表裏別版 on any count", M::kSheetwise, {4, 4}, 3, false, true},
      {"打ち返し on 8-up", M::kTurn, {4, 4}, 8, false, true},
      {"打ち返し on 3-up", M::kTurn, {4, 4}, 3, false, false},
      {"くわえ替え on 3-up", M::kTumble, {4, 4}, 3, false, false},
      {"くわえ替え on 2-up", M::kTumble, {1, 1}, 2, false, true},
      {"打ち返し with nothing on the sheet", M::kTurn, {4, 4}, 0, false, false},
      {"両面機 on a perfector", M::kPerfector, {4, 4}, 3, true, true},
      {"両面機 on a press of one side", M::kPerfector, {4, 4}, 8, false, false},
      {"one side on 3-up whatever the method",
       M::kTurn,
       {4, 0},
       3,
       false,
       true},
      {"one side without a perfector", M::kPerfector, {4, 0}, 3, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MethodApplies(c.method, c.colours, c.count, c.perfector),
              c.applies)
        << c.name;
  }
}

// The key depends on the method alone, while the displayed name also depends on the colours: kTurn
// with 1/0 keeps "turn" but reads 片面.
TEST(SidesTest, NamesOfTheMethods) {
  struct Case {
    M method;
    SideColours colours;
    const char *key, *name, *colours_text, *sides;
  } cases[] = {
      {M::kSheetwise,
       {4, 4},
       "sheetwise",
       "表裏別版",
       "4/4",
       "色数 4/4・表裏別版"},
      {M::kTurn, {4, 1}, "turn", "打ち返し", "4/1", "色数 4/1・打ち返し"},
      {M::kTumble,
       {2, 2},
       "tumble",
       "くわえ替え",
       "2/2",
       "色数 2/2・くわえ替え"},
      {M::kPerfector, {1, 1}, "perfector", "両面機", "1/1", "色数 1/1・両面機"},
      {M::kTurn, {1, 0}, "turn", "片面", "1/0", "色数 1/0・片面"},
      {M::kTurn, {0, 0}, "turn", "片面", "0/0", ""},
  };
  for (const Case& c : cases) {
    // The expected text is a plain char pointer, but the other operand is a string_view or string,
    // so contents are compared, not addresses.
    EXPECT_EQ(MethodKey(c.method), c.key) << c.key;
    EXPECT_EQ(MethodName(c.method, c.colours), c.name) << c.key;
    EXPECT_EQ(ColoursText(c.colours), c.colours_text) << c.key;
    // SidesText is empty when the colours add up to 0, though ColoursText still gives "0/0" for
    // the same row.
    EXPECT_EQ(SidesText(c.colours, c.method), c.sides) << c.key;
  }
}

}  // namespace
}  // namespace mironea
