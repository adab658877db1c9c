// Tests of the paper grain of every catalogue sheet and of 順目 / 逆目.
#include "core/grain.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/catalogue.h"

namespace mironea {
namespace {

// The cuts whose long side comes from the whole sheet's short side, as the
// trade names them: their grain name is the whole sheet's flipped.
const std::set<int> kTurnedCuts = {1, 2, 4, 6,
                                   10};  // ２切 ３切 ８切 角６切 長１０切

TEST(GrainTest, OneSeriesByHand) {
  // 四六判 (1091 x 788) bought T目 and Y目, cut by cut.
  const std::vector<std::string> t = {"T目", "Y目", "Y目", "T目", "Y目",
                                      "T目", "Y目", "T目", "T目", "T目",
                                      "Y目", "T目", "T目"};
  const std::vector<std::string> y = {"Y目", "T目", "T目", "Y目", "T目",
                                      "Y目", "T目", "Y目", "Y目", "Y目",
                                      "T目", "Y目", "Y目"};
  for (int sai = 0; sai < kSaiCount; ++sai) {
    EXPECT_EQ(GrainName(sai, SheetGrain::kT), t[sai]) << sai_names[sai];
    EXPECT_EQ(GrainName(sai, SheetGrain::kY), y[sai]) << sai_names[sai];
    EXPECT_EQ(GrainName(sai, SheetGrain::kNone), "") << sai_names[sai];
  }
}

TEST(GrainTest, EverySheetFromItsSizes) {
  // Every series' cuts lie as the trade's list says, found from the sizes
  // alone; the name follows each sheet's own numbers.
  for (int i = 0; i < kSheetCount; ++i) {
    const SheetEntry& e = size_table[i];
    const std::string name =
        std::string(ban_names[e.ban]) + " " + std::string(sai_names[e.sai]);
    EXPECT_EQ(CutAcrossAlongWholeAcross(i),
              !kTurnedCuts.count(e.sai) || e.long_mm == e.short_mm)
        << name;
    for (const SheetGrain whole : {SheetGrain::kT, SheetGrain::kY}) {
      const bool fibres_across = (whole == SheetGrain::kT) !=
                                 static_cast<bool>(kTurnedCuts.count(e.sai));
      EXPECT_EQ(FibresAcross(i, whole), fibres_across) << name;
      const std::string expected = e.long_mm == e.short_mm ? "正方形"
                                   : fibres_across == (e.long_mm > e.short_mm)
                                       ? "T目"
                                       : "Y目";
      EXPECT_EQ(GrainName(i, whole), expected) << name;
    }
  }
  // Named by the numbers, never by the cut's name: AB判 角１２切 is 271 x 293
  // and lies as the whole sheet, so T目 whole sheets make it Y目.
  const int ab_kaku12 = FindSheet(9, 11);
  EXPECT_EQ(GrainName(ab_kaku12, SheetGrain::kT), "Y目");
  EXPECT_EQ(GrainName(FindSheet(4, 11), SheetGrain::kT), "正方形");
}

TEST(GrainTest, WithOrAgainstTheGrain) {
  struct Case {
    const char* name;
    int sheet;
    SheetGrain whole;
    ProductGrain product;
    GrainFit typed, turned;
  } cases[] = {
      // T目 全紙: the fibres across. 天地 runs down as typed.
      {"全紙 T目, 天地", 0, SheetGrain::kT, ProductGrain::kHeight,
       GrainFit::kAgainst, GrainFit::kWith},
      {"全紙 T目, 左右", 0, SheetGrain::kT, ProductGrain::kWidth,
       GrainFit::kWith, GrainFit::kAgainst},
      {"全紙 Y目, 天地", 0, SheetGrain::kY, ProductGrain::kHeight,
       GrainFit::kWith, GrainFit::kAgainst},
      {"２切 of T目, 天地", 1, SheetGrain::kT, ProductGrain::kHeight,
       GrainFit::kWith, GrainFit::kAgainst},
      {"２切 of Y目, 左右", 1, SheetGrain::kY, ProductGrain::kWidth,
       GrainFit::kWith, GrainFit::kAgainst},
      {"no sheet grain", 0, SheetGrain::kNone, ProductGrain::kHeight,
       GrainFit::kUnknown, GrainFit::kUnknown},
      {"no product grain", 0, SheetGrain::kT, ProductGrain::kNone,
       GrainFit::kUnknown, GrainFit::kUnknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitOf(c.sheet, c.whole, c.product, false), c.typed) << c.name;
    EXPECT_EQ(FitOf(c.sheet, c.whole, c.product, true), c.turned) << c.name;
  }
  // On every sheet, a square one too, exactly one orientation is 順目.
  for (int i = 0; i < kSheetCount; ++i) {
    for (const SheetGrain whole : {SheetGrain::kT, SheetGrain::kY}) {
      for (const ProductGrain p :
           {ProductGrain::kHeight, ProductGrain::kWidth}) {
        const GrainFit a = FitOf(i, whole, p, false);
        const GrainFit b = FitOf(i, whole, p, true);
        EXPECT_NE(a, GrainFit::kUnknown) << i;
        EXPECT_NE(a, b) << i;
      }
    }
  }
  EXPECT_EQ(GrainFitName(GrainFit::kWith), "順目");
  EXPECT_EQ(GrainFitName(GrainFit::kAgainst), "逆目");
  EXPECT_EQ(GrainFitName(GrainFit::kUnknown), "");
}

}  // namespace
}  // namespace mironea
