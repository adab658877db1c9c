// The sheet comparison: every row as the output command counts it, the run
// figures at their boundaries, the order and the texts of the table.
#include "core/comparison.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "core/comparison_table.h"
#include "core/errors.h"
#include "core/summary.h"
#include "core/test_fields.h"

namespace mironea {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// The row of a sheet in one orientation, in catalogue order.
const ComparisonRow& RowOf(const std::vector<ComparisonRow>& rows, int ban,
                           int sai, bool turned) {
  return rows.at((ban * kSaiCount + sai) * 2 + (turned ? 1 : 0));
}

// Tiny pieces: 0.3 x 0.1 with a bleed down of 0.1 only. On 四六判 全紙 they
// fit 3636 x 2627 as entered and are refused turned (10910 x 1576).
FieldTexts Specks() {
  FieldTexts f;
  f.s_yoko = "0.3";
  f.s_tate = "0.1";
  f.d_tate = "0.1";
  f.d_yoko = f.k = f.kj = f.left = f.right = "0";
  return f;
}

TEST(CompareSheetsTest, EveryRowCountsAsTheOutputCommand) {
  // For the card and for a product refused turned on the larger sheets, each
  // of the 260 rows equals a run of the output command on its sheet.
  const FieldTexts specks = Specks();
  AdjustTable reduced{};
  reduced[FindSheet(2, 0)] = {10, 3};
  struct Case {
    const char* name;
    FieldTexts fields;
    AdjustTable adjust;
  } cases[] = {{"card", Fields("91", "55"), {}},
               {"card, 菊判 全紙 reduced", Fields("91", "55"), reduced},
               {"A4", Fields("210", "297"), {}},
               {"specks", specks, {}}};
  for (const Case& c : cases) {
    const auto rows = CompareSheets(c.fields, false, c.adjust);
    ASSERT_EQ(rows.size(), 260u) << c.name;
    for (size_t i = 0; i < rows.size(); ++i) {
      const ComparisonRow& r = rows[i];
      EXPECT_EQ(r.order(), static_cast<int>(i)) << c.name;
      const SheetSize size = EffectiveSheetSize(
          FindSheet(r.ban, r.sai), c.adjust[FindSheet(r.ban, r.sai)].adj_long,
          c.adjust[FindSheet(r.ban, r.sai)].adj_short);
      EXPECT_EQ(r.sheet_long, size.long_mm) << c.name << " row " << i;
      EXPECT_EQ(r.sheet_short, size.short_mm) << c.name << " row " << i;
      try {
        const auto run = RunOutput(c.fields, r.turned, r.ban, r.sai, c.adjust);
        ASSERT_TRUE(run) << c.name;
        const RunSummary& s = run->summary;
        EXPECT_EQ(r.fits(), s.fits) << c.name << " row " << i;
        EXPECT_EQ(r.count(), s.count()) << c.name << " row " << i;
        EXPECT_EQ(r.usage_percent, s.usage_percent) << c.name << " row " << i;
        if (r.outcome == Outcome::kNoFit) {
          EXPECT_EQ(r.cols, run->result.cols) << c.name << " row " << i;
          EXPECT_EQ(r.rows, run->result.rows) << c.name << " row " << i;
        }
      } catch (const Exception& e) {
        EXPECT_EQ(r.outcome, Outcome::kRefused) << c.name << " row " << i;
        EXPECT_EQ(r.refusal, e.what()) << c.name << " row " << i;
      }
    }
  }
}

struct RowCase {
  const char* name;
  FieldTexts fields;
  int ban, sai;
  bool turned;
  int32_t adj_long, adj_short;
  Outcome outcome;
  std::array<std::string, kColumnCount> cells;
};

TEST(CompareSheetsTest, Rows) {
  const FieldTexts specks = Specks();
  const RowCase cases[] = {
      {"card on 四六判 全紙",
       Fields("91", "55"),
       0,
       0,
       false,
       0,
       0,
       Outcome::kFits,
       {"四六判", "全紙", "1091×788", "", "そのまま", "", "132", "11×12", "142",
        "90°回転 17×1 / そのまま 5×11 / 90°回転 10×7", "76.8%", "", ""}},
      {"card on 四六判 全紙 turned",
       Fields("91", "55"),
       0,
       0,
       true,
       0,
       0,
       Outcome::kFits,
       {"四六判", "全紙", "1091×788", "", "90°回転", "", "136", "17×8", "142",
        "90°回転 17×1 / そのまま 5×11 / 90°回転 10×7", "79.2%", "", ""}},
      // The reductions of the settings change the size and the count turned.
      {"card turned on a reduced sheet",
       Fields("91", "55"),
       0,
       0,
       true,
       10,
       10,
       Outcome::kFits,
       {"四六判", "全紙", "1081×778", "", "90°回転", "", "119", "17×7", "139",
        "90°回転 17×1 / そのまま 11×3 / そのまま 3×8 / 90°回転 13×5", "70.8%",
        "", ""}},
      {"nothing fits on 四六判 ８切",
       Fields("300", "300"),
       0,
       4,
       false,
       0,
       0,
       Outcome::kNoFit,
       {"四六判", "８切", "394×272", "", "そのまま", "", "面付不可", "1×0", "",
        "", "", "", ""}},
      {"refused by the piece-count bound",
       specks,
       0,
       0,
       true,
       0,
       0,
       Outcome::kRefused,
       {"四六判", "全紙", "1091×788", "", "90°回転", "",
        "面付数が多すぎます（1000万面まで）", "", "", "", "", "", ""}},
  };
  for (const RowCase& c : cases) {
    AdjustTable adjust{};
    adjust[FindSheet(c.ban, c.sai)] = {c.adj_long, c.adj_short};
    const auto rows = CompareSheets(c.fields, false, adjust);
    ASSERT_EQ(rows.size(), 260u) << c.name;
    const ComparisonRow& r = RowOf(rows, c.ban, c.sai, c.turned);
    EXPECT_EQ(r.outcome, c.outcome) << c.name;
    EXPECT_THAT(RowCells(r), ElementsAreArray(c.cells)) << c.name;
  }
}

TEST(CompareSheetsTest, ReadsTheFieldsAsTheOutputCommand) {
  // Nothing to compare when a product side is not greater than 0, even with
  // a bleed that would not convert.
  FieldTexts zero = Fields("0", "55");
  zero.d_yoko = "1.2.3";
  EXPECT_TRUE(CompareSheets(zero, false, {}).empty());
  EXPECT_TRUE(CompareSheets(zero, true, {}).empty());
  // Two bad product fields: the error names the one the output command
  // reads first with the main window's switch.
  const FieldTexts bad = Fields("9a", "5b");
  for (const bool turned : {false, true}) {
    std::string expected;
    try {
      RunOutput(bad, turned, 0, 0, {});
    } catch (const EConvertError& e) {
      expected = e.what();
    }
    ASSERT_FALSE(expected.empty());
    try {
      CompareSheets(bad, turned, {});
      ADD_FAILURE() << "no error, turned " << turned;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), expected) << turned;
    }
  }
  EXPECT_THROW(CompareSheets(Fields("91", "55x"), false, {}), EConvertError);
}

struct RunCase {
  const char* name;
  RunInput run;
  int64_t count;
  int sai;
  std::optional<RunFigures> figures;
};

TEST(RunTest, Figures) {
  const RunCase cases[] = {
      {"copies a multiple of the count", {1320, 0, 0}, 132, 0, {{10, 10}}},
      {"one copy more", {1321, 0, 0}, 132, 0, {{11, 11}}},
      // 5000 / 132 = 37.9 -> 38; 3 % of 38 = 1.14 -> 2.
      {"card, 5000 and 3 %", {5000, 30, 0}, 132, 0, {{40, 40}}},
      {"3 % of 100 is exactly 3", {1000, 30, 0}, 10, 0, {{103, 103}}},
      {"0.1 % of 100 rounds up to 1", {1000, 1, 0}, 10, 0, {{101, 101}}},
      {"spare sheets alone", {132, 0, 5}, 132, 0, {{6, 6}}},
      {"percent and sheets", {1000, 25, 7}, 10, 0, {{110, 110}}},
      {"two whole sheets of a ２切", {400, 0, 0}, 100, 1, {{4, 2}}},
      {"a cut of 10, 20 sheets", {200, 0, 0}, 10, 10, {{20, 2}}},
      {"a cut of 10, 21 sheets", {210, 0, 0}, 10, 10, {{21, 3}}},
      {"角１２切, 24 sheets", {24, 0, 0}, 1, 11, {{24, 2}}},
      {"長１２切, 25 sheets", {25, 0, 0}, 1, 12, {{25, 3}}},
      {"長３切 of 3", {10, 0, 0}, 1, 5, {{10, 4}}},
      {"fewer copies than the count", {1, 0, 0}, 132, 0, {{1, 1}}},
      {"the largest copies",
       {std::numeric_limits<int64_t>::max(), 0, 0},
       1,
       4,
       {{std::numeric_limits<int64_t>::max(),
         std::numeric_limits<int64_t>::max() / 8 + 1}}},
      {"no copies", {0, 30, 5}, 132, 0, std::nullopt},
      {"nothing fits", {5000, 30, 0}, 0, 0, std::nullopt},
  };
  for (const RunCase& c : cases) {
    EXPECT_EQ(ComputeRun(c.run, c.count, c.sai), c.figures) << c.name;
  }
}

TEST(RunTest, TooLargeIsReportedNotWrapped) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  const RunInput cases[] = {
      {kMax, 1, 0},         // the spares' product overflows
      {kMax, 0, 1},         // the spare sheets overflow the sum
      {kMax / 2, 1000, 0},  // 100 % doubles past the limit
      {kMax - 1, 0, 0},     // fits: a guard for the cases above
  };
  for (int i = 0; i < 3; ++i) {
    try {
      ComputeRun(cases[i], 1, 0);
      ADD_FAILURE() << "case " << i;
    } catch (const ERunTooLarge& e) {
      EXPECT_STREQ(e.what(), "部数・予備が大きすぎて枚数を計算できません") << i;
    }
  }
  EXPECT_NO_THROW(ComputeRun(cases[3], 1, 0));
  // One row too large leaves no figures on any row.
  auto rows = CompareSheets(Fields("91", "55"), false, {});
  SetRunFigures(rows, {1000, 0, 0});
  ASSERT_TRUE(rows[0].run);
  EXPECT_THROW(SetRunFigures(rows, {kMax, 1000, 0}), ERunTooLarge);
  for (const ComparisonRow& r : rows) EXPECT_FALSE(r.run) << r.order();
}

TEST(RunTest, ReadRunInput) {
  struct Case {
    const char* copies;
    const char* percent;
    const char* sheets;
    RunInput run;
  } cases[] = {
      {"", "", "", {0, 0, 0}},
      {"5000", "3", "", {5000, 30, 0}},
      {"5000", "2.5", "10", {5000, 25, 10}},
      {"007", "3.", "0", {7, 30, 0}},
      {"1", ".5", "", {1, 5, 0}},
      {"1", ".", "", {1, 0, 0}},
      {"9223372036854775807",
       "",
       "",
       {std::numeric_limits<int64_t>::max(), 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadRunInput(c.copies, c.percent, c.sheets), c.run)
        << c.copies << " " << c.percent << " " << c.sheets;
  }
  struct Bad {
    const char* copies;
    const char* percent;
    const char* sheets;
    std::string message;
  } bad[] = {
      {"5a", "", "", "部数「5a」は整数ではありません"},
      {"-1", "", "", "部数「-1」は整数ではありません"},
      {"1", "3.25", "", "予備 %「3.25」は小数1桁までの数ではありません"},
      {"1", "1.2.3", "", "予備 %「1.2.3」は小数1桁までの数ではありません"},
      {"1", "", "2.5", "予備 枚「2.5」は整数ではありません"},
  };
  for (const Bad& b : bad) {
    try {
      ReadRunInput(b.copies, b.percent, b.sheets);
      ADD_FAILURE() << b.message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.what(), b.message);
    }
  }
}

// A number beyond 64 bits in one field names that field, the first one
// read when more are; the run's figures overflowing say 部数・予備 (above).
TEST(RunTest, ANumberTooLargeToReadNamesItsField) {
  struct Case {
    const char* name;
    RunPaperTexts texts;
    const char* message;
  } cases[] = {
      {"部数 past 2^63 - 1",
       {.copies = "9223372036854775808"},
       "部数が大きすぎて枚数を計算できません"},
      {"部数 of 20 digits",
       {.copies = "99999999999999999999", .spare_percent = "3"},
       "部数が大きすぎて枚数を計算できません"},
      // Whole percent are kept in tenths, so this one no longer fits.
      {"予備 % in tenths",
       {.copies = "1", .spare_percent = "922337203685477581"},
       "予備 %が大きすぎて枚数を計算できません"},
      {"予備 % of 20 digits",
       {.copies = "1", .spare_percent = "12345678901234567890.5"},
       "予備 %が大きすぎて枚数を計算できません"},
      {"予備 枚",
       {.copies = "1", .spare_sheets = "9223372036854775808"},
       "予備 枚が大きすぎて枚数を計算できません"},
      {"部数 before 予備 枚",
       {.copies = "9223372036854775808", .spare_sheets = "9223372036854775808"},
       "部数が大きすぎて枚数を計算できません"},
      {"坪量 of 10^18 g/m²",
       {.copies = "5000", .weight = "1000000000000000000"},
       "坪量が大きすぎて重量・用紙代を計算できません"},
      {"坪量 in tenths",
       {.weight = "922337203685477580.8", .price_per_kg = "250"},
       "坪量が大きすぎて重量・用紙代を計算できません"},
      {"連量 of 四六判",
       {.weight = "1000000000000000000", .weight_unit = WeightUnit::kShirokuKg},
       "連量が大きすぎて重量・用紙代を計算できません"},
      {"連量 of 菊判",
       {.weight = "99999999999999999999", .weight_unit = WeightUnit::kKikuKg},
       "連量が大きすぎて重量・用紙代を計算できません"},
      {"キロ単価",
       {.weight = "90", .price_per_kg = "1000000000000000000"},
       "キロ単価が大きすぎて重量・用紙代を計算できません"},
      {"坪量 before キロ単価",
       {.weight = "1000000000000000000", .price_per_kg = "1000000000000000000"},
       "坪量が大きすぎて重量・用紙代を計算できません"},
  };
  for (const Case& c : cases) {
    try {
      ReadRunInput(c.texts);
      ReadPaperInput(c.texts);
      ADD_FAILURE() << c.name << ": read";
    } catch (const ERunTooLarge& e) {
      EXPECT_EQ(e.what(), std::string(c.message)) << c.name;
    }
  }
  // The largest numbers that still fit read whole.
  const RunPaperTexts largest = {.copies = "9223372036854775807",
                                 .spare_percent = "922337203685477580.7",
                                 .spare_sheets = "9223372036854775807",
                                 .weight = "922337203685477580.7",
                                 .price_per_kg = "922337203685477580.7"};
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(ReadRunInput(largest), (RunInput{kMax, kMax, kMax}));
  EXPECT_EQ(ReadPaperInput(largest),
            (PaperInput{kMax, WeightUnit::kGsm, kMax}));
}

TEST(RunTest, PiecesPerWholeSheet) {
  std::vector<int> pieces;
  for (int sai = 0; sai < kSaiCount; ++sai) {
    pieces.push_back(PiecesPerWholeSheet(sai));
  }
  EXPECT_THAT(pieces, ElementsAre(1, 2, 3, 4, 8, 3, 6, 6, 8, 9, 10, 12, 12));
}

// A row made by hand for the ordering tests.
ComparisonRow Made(int ban, int sai, bool turned, int32_t cols, int32_t rows,
                   Extended usage, std::optional<RunFigures> run) {
  ComparisonRow r;
  r.ban = ban;
  r.sai = sai;
  r.turned = turned;
  r.sheet_long = size_table[ban * kSaiCount + sai].long_mm;
  r.sheet_short = size_table[ban * kSaiCount + sai].short_mm;
  r.cols = cols;
  r.rows = rows;
  r.outcome = cols && rows ? Outcome::kFits : Outcome::kNoFit;
  if (r.fits()) r.usage_percent = usage;
  r.run = run;
  return r;
}

std::vector<int> Orders(const std::vector<ComparisonRow>& rows) {
  std::vector<int> v;
  for (const auto& r : rows) v.push_back(r.order());
  return v;
}

TEST(SortTest, OrdersWithTiesAndMissingValuesLast) {
  ComparisonRow refused = Made(0, 1, false, 0, 0, 0, std::nullopt);
  refused.outcome = Outcome::kRefused;
  refused.refusal = "too many";
  const std::vector<ComparisonRow> rows = {
      Made(0, 0, false, 11, 12, 76.8L, RunFigures{40, 40}),  // order 0
      Made(0, 0, true, 17, 8, 79.2L, RunFigures{39, 39}),    // 1
      refused,                                               // 2
      Made(2, 0, false, 4, 2, 83.5L, RunFigures{40, 40}),    // 52
      Made(2, 0, true, 3, 2, 62.6L, RunFigures{40, 40}),     // 53
      Made(0, 4, false, 1, 0, 0, std::nullopt),              // 8, no fit
      Made(1, 3, true, 2, 2, 76.8L, RunFigures{500, 125}),   // 33
  };
  struct Case {
    SortOrder order;
    std::vector<int> expected;
  } cases[] = {
      // 40 whole sheets three times: the count decides, then the catalogue.
      {{Column::kWholeSheets, true}, {1, 0, 52, 53, 33, 2, 8}},
      {{Column::kWholeSheets, false}, {33, 0, 52, 53, 1, 2, 8}},
      // 76.8 % twice: the larger count first.
      {{Column::kUsage, false}, {52, 1, 0, 33, 53, 2, 8}},
      {{Column::kCount, false}, {1, 0, 52, 53, 33, 2, 8}},
      {{Column::kCount, true}, {33, 53, 52, 0, 1, 2, 8}},
      {{Column::kGrid, true}, {33, 53, 52, 0, 1, 2, 8}},
      // Every row has a series, a cut, a size and an orientation.
      {{Column::kSeries, true}, {1, 0, 2, 8, 33, 52, 53}},
      {{Column::kCut, false}, {8, 33, 2, 1, 0, 52, 53}},
      {{Column::kOrientation, true}, {0, 52, 2, 8, 1, 53, 33}},
      {{Column::kSize, true}, {8, 33, 2, 52, 53, 1, 0}},
  };
  for (const Case& c : cases) {
    auto sorted = rows;
    SortRows(sorted, c.order);
    EXPECT_THAT(Orders(sorted), ElementsAreArray(c.expected))
        << static_cast<int>(c.order.column) << " " << c.order.ascending;
  }
}

TEST(SortTest, DefaultOrderOfTheCard) {
  EXPECT_EQ(DefaultSortOrder(true), (SortOrder{Column::kArea, true}));
  EXPECT_EQ(DefaultSortOrder(false), (SortOrder{Column::kUsage, false}));
  auto rows = CompareSheets(Fields("91", "55"), false, {});
  SetRunFigures(rows, ReadRunInput("5000", "3", ""));
  auto by_whole_sheets = rows;
  SortRows(rows, DefaultSortOrder(true));
  // Every row of the card fits; the paper used never falls, and equal
  // areas go by press sheets, then by count, the larger first.
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_TRUE(rows[i].paper);
    const ComparisonRow& a = rows[i - 1];
    const ComparisonRow& b = rows[i];
    ASSERT_LE(a.paper->area_mm2, b.paper->area_mm2) << i;
    if (a.paper->area_mm2 == b.paper->area_mm2 &&
        a.run->press_sheets == b.run->press_sheets) {
      ASSERT_GE(a.count(), b.count()) << i;
    }
  }
  // By whole sheets ハトロン判 全紙 comes first, 31 of them (the card fits
  // 12 x 14 = 168 as typed and 19 x 9 = 171 turned; 5000 / 171 is 29.2, so
  // 30 sheets, and 3 % of 30 is 0.9, so one spare), but its 1200 x 900
  // sheets make 33.48 m²: not fewer than the 40 四六判 sheets as typed make,
  // 34.39 m², by far.
  SortRows(by_whole_sheets, {Column::kWholeSheets, true});
  EXPECT_THAT(
      RowCells(by_whole_sheets[0]),
      ElementsAre("ハトロン判", "全紙", "1200×900", "", "90°回転", "", "171",
                  "19×9", "179", "90°回転 19×1 / 90°回転 7×8 / そのまま 8×13",
                  "79.2%", "31", "31", "33.48", "", "", "", "", "", ""));
  const auto shiroku = std::find_if(rows.begin(), rows.end(), [](auto& r) {
    return r.ban == 0 && r.sai == 0 && !r.turned;
  });
  EXPECT_EQ(RowCells(*shiroku)[static_cast<int>(Column::kArea)], "34.39");
  // The least paper of all: 144 press sheets of L判 ４切, 36 whole sheets of
  // 1100 x 800.
  EXPECT_THAT(RowCells(rows[0]),
              ElementsAre("Ｌ判", "４切", "550×400", "", "90°回転", "", "36",
                          "9×4", "36", "90°回転 9×4", "81.9%", "144", "36",
                          "31.68", "", "", "", "", "", ""));
}

TEST(ShownTest, SeriesAndNoFit) {
  std::array<bool, kBanCount> all;
  all.fill(true);
  std::array<bool, kBanCount> no_b = all;
  no_b[1] = false;
  ComparisonRow refused = Made(0, 0, false, 0, 0, 0, std::nullopt);
  refused.outcome = Outcome::kRefused;
  const ComparisonRow fits = Made(1, 0, false, 2, 2, 10, std::nullopt);
  const ComparisonRow no_fit = Made(0, 4, false, 1, 0, 0, std::nullopt);
  auto filter = [&](const std::array<bool, kBanCount>& series,
                    bool show_no_fit) {
    RowFilter f;
    f.series = series;
    f.show_no_fit = show_no_fit;
    return f;
  };
  EXPECT_TRUE(IsShown(fits, filter(all, false)));
  EXPECT_FALSE(IsShown(fits, filter(no_b, true)));
  EXPECT_FALSE(IsShown(no_fit, filter(all, false)));
  EXPECT_TRUE(IsShown(no_fit, filter(all, true)));
  EXPECT_TRUE(IsShown(refused, filter(all, false)));
}

// The card's 最適面付 on 四六判 全紙.
#define CARD "90°回転 17×1 / そのまま 5×11 / 90°回転 10×7"

TEST(TextTest, TabSeparatedAndCsv) {
  const auto all = CompareSheets(Fields("91", "55"), false, {});
  std::vector<ComparisonRow> rows = {all[0], all[1]};
  SetRunFigures(rows, {5000, 30, 0});
  ComparisonRow odd = Made(0, 4, false, 1, 0, 0, std::nullopt);
  odd.outcome = Outcome::kRefused;
  odd.refusal = "a,\"b\"\tc";
  rows.push_back(odd);
  EXPECT_EQ(TabSeparatedText(rows),
            "判\t切\t寸法\t目\t向き\t目の向き\t面付数\t列×行\t最適面付数\t構成"
            "\t用紙使用率\t通し数\t全紙枚数\t用紙面積 (m²)\t用紙重量 (kg)"
            "\t用紙代 (円)\t版数\t印刷代 (円)\t合計 (円)\t単価 (円)\n"
            "四六判\t全紙\t1091×788\t\tそのまま\t\t132\t11×12\t142\t" CARD
            "\t76.8%\t40\t40\t34.39\t\t\t\t\t\t\n"
            "四六判\t全紙\t1091×788\t\t90°回転\t\t136\t17×8\t142\t" CARD
            "\t79.2%\t39\t39\t33.53\t\t\t\t\t\t\n"
            "四六判\t８切\t394×272\t\tそのまま\t\ta,\"b\" c"
            "\t\t\t\t\t\t\t\t\t\t\t\t\t\n");
  EXPECT_EQ(
      CsvText(rows),
      "\xEF\xBB\xBF"
      "判,切,寸法,目,向き,目の向き,面付数,列×行,最適面付数,構成,用紙使用率,"
      "通し数,全紙枚数,用紙面積 (m²),用紙重量 (kg),用紙代 (円),版数,"
      "印刷代 (円),合計 (円),単価 (円)\r\n"
      "四六判,全紙,1091×788,,そのまま,,132,11×12,142," CARD
      ",76.8%,40,40,34.39,,,,,,\r\n"
      "四六判,全紙,1091×788,,90°回転,,136,17×8,142," CARD
      ",79.2%,39,39,33.53,,,,,,\r\n"
      "四六判,８切,394×272,,そのまま,,\"a,\"\"b\"\" c\",,,,,,,,,,,,,\r\n");
  EXPECT_EQ(
      TabSeparatedText({}),
      "判\t切\t寸法\t目\t向き\t目の向き\t面付数\t列×行\t最適面付数\t構成\t"
      "用紙使用率\t通し数\t全紙枚数\t用紙面積 (m²)\t用紙重量 (kg)\t"
      "用紙代 (円)\t版数\t印刷代 (円)\t合計 (円)\t単価 (円)\n");
}

// The copied and saved table names the unit of each column that has one;
// the window's own headers stay as they are, the unit in their tooltips.
TEST(TextTest, TheCopiedAndSavedHeadersNameTheirUnits) {
  const struct Case {
    Column column;
    const char* window;
    const char* text;
  } cases[] = {
      {Column::kSeries, "判", "判"},
      {Column::kCount, "面付数", "面付数"},
      {Column::kUsage, "用紙使用率", "用紙使用率"},
      {Column::kWholeSheets, "全紙枚数", "全紙枚数"},
      {Column::kArea, "用紙面積", "用紙面積 (m²)"},
      {Column::kWeight, "用紙重量", "用紙重量 (kg)"},
      {Column::kPrice, "用紙代", "用紙代 (円)"},
  };
  // The header lines of the tab-separated text and of the CSV, split at
  // their separators (no header holds one).
  auto split = [](const std::string& line, const char* ends) {
    std::vector<std::string> fields;
    for (size_t from = 0, end; from < line.size(); from = end + 1) {
      end = line.find_first_of(ends, from);
      fields.push_back(line.substr(from, end - from));
      if (end == std::string::npos || line[end] != ends[0]) break;
    }
    return fields;
  };
  const auto tsv = split(TabSeparatedText({}), "\t\n");
  const auto csv = split(CsvText({}).substr(3), ",\r");
  ASSERT_EQ(tsv.size(), kColumns.size());
  ASSERT_EQ(csv.size(), kColumns.size());
  for (const Case& c : cases) {
    const auto at = static_cast<size_t>(c.column);
    EXPECT_EQ(ColumnHeaders()[at], c.window);
    EXPECT_EQ(HeaderWithUnit(c.column), c.text);
    EXPECT_EQ(tsv[at], c.text);
    EXPECT_EQ(csv[at], c.text);
  }
}

// 最適面付 in the comparison: one optimum per sheet for both rows, the run
// figures from it when asked, the mark of a search cut short, and its
// columns sorted like the counts.
TEST(OptimumColumnsTest, TheCardsOptimumFeedsTheRunAndTheOrder) {
  std::vector<ComparisonRow> rows =
      CompareSheets(Fields("91", "55"), false, {});
  const ComparisonRow& typed = RowOf(rows, 0, 0, false);
  const ComparisonRow& turned = RowOf(rows, 0, 0, true);
  ASSERT_TRUE(typed.optimum_pays());
  EXPECT_EQ(typed.optimum, turned.optimum);
  EXPECT_EQ(typed.best_count(), 142);
  EXPECT_EQ(turned.best_count(), 142);

  // 5000 copies with 3 %: 36 sheets and 2 spares from 142 pieces, where the
  // grids' 132 and 136 need 38 + 2 and 37 + 2.
  std::vector<ComparisonRow> card = {typed, turned};
  SetRunFigures(card, {5000, 30, 0}, true);
  EXPECT_EQ(card[0].run, (RunFigures{38, 38}));
  EXPECT_EQ(card[1].run, (RunFigures{38, 38}));
  SetRunFigures(card, {5000, 30, 0}, false);
  EXPECT_EQ(card[0].run, (RunFigures{40, 40}));
  EXPECT_EQ(card[1].run, (RunFigures{39, 39}));

  // By 最適面付数, most first; rows with none (nothing fits) last.
  SortRows(rows, {Column::kBestCount, false});
  for (size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].best_count() > 0) {
      ASSERT_GE(rows[i - 1].best_count(), rows[i].best_count()) << i;
    } else {
      ASSERT_TRUE(rows[i].best_count() == 0 || rows[i - 1].best_count() > 0);
    }
  }
  EXPECT_FALSE(SortsAscendingFirst(Column::kBestCount));
  EXPECT_TRUE(IsNumberColumn(Column::kBestCount));
  EXPECT_FALSE(IsNumberColumn(Column::kStructure));

  // With no budget for the exact search the card gets the best layout of
  // two blocks, marked as such.
  const auto quick =
      CompareSheets(Fields("91", "55"), false, {},
                    OptimumOptions{Orientations::kBoth, 0, nullptr});
  const ComparisonRow& q = RowOf(quick, 0, 0, false);
  ASSERT_TRUE(q.optimum_pays());
  EXPECT_FALSE(q.optimum->exact());
  const auto cells = RowCells(q);
  EXPECT_EQ(cells[static_cast<int>(Column::kBestCount)],
            std::to_string(q.optimum->count));
  EXPECT_THAT(cells[static_cast<int>(Column::kStructure)],
              testing::EndsWith("（2分割まで）"));
  EXPECT_LT(q.optimum->count, 142);
}

TEST(NormaliseRunTextTest, TakesFullWidthDigitsAndThousandsSeparators) {
  using State = RunText::State;
  const struct Case {
    const char* text;
    bool tenths;
    State state;
    const char* plain;  // the text the field takes
  } cases[] = {
      {"", false, State::kPlain, ""},
      {"5000", false, State::kPlain, "5000"},
      {"1,000", false, State::kPlain, "1000"},
      {"12,345,678", false, State::kPlain, "12345678"},
      {"５０００", false, State::kPlain, "5000"},
      {"１，０００", false, State::kPlain, "1000"},
      {"1,", false, State::kUnfinished, "1,"},
      {"1,00", false, State::kUnfinished, "1,00"},
      {"１，０", false, State::kUnfinished, "1,0"},
      {"2.5", true, State::kPlain, "2.5"},
      {"２．５", true, State::kPlain, "2.5"},
      {"5.", true, State::kPlain, "5."},
      {"1,000.5", true, State::kPlain, "1000.5"},
      {"5000部", false, State::kRefused, "5000部"},
      {" 5000", false, State::kRefused, " 5000"},
      {"5000　", false, State::kRefused, "5000　"},
      {"-5", false, State::kRefused, "-5"},
      {"1,0000", false, State::kRefused, "1,0000"},
      {",000", false, State::kRefused, ",000"},
      {"1000,000", false, State::kRefused, "1000,000"},
      {"1,00.5", true, State::kRefused, "1,00.5"},
      {"2.5", false, State::kRefused, "2.5"},
      {"2.55", true, State::kRefused, "2.55"},
      {"2.5.", true, State::kRefused, "2.5."},
  };
  for (const auto& c : cases) {
    const RunText r = NormaliseRunText(c.text, c.tenths);
    EXPECT_EQ(r.state, c.state) << c.text;
    EXPECT_EQ(r.text, c.plain) << c.text;
  }
}

TEST(JobItemsTest, NameTheJobInTheCsvBeforeTheTable) {
  AdjustTable adjust{};
  adjust[0] = {10, 5};
  const auto job = JobItems(
      Fields("91", "55"), adjust,
      {.run = {.copies = "5000", .spare_percent = "3", .spare_sheets = "10"},
       .created = "2026-12-16 17:55"});
  EXPECT_THAT(
      job, ElementsAre(JobItem{"製品", "天地 55 × 左右 91 mm"},
                       JobItem{"ドブ", "天地 3・左右 3 mm"},
                       JobItem{"余白", "クワエ 15・クワエ尻 1・左 1・右 1 mm"},
                       JobItem{"部数", "5000"}, JobItem{"予備", "3 % ＋ 10 枚"},
                       JobItem{"最適面付で計算", "する"},
                       JobItem{"寸法調整", "四六判 全紙 長辺 -10 短辺 -5"},
                       JobItem{"作成日時", "2026-12-16 17:55"}));
  const auto bare = JobItems(Fields("91", "55"), {}, {.created = "t"});
  EXPECT_EQ(bare[3].value, "なし");
  EXPECT_EQ(bare[4].value, "なし");
  EXPECT_EQ(bare[6].value, "なし");
  EXPECT_EQ(bare.size(), 8u);
  EXPECT_EQ(
      JobItems(Fields("91", "55"), {}, {.run = {.spare_sheets = "7"}})[4].value,
      "7 枚");
  // The press chosen, after the margins it set.
  const Press press{"菊半機", {636, 469}, std::nullopt, 105, 10, 10,
                    10,       2,          false};
  const auto pressed = JobItems(WithPressMargins(Fields("91", "55"), press), {},
                                {.created = "t", .press = press});
  ASSERT_EQ(pressed.size(), 9u);
  EXPECT_EQ(pressed[2],
            (JobItem{"余白", "クワエ 10.5・クワエ尻 1・左 1・右 1 mm"}));
  EXPECT_EQ(pressed[3], (JobItem{"印刷機", "菊半機（クワエ 10.5 mm）"}));
  EXPECT_EQ(pressed[4].name, "部数");
  // The grain and the paper when given, before 作成日時.
  struct PaperCase {
    JobTexts texts;
    std::vector<JobItem> items;
  } paper[] = {
      {{.run = {.weight = "104.7", .price_per_kg = "250"},
        .grain = {SheetGrain::kT, ProductGrain::kHeight},
        .created = "t"},
       {{"全紙の目", "T目"},
        {"製品の目", "天地に平行"},
        {"坪量", "104.7 g/m²"},
        {"キロ単価", "250 円/kg"},
        {"作成日時", "t"}}},
      {{.run = {.weight = "90", .weight_unit = WeightUnit::kShirokuKg},
        .grain = {SheetGrain::kY, ProductGrain::kNone},
        .created = "t"},
       {{"全紙の目", "Y目"}, {"連量", "四六判 90 kg"}, {"作成日時", "t"}}},
      {{.run = {.weight = "62.5", .weight_unit = WeightUnit::kKikuKg},
        .grain = {SheetGrain::kNone, ProductGrain::kWidth},
        .created = "t"},
       {{"製品の目", "左右に平行"},
        {"連量", "菊判 62.5 kg"},
        {"作成日時", "t"}}},
      // The colours and the way they are printed, after the paper.
      {{.run = {.price_per_kg = "250"},
        .created = "t",
        .colours = {4, 4},
        .method = PrintMethod::kTurn},
       {{"キロ単価", "250 円/kg"},
        {"色数", "4/4"},
        {"刷り方", "打ち返し"},
        {"作成日時", "t"}}},
      {{.run = {.price_per_kg = "250"},
        .created = "t",
        .colours = {1, 0},
        .method = PrintMethod::kTurn},
       {{"キロ単価", "250 円/kg"},
        {"色数", "1/0"},
        {"刷り方", "片面"},
        {"作成日時", "t"}}},
  };
  for (const PaperCase& c : paper) {
    const auto items = JobItems(Fields("91", "55"), {}, c.texts);
    EXPECT_THAT(std::vector<JobItem>(items.begin() + 7, items.end()),
                ElementsAreArray(c.items))
        << c.items[0].name;
  }

  // In the CSV: a line each, quoted where needed, an empty line, the table.
  const std::vector<ComparisonRow> rows =
      CompareSheets(Fields("91", "55"), false, {});
  const std::string csv =
      CsvText(rows, {{"品名", "名刺, 両面"}, {"部数", "1"}});
  EXPECT_EQ(csv, "\xEF\xBB\xBF品名,\"名刺, 両面\"\r\n部数,1\r\n\r\n" +
                     CsvText(rows).substr(3));
}

// Whether 最適面付で計算 was ticked, after 予備: the run's figures of the
// table below count the pieces of 最適面付数 or of 面付数.
TEST(JobItemsTest, SayWhetherTheRunCountsTheOptimum) {
  const struct Case {
    JobTexts texts;
    const char* value;
  } cases[] = {
      {{.created = "t"}, "する"},
      {{.use_optimum = true, .created = "t"}, "する"},
      {{.use_optimum = false, .created = "t"}, "しない"},
      {{.run = {.copies = "5000"}, .use_optimum = false}, "しない"},
  };
  for (const Case& c : cases) {
    const auto items = JobItems(Fields("91", "55"), {}, c.texts);
    ASSERT_GT(items.size(), 6u);
    EXPECT_EQ(items[4].name, "予備");
    EXPECT_EQ(items[5], (JobItem{"最適面付で計算", c.value}));
    EXPECT_EQ(items[6].name, "寸法調整");
  }
}

// 寸法調整 names each sheet reduced with only the sides it reduces.
TEST(JobItemsTest, TheReductionsNameOnlyTheSidesReduced) {
  const struct Case {
    std::vector<std::pair<int, AdjustPair>> reduced;  // sheet, reduction
    const char* value;
  } cases[] = {
      {{}, "なし"},
      {{{0, {10, 5}}}, "四六判 全紙 長辺 -10 短辺 -5"},
      {{{0, {10, 0}}}, "四六判 全紙 長辺 -10"},
      {{{0, {0, 5}}}, "四六判 全紙 短辺 -5"},
      {{{0, {0, 5}}, {2 * kSaiCount + 4, {3, 0}}},
       "四六判 全紙 短辺 -5、菊判 ８切 長辺 -3"},
      {{{kSheetCount - 1, {1, 1}}}, "AB判 長１２切 長辺 -1 短辺 -1"},
  };
  for (const Case& c : cases) {
    AdjustTable adjust{};
    for (const auto& [sheet, pair] : c.reduced) adjust[sheet] = pair;
    const auto items = JobItems(Fields("91", "55"), adjust, {.created = "t"});
    const auto item =
        std::find_if(items.begin(), items.end(),
                     [](const JobItem& i) { return i.name == "寸法調整"; });
    ASSERT_NE(item, items.end());
    EXPECT_EQ(item->value, c.value);
  }
}

TEST(ComparedForTest, NamesTheFieldsAsTypedAndCountsTheReductions) {
  AdjustTable adjust{};
  EXPECT_EQ(ComparedFor(Fields("91", "55.99"), adjust),
            "製品 天地 55.99 × 左右 91 mm　ドブ 天地 3・左右 3 mm　"
            "余白 クワエ 15・クワエ尻 1・左 1・右 1 mm");
  adjust[0].adj_long = 2;
  adjust[129].adj_short = 1;
  EXPECT_THAT(ComparedFor(Fields("91", "55"), adjust),
              testing::EndsWith("・右 1 mm　寸法調整 2 件"));
}

// The field's name, then the particle straight after it as a sentence
// writes it; the name keeps its own space.
TEST(ProblemTextTest, SaysWhichFieldAndWhy) {
  using Kind = FieldProblem::Kind;
  const struct Case {
    FieldProblem problem;
    const char* text;
  } cases[] = {
      {{&FieldTexts::s_tate, Kind::kEmpty, ""}, "製品 天地を入力してください"},
      {{&FieldTexts::d_tate, Kind::kEmpty, ""}, "ドブ 天地を入力してください"},
      {{&FieldTexts::kj, Kind::kEmpty, ""}, "クワエ尻を入力してください"},
      {{&FieldTexts::right, Kind::kEmpty, ""}, "右を入力してください"},
      {{&FieldTexts::d_yoko, Kind::kNotANumber,
        "'1.2.3' は浮動小数点数ではありません"},
       "ドブ 左右: '1.2.3' は浮動小数点数ではありません"},
      {{&FieldTexts::s_tate, Kind::kNotPositive, ""},
       "製品 天地が 0 以下のため面付できません"},
      {{&FieldTexts::s_yoko, Kind::kNotPositive, ""},
       "製品 左右が 0 以下のため面付できません"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProblemText(c.problem), c.text);
}

namespace mironea {
namespace {

// The grain in the comparison: each row's name and fit, the optimum kept
// to the orientation with the grain when the grain is required, and the
// rows against it hidden on request, but never the main window's own.
TEST(GrainComparisonTest, RowsOptimumAndFilter) {
  const FieldTexts card = Fields("91", "55");
  const auto free = CompareSheets(card, false, {});
  const auto named = CompareSheets(card, false, {}, kComparisonOptimum,
                                   {SheetGrain::kT, ProductGrain::kNone});
  const auto required = CompareSheets(card, false, {}, kComparisonOptimum,
                                      {SheetGrain::kT, ProductGrain::kHeight});
  ASSERT_EQ(required.size(), 260u);
  // 四六判 全紙 T目, 天地 with the grain: turned is 順目; the card does not
  // mix there any more (142 without the grain), and 最適面付数 is each
  // row's own grid.
  const ComparisonRow& typed = required[0];
  const ComparisonRow& turned = required[1];
  EXPECT_THAT(RowCells(typed),
              ElementsAre("四六判", "全紙", "1091×788", "T目", "そのまま",
                          "逆目", "132", "11×12", "132", "そのまま 11×12",
                          "76.8%", "", "", "", "", "", "", "", "", ""));
  EXPECT_EQ(RowCells(turned)[static_cast<int>(Column::kGrainFit)], "順目");
  EXPECT_EQ(RowCells(turned)[static_cast<int>(Column::kBestCount)], "136");
  EXPECT_TRUE(free[0].optimum_pays());
  EXPECT_EQ(RowCells(named[0])[static_cast<int>(Column::kBestCount)], "142");
  EXPECT_EQ(RowCells(named[0])[static_cast<int>(Column::kGrainFit)], "");
  for (size_t i = 0; i < required.size(); i += 2) {
    const ComparisonRow& a = required[i];
    const ComparisonRow& b = required[i + 1];
    EXPECT_NE(a.grain_fit, b.grain_fit) << i;
    EXPECT_EQ(a.grain_name, GrainName(static_cast<int>(i / 2), SheetGrain::kT));
    // Blocks of the orientation with the grain only: never mixed.
    ASSERT_TRUE(a.optimum) << i;
    EXPECT_FALSE(a.optimum->pays()) << i;
    const Orientation with = a.grain_fit == GrainFit::kWith
                                 ? Orientation::kTyped
                                 : Orientation::kTurned;
    for (const OptimumBlock& block : a.optimum->blocks) {
      EXPECT_EQ(block.orientation, with) << i;
    }
  }
  // 逆目を隠す: the rows against the grain go, but the main window's own row
  // (四六判 全紙 as typed, order 0) stays.
  RowFilter filter;
  filter.hide_against_grain = true;
  filter.marked_order = 0;
  EXPECT_TRUE(IsShown(typed, filter));
  EXPECT_TRUE(IsShown(turned, filter));
  EXPECT_FALSE(IsShown(required[3], filter) && IsShown(required[2], filter));
  filter.marked_order = 1;
  EXPECT_FALSE(IsShown(typed, filter));
  // Without a required grain nothing is against it.
  EXPECT_TRUE(IsShown(named[0], filter));
}

// The paper of the run in every row, its fields read as the run's are, and
// figures too large said while the run figures stay.
TEST(PaperComparisonTest, FiguresFieldsAndTooLarge) {
  auto rows = CompareSheets(Fields("91", "55"), false, {});
  const PaperInput paper = ReadPaperInput("90", WeightUnit::kShirokuKg, "250");
  EXPECT_EQ(paper, (PaperInput{900, WeightUnit::kShirokuKg, 2500}));
  SetRunFigures(rows, ReadRunInput("5000", "3", ""), false, paper);
  // 40 四六判 sheets as typed: 34.39 m², 40 / 1000 of 90 kg is 3.6 kg, 900 円.
  const auto cells = RowCells(rows[0]);
  EXPECT_EQ(cells[static_cast<int>(Column::kArea)], "34.39");
  EXPECT_EQ(cells[static_cast<int>(Column::kWeight)], "3.6");
  EXPECT_EQ(cells[static_cast<int>(Column::kPrice)], "900");
  // A weight alone gives no price; no run, no paper.
  SetRunFigures(rows, ReadRunInput("5000", "", ""), false,
                ReadPaperInput("104.7", WeightUnit::kGsm, ""));
  EXPECT_EQ(RowCells(rows[0])[static_cast<int>(Column::kPrice)], "");
  EXPECT_TRUE(rows[0].paper->weight_tenths);
  SetRunFigures(rows, ReadRunInput("", "", ""), false, paper);
  EXPECT_FALSE(rows[0].paper);
  EXPECT_EQ(ReadPaperInput("", WeightUnit::kGsm, ""), PaperInput{});
  struct Bad {
    const char* weight;
    WeightUnit unit;
    const char* price;
    const char* message;
  } bad[] = {
      {"90kg", WeightUnit::kGsm, "",
       "坪量「90kg」は小数1桁までの数ではありません"},
      {"90.25", WeightUnit::kKikuKg, "",
       "連量「90.25」は小数1桁までの数ではありません"},
      {"", WeightUnit::kGsm, "¥250",
       "キロ単価「¥250」は小数1桁までの数ではありません"},
  };
  for (const Bad& b : bad) {
    try {
      ReadPaperInput(b.weight, b.unit, b.price);
      ADD_FAILURE() << b.message;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
  // So many copies that the area of the whole sheets passes 64 bits.
  EXPECT_THROW(
      SetRunFigures(rows, {std::numeric_limits<int64_t>::max() / 2, 0, 0},
                    false, paper),
      EPaperTooLarge);
  for (const ComparisonRow& r : rows) {
    EXPECT_TRUE(r.run) << r.order();
    EXPECT_FALSE(r.paper) << r.order();
  }
}

// The line above 用紙比較's table names each field by its first 20
// characters, in the problem's message too; short texts as typed.
TEST(RequestLineTest, CutsEveryLongFieldText) {
  using Kind = FieldProblem::Kind;
  const std::string digits = std::string(1998, '0') + "91";
  const std::string letters(2000, 'a');
  FieldTexts long_width = Fields(digits, "55");
  FieldTexts long_margins = Fields("91", "55");
  long_margins.k = std::string(25, '1');
  long_margins.right = std::string(200, '2');
  FieldTexts kanji = Fields("91", "55");
  kanji.d_tate.clear();
  for (int i = 0; i < 30; ++i) kanji.d_tate += "部";
  FieldTexts bad_bleed = Fields("91", "55");
  bad_bleed.d_yoko = letters;
  FieldTexts twenty = Fields("91", "55");
  twenty.d_yoko = std::string(20, 'b');
  AdjustTable adjust{};
  adjust[3].adj_long = 1;
  const std::string tail =
      "　ドブ 天地 3・左右 3 mm　余白 クワエ 15・クワエ尻 1・左 1・右 1 mm";
  struct Case {
    const char* name;
    FieldTexts fields;
    AdjustTable adjust;
    std::optional<FieldProblem> problem;
    std::string line;
  } cases[] = {
      {"the card",
       Fields("91", "55"),
       {},
       std::nullopt,
       "製品 天地 55 × 左右 91 mm" + tail},
      {"2,000 digits across", long_width, adjust, std::nullopt,
       "製品 天地 55 × 左右 " + std::string(20, '0') + "… mm" + tail +
           "　寸法調整 1 件"},
      {"two long margins",
       long_margins,
       {},
       std::nullopt,
       "製品 天地 55 × 左右 91 mm　ドブ 天地 3・左右 3 mm　余白 クワエ " +
           std::string(20, '1') + "…・クワエ尻 1・左 1・右 " +
           std::string(20, '2') + "… mm"},
      {"30 kanji",
       kanji,
       {},
       std::nullopt,
       "製品 天地 55 × 左右 91 mm　ドブ 天地 " +
           kanji.d_tate.substr(0, 20 * 3) +
           "…・左右 3 mm　余白 クワエ 15・クワエ尻 1・左 1・右 1 mm"},
      {"2,000 letters that do not read",
       bad_bleed,
       {},
       FieldProblem{&FieldTexts::d_yoko, Kind::kNotANumber,
                    "'" + letters + "' は浮動小数点数ではありません"},
       "ドブ 左右: '" + std::string(20, 'a') +
           "…' は浮動小数点数ではありません"},
      {"20 letters that do not read",
       twenty,
       {},
       FieldProblem{&FieldTexts::d_yoko, Kind::kNotANumber,
                    "'" + twenty.d_yoko + "' は浮動小数点数ではありません"},
       "ドブ 左右: '" + twenty.d_yoko + "' は浮動小数点数ではありません"},
      {"an empty field",
       Fields("91", ""),
       {},
       FieldProblem{&FieldTexts::s_tate, Kind::kEmpty, ""},
       "製品 天地を入力してください"},
      {"a side of 0 among long texts",
       long_margins,
       {},
       FieldProblem{&FieldTexts::s_yoko, Kind::kNotPositive, ""},
       "製品 左右が 0 以下のため面付できません"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RequestLine(c.fields, c.adjust, c.problem), c.line) << c.name;
  }
  // The problem as the comparison finds it.
  EXPECT_EQ(RequestLine(bad_bleed, {}, CheckFields(bad_bleed, false)),
            cases[4].line);
}

}  // namespace
}  // namespace mironea

// A sheet of the shop's of a catalogue sheet's sizes, bought as its series'
// 全紙 with as many per whole sheet as its cut gives.
ShopSheet AsShopSheet(int ban, int sai) {
  const SheetEntry& e = size_table.at(FindSheet(ban, sai));
  const SheetEntry& w = size_table.at(FindSheet(ban, 0));
  ShopSheet s;
  s.name = std::string(ban_names[ban]) + std::string(sai_names[sai]);
  s.size = {e.long_mm, e.short_mm};
  s.whole = {w.long_mm, w.short_mm};
  s.per_whole = kPiecesPerWholeSheet[sai];
  s.basis = ban == 0 ? Basis::kShiroku : ban == 2 ? Basis::kKiku : Basis::kNone;
  return s;
}

// Everything a row shows and counts but the sheet's name.
void ExpectSameRow(const ComparisonRow& shop, const ComparisonRow& catalogue,
                   const std::string& name) {
  EXPECT_EQ(shop.turned, catalogue.turned) << name;
  EXPECT_EQ(shop.sheet_long, catalogue.sheet_long) << name;
  EXPECT_EQ(shop.sheet_short, catalogue.sheet_short) << name;
  EXPECT_EQ(shop.outcome, catalogue.outcome) << name;
  EXPECT_EQ(shop.cols, catalogue.cols) << name;
  EXPECT_EQ(shop.rows, catalogue.rows) << name;
  EXPECT_EQ(shop.usage_percent, catalogue.usage_percent) << name;
  EXPECT_EQ(shop.refusal, catalogue.refusal) << name;
  EXPECT_EQ(shop.run, catalogue.run) << name;
  EXPECT_EQ(shop.paper, catalogue.paper) << name;
  EXPECT_EQ(shop.grain_name, catalogue.grain_name) << name;
  EXPECT_EQ(shop.grain_fit, catalogue.grain_fit) << name;
  ASSERT_EQ(!shop.optimum, !catalogue.optimum) << name;
  if (shop.optimum) {
    EXPECT_EQ(shop.optimum->count, catalogue.optimum->count) << name;
    EXPECT_EQ(shop.optimum->blocks, catalogue.optimum->blocks) << name;
  }
  auto a = RowCells(shop);
  auto b = RowCells(catalogue);
  for (const Column c : {Column::kSeries, Column::kCut}) {
    a[static_cast<int>(c)] = b[static_cast<int>(c)] = "";
  }
  EXPECT_EQ(a, b) << name;
}

// A shop's sheet of a catalogue sheet's sizes gives that sheet's rows: its
// counts, optimum, grain through the cut, whole sheets, area, weight and
// price, after the 260 catalogue rows and named as the shop names it.
TEST(ShopSheetComparisonTest, RowsEqualThoseOfTheCatalogueSheetOfItsSize) {
  const struct Sheet {
    int ban;
    int sai;
  } sheets[] = {{2, 1}, {0, 0}, {0, 1}, {3, 5}, {1, 4}, {0, 11}, {9, 2}};
  std::vector<ShopSheet> shop;
  for (const Sheet& s : sheets) shop.push_back(AsShopSheet(s.ban, s.sai));
  const struct Case {
    const char* name;
    FieldTexts fields;
    GrainNeed grain;
  } cases[] = {
      {"card", Fields("91", "55"), {}},
      {"card, T目 天地",
       Fields("91", "55"),
       {SheetGrain::kT, ProductGrain::kHeight}},
      {"A4, Y目 左右",
       Fields("210", "297"),
       {SheetGrain::kY, ProductGrain::kWidth}},
      {"A4, T目 only", Fields("210", "297"), {SheetGrain::kT, {}}},
      {"specks", Specks(), {}},
  };
  const RunPaperTexts run{.copies = "5000",
                          .spare_percent = "3",
                          .weight = "90",
                          .weight_unit = WeightUnit::kShirokuKg,
                          .price_per_kg = "250"};
  for (const Case& c : cases) {
    auto rows = CompareSheets(c.fields, false, {}, kComparisonOptimum, c.grain);
    const auto shop_rows =
        CompareShopSheets(c.fields, false, shop, kComparisonOptimum, c.grain);
    ASSERT_EQ(shop_rows.size(), 2 * shop.size()) << c.name;
    rows.insert(rows.end(), shop_rows.begin(), shop_rows.end());
    ASSERT_EQ(rows.size(), 260 + 2 * shop.size()) << c.name;
    SetRunFigures(rows, ReadRunInput(run), true, ReadPaperInput(run));
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].order(), static_cast<int>(i)) << c.name;
    }
    for (size_t i = 0; i < shop.size(); ++i) {
      const int catalogue = FindSheet(sheets[i].ban, sheets[i].sai);
      for (const bool turned : {false, true}) {
        const std::string name = std::string(c.name) + ", " + shop[i].name +
                                 (turned ? " turned" : "");
        const ComparisonRow& row = rows[260 + 2 * i + turned];
        EXPECT_TRUE(row.from_shop()) << name;
        EXPECT_EQ(row.sheet(), 130 + static_cast<int>(i)) << name;
        EXPECT_EQ(RowCells(row)[static_cast<int>(Column::kSeries)],
                  shop[i].name);
        EXPECT_EQ(RowCells(row)[static_cast<int>(Column::kCut)], "特寸");
        ExpectSameRow(row, rows[catalogue * 2 + turned], name);
        EXPECT_EQ(FibresAcross(row, c.grain.sheet),
                  FibresAcross(catalogue, c.grain.sheet))
            << name;
        // The row the page is given.
        const auto requested = CompareRequested(
            LayoutRequest{.fields = c.fields, .turned = turned}, shop[i],
            static_cast<int>(i), c.grain, run, true, kComparisonOptimum);
        ASSERT_TRUE(requested) << name;
        ExpectSameRow(*requested, row, name);
      }
    }
  }
  // Reductions are the catalogue's: a shop's sheet keeps its size.
  AdjustTable reduced{};
  reduced[FindSheet(2, 1)] = {10, 10};
  auto rows = CompareSheets(Fields("91", "55"), false, reduced, std::nullopt);
  for (ComparisonRow& r :
       CompareShopSheets(Fields("91", "55"), false, shop, std::nullopt)) {
    rows.push_back(std::move(r));
  }
  EXPECT_EQ(rows[260].sheet_long, 636);
  EXPECT_EQ(rows[FindSheet(2, 1) * 2].sheet_long, 626);
  const auto input = ReadRowLayoutInput(Fields("91", "55"), rows[260], reduced);
  ASSERT_TRUE(input);
  EXPECT_EQ(input->sheet_long, 636);
  // A product side of 0 gives no rows at all.
  EXPECT_THAT(CompareShopSheets(Fields("0", "55"), false, shop),
              testing::IsEmpty());
}

// A shop's sheet with a grain of its own takes it for its whole sheets in
// place of the job's; 四六半才 788 x 546 cut in two from a T目 四六判 is Y目,
// as the catalogue's 四六判 ２切 is.
TEST(ShopSheetComparisonTest, ItsOwnGrainAndItsWholeSheets) {
  ShopSheet half;
  half.name = "四六半才";
  half.size = {788, 546};
  half.whole = {1091, 788};
  half.per_whole = 2;
  half.grain = SheetGrain::kT;
  const GrainNeed job_y{SheetGrain::kY, ProductGrain::kHeight};
  const GrainNeed job_t{SheetGrain::kT, ProductGrain::kHeight};
  const auto rows = CompareShopSheets(Fields("91", "55"), false, {half},
                                      kComparisonOptimum, job_y);
  const ComparisonRow& typed = rows[0];
  const auto catalogue_t =
      CompareSheet(Fields("91", "55"), false, FindSheet(0, 1), {}, job_t);
  ASSERT_TRUE(catalogue_t);
  EXPECT_EQ(typed.grain_name, "Y目");
  EXPECT_EQ(typed.grain_fit, catalogue_t->grain_fit);
  EXPECT_EQ(AllowedOrientations(half, job_y),
            AllowedOrientations(FindSheet(0, 1), job_t));
  // Two press sheets from each bought sheet of 1091 x 788.
  auto run_rows = rows;
  SetRunFigures(run_rows, ReadRunInput("5000", "", ""), false,
                ReadPaperInput("", WeightUnit::kGsm, ""));
  const ComparisonRow& r = run_rows[0];
  ASSERT_TRUE(r.run);
  EXPECT_EQ(r.run->whole_sheets,
            (r.run->press_sheets + half.per_whole - 1) / half.per_whole);
  ASSERT_TRUE(r.paper);
  EXPECT_EQ(r.paper->area_mm2, r.run->whole_sheets * 1091 * 788);
}

// With a press chosen, only the sheets it takes are rows, catalogue and
// shop alike, judged on the sheet as laid out (after its reduction).
TEST(ShopSheetComparisonTest, APressKeepsTheSheetsItTakes) {
  Press kiku_half;
  kiku_half.name = "菊半機";
  kiku_half.max = {636, 469};
  kiku_half.gripper_tenths = 100;
  ShopSheet half;
  half.name = "四六半才";
  half.size = half.whole = {788, 546};
  ShopSheet own;
  own.name = "特寸 600";
  own.size = own.whole = {600, 400};
  own.basis = Basis::kShiroku;
  AdjustTable adjust{};
  // 四六判 ２切 788 x 545 trimmed to 636 x 469.
  adjust[FindSheet(0, 1)] = {152, 76};
  auto rows = CompareSheets(Fields("91", "55"), false, adjust, std::nullopt);
  for (ComparisonRow& r : CompareShopSheets(Fields("91", "55"), false,
                                            {half, own}, std::nullopt)) {
    rows.push_back(std::move(r));
  }
  RowFilter filter;
  filter.show_no_fit = true;
  filter.press = kiku_half;
  const struct Case {
    const char* name;
    int sheet;
    bool shown;
  } cases[] = {
      {"菊判 ２切 636 x 469", FindSheet(2, 1), true},
      {"Ａ判 ２切 625 x 440", FindSheet(3, 1), true},
      {"菊判 全紙 939 x 636", FindSheet(2, 0), false},
      {"Ｋ判 ２切 640 x 470", FindSheet(5, 1), false},
      {"四六判 ２切 reduced to 636 x 469", FindSheet(0, 1), true},
      {"四六判 全紙 1091 x 788", FindSheet(0, 0), false},
      {"四六半才 788 x 546", 130, false},
      {"特寸 600 x 400", 131, true},
  };
  for (const Case& c : cases) {
    for (const bool turned : {false, true}) {
      EXPECT_EQ(IsShown(rows.at(c.sheet * 2 + turned), filter), c.shown)
          << c.name;
    }
  }
  // Every row shown is taken; the rest are counted as left out, a sheet
  // once for its two rows.
  int taken_sheets = 0;
  for (size_t i = 0; i < rows.size(); i += 2) {
    const bool taken = rows[i].sheet_long <= 636 && rows[i].sheet_short <= 469;
    EXPECT_EQ(IsShown(rows[i], filter), taken) << i;
    taken_sheets += taken;
  }
  EXPECT_EQ(SheetsLeftOut(rows, kiku_half), 132 - taken_sheets);
  // The series ticked: a shop's sheet by its basis, always without one.
  RowFilter none_ticked;
  none_ticked.series = {};
  EXPECT_TRUE(IsShown(rows[260], none_ticked));
  EXPECT_FALSE(IsShown(rows[262], none_ticked));
  none_ticked.series[0] = true;
  EXPECT_TRUE(IsShown(rows[262], none_ticked));
}

}  // namespace
}  // namespace mironea
