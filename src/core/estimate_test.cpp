// Tests of a job's prices: the press's set-up and run charges on either
// side of the set-up's impressions, the plates, cutting, spares, 単価 and
// the bound of 64 bits.
#include "core/estimate.h"

#include <gtest/gtest.h>

#include <limits>

namespace mironea {
namespace {

using M = PrintMethod;
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// The rates of the example in shop.ini's comment.
constexpr PressRates kShopRates{3000, 5000, 1000, 1200, 800, true};

RunFigures FiguresOf(const RunInput& run, int64_t count) {
  return *ComputeRunOfPieces(run, count, 1);
}

TEST(EstimateTest, PricesOfTheRun) {
  struct Case {
    const char* name;
    SideColours colours;
    M method;
    int32_t press_colours;
    PressRates rates;
    RunInput run;
    int64_t count;
    std::optional<int64_t> paper;
    Prices prices;
  } cases[] = {
      // The public estimate: both sides 1 colour, 25,000 sheets at 0.82 円
      // an impression a side.
      {"1/1 表裏別版, 25,000 通し × 820 円/1,000",
       {1, 1},
       M::kSheetwise,
       4,
       {0, 0, 0, 820, 0, true},
       {25'000, 0, 0},
       1,
       {},
       {0, 41'000, 0, {}, 41'000, 164}},
      // 台計算: within the set-up's impressions only the set-up is charged,
      // 4 colours x 5,000.
      {"4/0 800 通し: 台計算",
       {4, 0},
       M::kSheetwise,
       4,
       kShopRates,
       {800, 0, 0},
       1,
       {},
       {12'000, 20'000, 800, {}, 32'800, 4100}},
      {"4/0 1,000 通し: 台計算 at the threshold",
       {4, 0},
       M::kSheetwise,
       4,
       kShopRates,
       {1000, 0, 0},
       1,
       {},
       {12'000, 20'000, 800, {}, 32'800, 3280}},
      // 通し計算: 1 impression beyond is a whole 1,000; 2,500 beyond are
      // three: 4 x (5,000 + 3 x 1,200).
      {"4/0 1,001 通し: one 1,000 beyond",
       {4, 0},
       M::kSheetwise,
       4,
       kShopRates,
       {1001, 0, 0},
       1,
       {},
       {12'000, 24'800, 1600, {}, 38'400, 3837}},
      {"4/0 3,500 通し: three 1,000s beyond",
       {4, 0},
       M::kSheetwise,
       4,
       kShopRates,
       {3500, 0, 0},
       1,
       {},
       {12'000, 34'400, 3200, {}, 49'600, 1418}},
      // The A4 flyer 4/4, 10,000 部 8-up: 1,250 sheets. 表裏別版 makes two
      // sets of 4, each 1,250 impressions (one 1,000 beyond):
      // 2 x 4 x 6,200; 打ち返し one set of 4 printed twice, 2,500
      // impressions (two beyond): 4 x 7,400.
      {"flyer 表裏別版",
       {4, 4},
       M::kSheetwise,
       4,
       kShopRates,
       {10'000, 0, 0},
       8,
       {},
       {24'000, 49'600, 1600, {}, 75'200, 752}},
      {"flyer 打ち返し",
       {4, 4},
       M::kTurn,
       4,
       kShopRates,
       {10'000, 0, 0},
       8,
       {},
       {12'000, 29'600, 1600, {}, 43'200, 432}},
      {"flyer 両面機: one set of 8, 1,250 impressions",
       {4, 4},
       M::kPerfector,
       4,
       kShopRates,
       {10'000, 0, 0},
       8,
       {},
       {24'000, 49'600, 1600, {}, 75'200, 752}},
      // A 2-colour press prints the 4/0 in two sets of 2, each 1,250.
      {"4/0 on a 2-colour press",
       {4, 0},
       M::kSheetwise,
       2,
       kShopRates,
       {10'000, 0, 0},
       8,
       {},
       {12'000, 24'800, 1600, {}, 38'400, 384}},
      // Spares: 3 % and 10 sheets make 1,250 + 38 + 10 = 1,298 press
      // sheets; charged, they pass the 1,250 the set-up covers.
      {"spares charged",
       {4, 0},
       M::kSheetwise,
       4,
       {0, 5000, 1250, 1200, 800, true},
       {10'000, 30, 10},
       8,
       {},
       {0, 24'800, 1600, {}, 26'400, 264}},
      {"spares not charged: cut all the same",
       {4, 0},
       M::kSheetwise,
       4,
       {0, 5000, 1250, 1200, 800, false},
       {10'000, 30, 10},
       8,
       {},
       {0, 20'000, 1600, {}, 21'600, 216}},
      // The paper is added to 合計; 単価 rounds up: 43,201 / 10,000 is
      // 4.3201, written 4.33.
      {"paper in 合計, 単価 rounded up",
       {4, 4},
       M::kTurn,
       4,
       kShopRates,
       {10'000, 0, 0},
       8,
       1,
       {12'000, 29'600, 1600, 1, 43'201, 433}},
      {"no rates at all",
       {4, 4},
       M::kSheetwise,
       4,
       {},
       {10'000, 0, 0},
       8,
       {},
       {0, 0, 0, {}, 0, 0}},
  };
  for (const Case& c : cases) {
    const Printing printing =
        ComputePrinting(c.colours, c.method, c.press_colours);
    EXPECT_EQ(ComputePrices(printing, c.rates, c.run, FiguresOf(c.run, c.count),
                            c.count, c.paper),
              c.prices)
        << c.name;
  }
}

TEST(EstimateTest, TheFlyersPlatesAndSheets) {
  // A4 4/4, 10,000 部, 8 on a 菊判 全紙 (sai 0).
  const RunInput run{10'000, 0, 0};
  const auto figures = ComputeRun(run, 8, 0);
  ASSERT_TRUE(figures);
  EXPECT_EQ(figures->press_sheets, 1250);
  EXPECT_EQ(ChargedSheets(run, *figures, 8, {}), 1250);
  EXPECT_EQ(ComputePrinting({4, 4}, M::kSheetwise, 4).plates, 8);
  EXPECT_EQ(ComputePrinting({4, 4}, M::kTurn, 4).plates, 4);
  // With spares the press charges for, or not.
  const RunInput spared{10'000, 30, 10};
  const auto more = ComputeRun(spared, 8, 0);
  PressRates no_spares;
  no_spares.charge_spares = false;
  EXPECT_EQ(ChargedSheets(spared, *more, 8, {}), 1298);
  EXPECT_EQ(ChargedSheets(spared, *more, 8, no_spares), 1250);
}

TEST(EstimateTest, FiguresBeyond64BitsAreRefused) {
  const PressRates most{kMostRate, kMostRate, 0, kMostRate, kMostRate, true};
  struct Case {
    const char* name;
    RunInput run;
    std::optional<int64_t> paper;
    bool refused;
  } cases[] = {
      // 10^12 sheets: each of 16 sets charges 10^9 x 10^9 yen beyond its
      // set-up, 1.6 x 10^19 in all.
      {"a huge run", {1'000'000'000'000, 0, 0}, {}, true},
      {"the largest run", {kMax, 0, 0}, {}, true},
      {"paper at the bound", {1, 0, 0}, kMax, true},
      {"a large run that fits", {1'000'000, 0, 0}, {}, false},
      // 合計 fits, but not in hundredths of a yen a copy.
      {"単価 beyond", {1, 0, 0}, kMax / 2, true},
      {"paper that fits", {1, 0, 0}, kMax / 200, false},
  };
  for (const Case& c : cases) {
    const Printing printing = ComputePrinting({8, 8}, M::kSheetwise, 1);
    const RunFigures figures = FiguresOf(c.run, 1);
    if (c.refused) {
      EXPECT_THROW(ComputePrices(printing, most, c.run, figures, 1, c.paper),
                   EPriceTooLarge)
          << c.name;
    } else {
      EXPECT_NO_THROW(ComputePrices(printing, most, c.run, figures, 1, c.paper))
          << c.name;
    }
  }
  EXPECT_STREQ(EPriceTooLarge().what(),
               "部数・料金が大きすぎて見積金額を計算できません");
}

TEST(EstimateTest, UnitPriceText) {
  struct Case {
    int64_t hundredths;
    const char* text;
  } cases[] = {{0, "0.00"},
               {5, "0.05"},
               {410, "4.10"},
               {123'456, "1,234.56"},
               {kMax, "92,233,720,368,547,758.07"}};
  for (const Case& c : cases) {
    EXPECT_EQ(UnitPriceText(c.hundredths), c.text) << c.hundredths;
  }
}

}  // namespace
}  // namespace mironea
