// The comparison's printing and prices: the plates and passes of every
// row by the way the back is printed, the prices from the press's rates,
// their columns and the table's order by 合計.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "core/comparison.h"
#include "core/comparison_table.h"
#include "core/test_fields.h"

namespace mironea {
namespace {

constexpr int kKiku = 2;

// A 4-colour press of one side with the rates of shop.ini's comment.
Press RatedPress() {
  Press p;
  p.name = "菊全4色機";
  p.max = {1091, 788};
  p.gripper_tenths = 150;
  p.rates = PressRates{3000, 5000, 1000, 1200, 800, true};
  return p;
}

// The A4 flyer with bleeds on every catalogue sheet.
std::vector<ComparisonRow> Flyer() {
  return CompareSheets(Fields("210", "297"), false, {}, std::nullopt);
}

// The index of the row of 菊判 全紙 that holds the flyer 8-up.
size_t KikuEightUp(const std::vector<ComparisonRow>& rows) {
  const auto it = std::find_if(rows.begin(), rows.end(), [](auto& r) {
    return r.ban == kKiku && r.sai == 0 && r.count() == 8;
  });
  EXPECT_NE(it, rows.end());
  return static_cast<size_t>(it - rows.begin());
}

std::string Cell(const ComparisonRow& r, Column c) {
  return RowCells(r)[static_cast<size_t>(c)];
}

// The flyer 4/4, 10,000 部, 8 on a 菊判 全紙: 1,250 sheets. 表裏別版 takes 8
// plates, two sets of 4 each 1,250 impressions (one 1,000 beyond the
// set-up's): 24,000 + 2 x 4 x 6,200 + 2 x 800 = 75,200 円. 打ち返し takes
// 4, one set printed on both sides, 2,500 impressions (two 1,000s
// beyond): 12,000 + 4 x 7,400 + 1,600 = 43,200 円.
TEST(PrintingComparisonTest, TheFlyerByEachWayOfPrintingTheBack) {
  struct Case {
    const char* name;
    PrintMethod method;
    int32_t plates, passes;
    const char *printing, *total, *unit, *tip;
  } cases[] = {
      {"表裏別版", PrintMethod::kSheetwise, 8, 2, "49,600", "75,200", "7.52",
       "通し回数 2・刷版代 24,000 円・断裁代 1,600 円"},
      {"打ち返し", PrintMethod::kTurn, 4, 2, "29,600", "43,200", "4.32",
       "通し回数 2・刷版代 12,000 円・断裁代 1,600 円"},
      {"くわえ替え", PrintMethod::kTumble, 4, 2, "29,600", "43,200", "4.32",
       "通し回数 2・刷版代 12,000 円・断裁代 1,600 円"},
  };
  for (const Case& c : cases) {
    auto rows = Flyer();
    const size_t i = KikuEightUp(rows);
    SetRunFigures(rows, {10'000, 0, 0}, false, {},
                  MakePrintJob({4, 4}, c.method, RatedPress()));
    const ComparisonRow& r = rows[i];
    ASSERT_TRUE(r.run && r.printing && r.prices) << c.name;
    EXPECT_EQ(r.run->press_sheets, 1250) << c.name;
    EXPECT_EQ(r.printing->plates, c.plates) << c.name;
    EXPECT_EQ(r.printing->passes, c.passes) << c.name;
    EXPECT_EQ(Cell(r, Column::kPlates), std::to_string(c.plates)) << c.name;
    EXPECT_EQ(Cell(r, Column::kPrinting), c.printing) << c.name;
    EXPECT_EQ(Cell(r, Column::kTotal), c.total) << c.name;
    EXPECT_EQ(Cell(r, Column::kUnitPrice), c.unit) << c.name;
    EXPECT_EQ(PrintingTip(r), c.tip) << c.name;
  }
}

// The method's rule on each row: 打ち返し and くわえ替え only on an even
// count, 両面機 only on a perfector; a row it does not apply to has no
// printing and no prices, but keeps its run.
TEST(PrintingComparisonTest, RowsAMethodDoesNotApplyTo) {
  auto rows = Flyer();
  Press perfector = RatedPress();
  perfector.perfector = true;
  struct Case {
    const char* name;
    PrintMethod method;
    Press press;
    bool on_even, on_odd;
  } cases[] = {
      {"表裏別版", PrintMethod::kSheetwise, RatedPress(), true, true},
      {"打ち返し", PrintMethod::kTurn, RatedPress(), true, false},
      {"くわえ替え", PrintMethod::kTumble, RatedPress(), true, false},
      {"両面機 on a press of one side", PrintMethod::kPerfector, RatedPress(),
       false, false},
      {"両面機 on a perfector", PrintMethod::kPerfector, perfector, true, true},
  };
  const auto odd = std::find_if(rows.begin(), rows.end(),
                                [](auto& r) { return r.count() % 2 == 1; });
  ASSERT_NE(odd, rows.end());
  const size_t odd_at = static_cast<size_t>(odd - rows.begin());
  const size_t even_at = KikuEightUp(rows);
  for (const Case& c : cases) {
    SetRunFigures(rows, {10'000, 0, 0}, false, {},
                  MakePrintJob({4, 4}, c.method, c.press));
    for (const auto& [at, applies] :
         {std::pair{even_at, c.on_even}, std::pair{odd_at, c.on_odd}}) {
      EXPECT_EQ(rows[at].printing.has_value(), applies)
          << c.name << " " << rows[at].count();
      EXPECT_EQ(rows[at].prices.has_value(), applies) << c.name;
      EXPECT_TRUE(rows[at].run) << c.name;
    }
  }
  // One side: every method prints it.
  SetRunFigures(rows, {10'000, 0, 0}, false, {},
                MakePrintJob({4, 0}, PrintMethod::kTurn, RatedPress()));
  EXPECT_TRUE(rows[odd_at].printing);
}

// Without rates, or without a run, only the plates show; without colours
// nothing does.
TEST(PrintingComparisonTest, CountsWithoutRatesOrRun) {
  auto rows = Flyer();
  const size_t i = KikuEightUp(rows);
  Press unrated = RatedPress();
  unrated.rates.reset();
  struct Case {
    const char* name;
    RunInput run;
    SideColours colours;
    std::optional<Press> press;
    bool printing, prices;
  } cases[] = {
      {"rated", {10'000, 0, 0}, {4, 4}, RatedPress(), true, true},
      {"a press without rates", {10'000, 0, 0}, {4, 4}, unrated, true, false},
      {"no press", {10'000, 0, 0}, {4, 4}, std::nullopt, true, false},
      {"no run", {}, {4, 4}, RatedPress(), true, false},
      {"no colours", {10'000, 0, 0}, {0, 0}, RatedPress(), false, false},
  };
  for (const Case& c : cases) {
    SetRunFigures(rows, c.run, false, {},
                  MakePrintJob(c.colours, PrintMethod::kSheetwise, c.press));
    EXPECT_EQ(rows[i].printing.has_value(), c.printing) << c.name;
    EXPECT_EQ(rows[i].prices.has_value(), c.prices) << c.name;
    EXPECT_EQ(Cell(rows[i], Column::kPlates), c.printing ? "8" : "") << c.name;
    EXPECT_EQ(Cell(rows[i], Column::kTotal).empty(), !c.prices) << c.name;
  }
}

// 用紙代 joins 合計: 1,250 菊判 全紙 of 0.597204 m² at 100 g/m² weigh
// 74.6505 kg, at 250 円/kg 18,663 円; 43,200 + 18,663 is 61,863 円, 6.1863
// 円 a copy, written 6.19.
TEST(PrintingComparisonTest, ThePaperInTheTotal) {
  auto rows = Flyer();
  const size_t i = KikuEightUp(rows);
  SetRunFigures(rows, {10'000, 0, 0}, false, {1000, WeightUnit::kGsm, 2500},
                MakePrintJob({4, 4}, PrintMethod::kTurn, RatedPress()));
  EXPECT_EQ(Cell(rows[i], Column::kPrice), "18,663");
  EXPECT_EQ(Cell(rows[i], Column::kTotal), "61,863");
  EXPECT_EQ(Cell(rows[i], Column::kUnitPrice), "6.19");
}

// With a run and rates the table starts by 合計, the least first, and the
// rows without prices last.
TEST(PrintingComparisonTest, SortedByTotal) {
  EXPECT_EQ(DefaultSortOrder(true, true), (SortOrder{Column::kTotal, true}));
  EXPECT_EQ(DefaultSortOrder(true, false), (SortOrder{Column::kArea, true}));
  EXPECT_EQ(DefaultSortOrder(false, true), (SortOrder{Column::kUsage, false}));
  auto rows = Flyer();
  SetRunFigures(rows, {10'000, 0, 0}, false, {},
                MakePrintJob({4, 4}, PrintMethod::kTurn, RatedPress()));
  SortRows(rows, DefaultSortOrder(true, true));
  bool priced = true;
  for (size_t k = 1; k < rows.size(); ++k) {
    if (!rows[k].prices) {
      priced = false;
      continue;
    }
    ASSERT_TRUE(priced) << "a priced row after one without prices, " << k;
    EXPECT_LE(rows[k - 1].prices->total_yen, rows[k].prices->total_yen) << k;
  }
  // Some rows are odd and have no 打ち返し.
  EXPECT_FALSE(priced);
  EXPECT_TRUE(rows.front().prices);
}

// Prices beyond 64 bits are said, and no row keeps one; the plates, the
// run and the paper stay. 10^12 copies one to a sheet cost 16 x 10^9 yen
// for each 1,000 impressions, 1.6 x 10^19 yen, while their paper's area
// still fits.
TEST(PrintingComparisonTest, PricesTooLarge) {
  auto rows = Flyer();
  Press dear = RatedPress();
  dear.rates = PressRates{kMostRate, kMostRate, 0, kMostRate, kMostRate, true};
  EXPECT_THROW(
      SetRunFigures(rows, {1'000'000'000'000, 0, 0}, false, {},
                    MakePrintJob({8, 8}, PrintMethod::kSheetwise, dear)),
      EPriceTooLarge);
  const size_t i = KikuEightUp(rows);
  EXPECT_TRUE(rows[i].printing);
  EXPECT_TRUE(rows[i].run);
  EXPECT_TRUE(rows[i].paper);
  for (const ComparisonRow& r : rows) EXPECT_FALSE(r.prices) << r.order();
}

// Rows laid out for 打ち返し and くわえ替え: every count even, so the method
// applies to every row that fits; the card's 11 x 12 on 四六判 全紙 becomes
// 10 x 12 turned left to right and stays 11 x 12 turned top to bottom
// (12 rows already pair). Other methods and one side leave the rows.
TEST(PrintingComparisonTest, RowsLaidOutForTheMethod) {
  const FieldTexts card = Fields("91", "55");
  const auto rows = CompareSheets(card, false, {});
  struct Case {
    const char* name;
    PrintMethod method;
    SideColours colours;
    bool mirrored;
    int32_t cols, rows;
  } cases[] = {
      {"打ち返し", PrintMethod::kTurn, {1, 1}, true, 10, 12},
      {"くわえ替え", PrintMethod::kTumble, {1, 1}, true, 11, 12},
      {"表裏別版", PrintMethod::kSheetwise, {1, 1}, false, 11, 12},
      {"打ち返し of one side", PrintMethod::kTurn, {1, 0}, false, 11, 12},
  };
  for (const Case& c : cases) {
    auto laid = rows;
    MirrorRows(laid, card, {}, c.method, c.colours);
    EXPECT_EQ(laid[0].cols, c.cols) << c.name;
    EXPECT_EQ(laid[0].rows, c.rows) << c.name;
    for (size_t k = 0; k < laid.size(); ++k) {
      if (!c.mirrored) {
        EXPECT_EQ(laid[k].count(), rows[k].count()) << c.name << " " << k;
        EXPECT_EQ(laid[k].optimum, rows[k].optimum) << c.name << " " << k;
        continue;
      }
      EXPECT_EQ(laid[k].count() % 2, 0) << c.name << " " << k;
      EXPECT_LE(laid[k].count(), rows[k].count()) << c.name << " " << k;
      EXPECT_FALSE(laid[k].optimum) << c.name << " " << k;
      EXPECT_EQ(laid[k].usage_percent.has_value(), laid[k].fits())
          << c.name << " " << k;
    }
    // The method then applies to every row that fits.
    SetRunFigures(laid, {5000, 0, 0}, false, {},
                  MakePrintJob(c.colours, c.method, RatedPress()));
    for (const ComparisonRow& r : laid) {
      EXPECT_EQ(r.printing.has_value(), r.fits()) << c.name << r.order();
    }
  }
}

}  // namespace
}  // namespace mironea
