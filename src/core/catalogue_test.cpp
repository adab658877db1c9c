// Tests of the sheet catalogue: names, sizes, reductions and lookups.
#include "core/catalogue.h"

#include <gtest/gtest.h>

#include <limits>

namespace mironea {
namespace {

// Checks the catalogue against expectations written out here: some of the names, all 130 rows
// recomputed from ten whole-sheet sizes and thirteen division rules, lookups by series and cut,
// and the clamped reduction arithmetic. The tests share no changing state and can run in any
// order. They read the constant tables directly, or go through FindSheet and EffectiveSheetSize.
TEST(CatalogueTest, NamesAreTheCatalogueTexts) {
  EXPECT_EQ(ban_names[0], "四六判");
  EXPECT_EQ(ban_names[1], "Ｂ判");  // full-width B
  EXPECT_EQ(ban_names[4], "ハトロン判");
  EXPECT_EQ(ban_names[6], "関西Ｋ判");
  EXPECT_EQ(ban_names[9], "AB判");  // half-width A and B
  EXPECT_EQ(sai_names[0], "全紙");
  EXPECT_EQ(sai_names[5], "長３切");
  EXPECT_EQ(sai_names[10], "長１０切");  // full-width digits
  EXPECT_EQ(sai_names[12], "長１２切");
}

// Every stored size is a side of the series' whole sheet divided by the
// cut's divisor, remainder dropped; which side goes first is fixed per cut.
TEST(CatalogueTest, EveryRowFollowsFromTheWholeSheet) {
  struct Rule {
    bool long_from_l;
    int long_div;
    bool short_from_l;
    int short_div;
  };
  // One rule per cut, in cut order. Row 57 is series 4 (1200 by 900) and cut 5: {true, 1, false,
  // 3} gives 1200 / 1 = 1200 across and 900 / 3 = 300 down.
  const Rule rules[13] = {
      {true, 1, false, 1}, {false, 1, true, 2}, {false, 1, true, 3},
      {true, 2, false, 2}, {false, 2, true, 4}, {true, 1, false, 3},
      {false, 2, true, 3}, {true, 2, false, 3}, {true, 2, false, 4},
      {true, 3, false, 3}, {false, 2, true, 5}, {true, 4, false, 3},
      {true, 3, false, 4},
  };
  const int whole[10][2] = {{1091, 788}, {1085, 765}, {939, 636}, {880, 625},
                            {1200, 900}, {940, 640},  {950, 650}, {1100, 800},
                            {1000, 730}, {1085, 880}};
  for (int r = 0; r < kSheetCount; ++r) {
    const int b = r / 13, c = r % 13;
    const int l = whole[b][0], s = whole[b][1];
    const Rule& u = rules[c];
    EXPECT_EQ(size_table[r].ban, b) << "row " << r;
    EXPECT_EQ(size_table[r].sai, c) << "row " << r;
    EXPECT_EQ(size_table[r].long_mm, (u.long_from_l ? l : s) / u.long_div)
        << "row " << r;
    EXPECT_EQ(size_table[r].short_mm, (u.short_from_l ? l : s) / u.short_div)
        << "row " << r;
  }
}

TEST(CatalogueTest, FindSheet) {
  // The row at 9, 11 is 271 by 293, so long_mm may be the smaller side.
  struct Case {
    int ban, sai, row, long_mm, short_mm;
  } cases[] = {
      {0, 0, 0, 1091, 788},   {9, 12, 129, 361, 220}, {4, 5, 57, 1200, 300},
      {9, 11, 128, 271, 293}, {4, 11, 63, 300, 300},  {3, 8, 47, 440, 156},
  };
  for (const auto& c : cases) {
    const int row = FindSheet(c.ban, c.sai);
    EXPECT_EQ(row, c.row) << c.ban << "," << c.sai;
    EXPECT_EQ(size_table[row].long_mm, c.long_mm) << c.row;
    EXPECT_EQ(size_table[row].short_mm, c.short_mm) << c.row;
  }
  // Cut 13 must be refused by a range check or a real match: the bare formula ban * 13 + sai would
  // turn 0, 13 into row 13, which belongs to series 1.
  EXPECT_EQ(FindSheet(-1, 0), -1);
  EXPECT_EQ(FindSheet(0, 13), -1);
  EXPECT_EQ(FindSheet(10, 0), -1);
}

TEST(CatalogueTest, EffectiveSheetSize) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // Only the kMin case clamps: 1091 + 2147483648 is above kMax. With kMax the result is 1091 -
  // 2147483647 = -2147482556, which still fits and is expected as it is.
  struct Case {
    const char* name;
    int sheet;
    int32_t adj_long, adj_short, want_long, want_short;
  } cases[] = {
      {"no reduction", 0, 0, 0, 1091, 788},
      {"10 and 10", 0, 10, 10, 1081, 778},
      {"smallest offered", 47, 10, 10, 430, 146},
      {"negative reduction grows", 0, -9, -2, 1100, 790},
      {"damaged: huge reduction", 0, kMax, kMax, 1091 - kMax, 788 - kMax},
      {"damaged: would overflow up", 0, kMin, kMin, kMax, kMax},
  };
  for (const auto& c : cases) {
    const SheetSize s = EffectiveSheetSize(c.sheet, c.adj_long, c.adj_short);
    EXPECT_EQ(s.long_mm, c.want_long) << c.name;
    EXPECT_EQ(s.short_mm, c.want_short) << c.name;
  }
}

}  // namespace
}  // namespace mironea
