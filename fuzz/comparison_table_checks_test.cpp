// Tests of the checks of 用紙比較's table as text: the program's cells, job
// and texts pass, and each kind of fault put into them is reported.
#include "comparison_table_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fault_test.h"

namespace mironea::fuzz {
namespace {

const FieldTexts kCard = {"55", "91", "3", "3", "15", "1", "1", "1"};
// The first test asserts that these options leave the first row's optimum short of exact; its case
// of the missing mark depends on that.
const OptimumOptions kTwoBlocks{Orientations::kBoth, 0, nullptr};

// The card's rows with the optimum searched up to two blocks and a run of
// 100,000 with paper at a price, the grain of the whole sheets given or
// both grains.
std::vector<ComparisonRow> CardRows(const GrainNeed& grain) {
  auto rows = CompareSheets(kCard, false, {}, kTwoBlocks, grain);
  // The run and the paper are filled in after the comparison, so the figure, area, weight and
  // price cells have something to show. The weight of 1047 tenths is 104.7.
  SetRunFigures(rows, {100000, 35, 10}, false,
                {.weight_tenths = 1047, .price_tenths = 1500});
  return rows;
}

using Cells = std::array<std::string, kColumnCount>;

TEST(CheckCells, PassesEveryRowsCellsAndFindsEveryWrongCell) {
  const auto rows = CardRows({SheetGrain::kT, ProductGrain::kNone});
  // With a product grain wanted as well, the grain fit cells come into play. The first set has
  // none, so 順目 in its first row is a wrong cell below.
  const auto with_fit = CardRows({SheetGrain::kT, ProductGrain::kWidth});
  for (const auto* all : {&rows, &with_fit}) {
    for (const ComparisonRow& r : *all) {
      EXPECT_TRUE(Passes([&] { CheckCells(r); })) << r.order();
    }
  }
  // 四六判 全紙 as typed: the optimum of two blocks pays, and the paper
  // costs more than a thousand yen.
  const ComparisonRow& row = rows[0];
  // The cases below need this: if the optimum did not pay, the row's own count would be the right
  // 最適面付数 and not a wrong one.
  ASSERT_TRUE(row.optimum_pays() && !row.optimum->exact());
  // Below 1000 the price has no comma, and the plain digits used as the wrong price would equal
  // the right cell.
  ASSERT_GE(*row.paper->price_yen, 1000);
  struct Case {
    Column column;
    std::string text;
    const char* rule;
  };
  // The wrong texts stay close to the right ones, such as the sides swapped or the comma left out.
  // Each rule is a piece of the message expected, so a case passes only if the check meant for it
  // reports.
  const Case cases[] = {
      {Column::kSeries, "Ｂ判", "another sheet"},
      {Column::kCut, "２切", "another sheet"},
      {Column::kSize, "788×1091", "size cell"},
      {Column::kGrain, "Y目", "grain cell"},
      {Column::kOrientation, "90°回転", "orientation cell"},
      {Column::kGrainFit, "順目", "grain fit cell"},
      {Column::kCount, std::to_string(row.count() + 1), "count or grid"},
      {Column::kGrid, "12×11", "count or grid"},
      {Column::kBestCount, std::to_string(row.count()), "最適面付数"},
      {Column::kStructure, "そのまま 12×11", "list its blocks"},
      {Column::kUsage, "", "use cell"},
      {Column::kPressSheets, "1", "figure cells"},
      {Column::kWholeSheets, "", "figure cells"},
      {Column::kArea, "0.00", "area cell"},
      {Column::kWeight, "", "weight cell"},
      {Column::kPrice, std::to_string(*row.paper->price_yen), "price cell"},
  };
  const Cells good = RowCells(row);
  for (const Case& c : cases) {
    // A new copy for each case keeps one cell wrong at a time; with two, the earlier check would
    // hide the later one.
    Cells bad = good;
    bad[static_cast<size_t>(c.column)] = c.text;
    EXPECT_TRUE(Reports([&] { CheckCells(row, bad); }, c.rule))
        << static_cast<int>(c.column);
  }
  // A structure searched only to two blocks is marked as such.
  Cells unmarked = good;
  std::string& structure = unmarked[static_cast<size_t>(Column::kStructure)];
  // Cutting at the bracket takes off the mark and leaves the blocks and their separators, so the
  // count of blocks still holds and only the mark can be reported.
  structure = structure.substr(0, structure.find("（"));
  EXPECT_TRUE(Reports([&] { CheckCells(row, unmarked); }, "two blocks"));
  Cells tab = good;
  tab[static_cast<size_t>(Column::kCut)] += "\t";
  EXPECT_TRUE(Reports([&] { CheckCells(row, tab); }, "spans lines"));
  Cells broken = good;
  // The byte 0x91 can only continue a character in UTF-8, never begin one, so the cell is invalid
  // from its first byte.
  broken[static_cast<size_t>(Column::kCut)] = "\x91\x53";
  EXPECT_TRUE(Reports([&] { CheckCells(row, broken); }, "not valid UTF-8"));

  // Rows where nothing fits and refused rows say so in their count alone.
  ComparisonRow none = rows[2];
  none.outcome = Outcome::kNoFit;
  none.rows = 0;
  none.usage_percent.reset();
  none.run.reset();
  none.paper.reset();
  none.optimum.reset();
  // Copied from the row above with its figures already cleared. It needs a message, because
  // CheckCells wants a refused row's count cell to hold some text.
  ComparisonRow refused = none;
  refused.outcome = Outcome::kRefused;
  refused.cols = 0;
  refused.refusal = "面付数が多すぎます";
  for (const ComparisonRow* r : {&none, &refused}) {
    EXPECT_TRUE(Passes([&] { CheckCells(*r); }));
    Cells counted = RowCells(*r);
    counted[static_cast<size_t>(Column::kCount)] = "0";
    counted[static_cast<size_t>(Column::kGrid)] = "0×0";
    // Any report will do here, as the two rows end up in different branches with different
    // messages.
    EXPECT_FALSE(Passes([&] { CheckCells(*r, counted); }));
    Cells best = RowCells(*r);
    best[static_cast<size_t>(Column::kBestCount)] = "0";
    EXPECT_TRUE(Reports([&] { CheckCells(*r, best); }, "without pieces"));
  }
}

TEST(CheckCells, WritesOutAUseOfAnySize) {
  // Bleeds below 0 stack the pieces: the use can pass 10^295 %.
  ComparisonRow row = CardRows({})[0];
  // The values cover a text of hundreds of digits, the largest the type can hold, one that rounds
  // down to "0.0%" and one on the edge between 99.9% and 100.0%.
  for (const Extended use :
       {2.3867182042565082151976312994e+295L, 76.84L, 0.04L, 99.95L,
        std::numeric_limits<Extended>::max()}) {
    row.usage_percent = use;
    EXPECT_TRUE(Passes([&] { CheckCells(row); })) << static_cast<double>(use);
    Cells cut = RowCells(row);
    std::string& cell = cut[static_cast<size_t>(Column::kUsage)];
    // Takes one character from the middle: "76.8%" becomes "768%". In the longest texts this is
    // one digit among hundreds, which must still be noticed.
    cell.erase(cell.size() / 2, 1);
    EXPECT_TRUE(Reports([&] { CheckCells(row, cut); }, "use cell"));
  }
}

TEST(CheckRequestLine, FindsALineThatMiscountsTheReductions) {
  AdjustTable adjust{};
  EXPECT_TRUE(Passes(
      [&] { CheckRequestLine(kCard, adjust, ComparedFor(kCard, adjust)); }));
  // Two sheets with one side each, one of them below 0, so the line must end in 2 件: sheets are
  // counted, not sides or millimetres.
  adjust[3] = {2, 0};
  adjust[90] = {0, -1};
  const std::string line = ComparedFor(kCard, adjust);
  EXPECT_TRUE(Passes([&] { CheckRequestLine(kCard, adjust, line); }));
  // The count left out, the count one too low, and a byte that never occurs in UTF-8 added after a
  // correct line.
  for (const std::string& bad :
       {line.substr(0, line.find("　寸法調整")),
        line.substr(0, line.find("2 件")) + "1 件", line + "\xFF"}) {
    EXPECT_FALSE(Passes([&] { CheckRequestLine(kCard, adjust, bad); })) << bad;
  }
  // The other way round: the line names reductions while the table has none, so it should have
  // ended in the margins' unit.
  EXPECT_TRUE(
      Reports([&] { CheckRequestLine(kCard, {}, ComparedFor(kCard, adjust)); },
              "miscounts the reductions"));
  // Fields that are not UTF-8 may make a line that is not either.
  FieldTexts broken = kCard;
  // One broken field lifts the demand for UTF-8, but the line still has to end in " mm", as the
  // one written here does.
  broken.k = "\xFF";
  EXPECT_TRUE(Passes([&] { CheckRequestLine(broken, {}, "\xFF mm"); }));
}

TEST(ParseCsv, ReadsRecordsAndFindsMalformedText) {
  using Records = std::vector<std::vector<std::string>>;
  // The edges are empty text against an empty line, empty fields on either side of a comma, and
  // commas, quotes and line breaks kept as data within quotes.
  const std::pair<std::string, Records> good[] = {
      {"", {}},
      {"a,b\r\n", {{"a", "b"}}},
      {"\r\n", {{""}}},
      {"a,\r\n,b\r\n", {{"a", ""}, {"", "b"}}},
      {"\"x,y\",\"say \"\"hi\"\"\"\r\n", {{"x,y", "say \"hi\""}}},
      {"\"two\r\nlines\",1\r\n", {{"two\r\nlines", "1"}}},
  };
  for (const auto& c : good) {
    Records got;
    EXPECT_TRUE(Passes([&] { got = ParseCsv(c.first); })) << c.first;
    EXPECT_EQ(got, c.second) << c.first;
  }
  // In the first case the CR LF lies inside the quotes and is data, so the search for a closing
  // quote runs to the end. In the last, the CR ends the field but no LF follows it.
  const std::pair<std::string, const char*> bad[] = {
      {"\"open\r\n", "not closed"},
      {"a\n", "line break in an unquoted field"},
      {"a\"b\r\n", "quote or line break"},
      {"a", "not ended"},
      {"\"a\"b\r\n", "after a closing quote"},
      {"a\rb", "CR LF"},
  };
  for (const auto& c : bad) {
    EXPECT_TRUE(Reports([&] { ParseCsv(c.first); }, c.second)) << c.first;
  }
}

// The faults below pick items by position: with this job, 3 is 部数, 4 予備, 5 最適面付で計算, 7 and 8 the
// two grains and 9 the weight. A change to the job can move them.
const JobTexts kJob = {.run = {.copies = "100000",
                               .spare_percent = "3.5",
                               .spare_sheets = "10",
                               .weight = "90",
                               .weight_unit = WeightUnit::kKikuKg,
                               .price_per_kg = "150"},
                       .grain = {SheetGrain::kY, ProductGrain::kHeight},
                       .created = "2001-02-03 04:05"};

TEST(CheckJobItems, PassesTheProgramsJobAndFindsWrongItems) {
  AdjustTable adjust{};
  adjust[5] = {3, 0};
  // The other jobs drop the optional items, give a spare of sheets alone, or switch the optimum
  // off, so that the items saying なし or しない are compared too.
  for (const JobTexts& job :
       {kJob, JobTexts{}, JobTexts{.run = {.spare_sheets = "10"}},
        JobTexts{.run = {.weight = "104.7"}, .grain = {SheetGrain::kT}},
        JobTexts{.use_optimum = false}}) {
    EXPECT_TRUE(Passes(
        [&] { CheckJobItems(JobItems(kCard, adjust, job), job, adjust); }));
  }
  const auto good = JobItems(kCard, adjust, kJob);
  const std::function<void(std::vector<JobItem>&)> faults[] = {
      [](auto& job) { job[3].value = "10000"; },
      [](auto& job) { job[4].value = "3.5 % + 10 枚"; },
      [](auto& job) { job[5].value = "しない"; },
      [](auto& job) { job.erase(job.begin() + 5); },
      [](auto& job) { std::swap(job[7], job[8]); },
      [](auto& job) { job[9].value = "四六判 90 kg"; },
      [](auto& job) { job.pop_back(); },
      [](auto& job) { job.erase(job.begin() + 1); },
      [](auto& job) { job.back().value = "2001-02-03"; },
      // A side not reduced, named all the same.
      [](auto& job) {
        // Only the long side of sheet 5 is reduced, so its short side must not be named, not even
        // with 0. The item is found by its name, not by its position.
        for (JobItem& item : job) {
          if (item.name == "寸法調整") item.value += " 短辺 -0";
        }
      },
  };
  for (const auto& fault : faults) {
    auto bad = good;
    fault(bad);
    EXPECT_FALSE(Passes([&] { CheckJobItems(bad, kJob, adjust); }));
  }
}

TEST(CheckTexts, PassesTheProgramsTextsAndFindsEveryFault) {
  const auto rows = CardRows({});
  // A part of the rows, as the texts are made from those shown and not from the whole comparison.
  const std::vector<ComparisonRow> shown(rows.begin(), rows.begin() + 16);
  const TableTexts good = TableTextsOf(shown, kCard, {}, kJob);
  EXPECT_TRUE(Passes([&] { CheckTexts(shown, kJob, {}, good); }));
  // With no rows the texts still hold the header, and the CSV its job lines and the blank line.
  EXPECT_TRUE(Passes([&] {
    CheckTexts({}, JobTexts{}, {}, TableTextsOf({}, kCard, {}, JobTexts{}));
  }));
  std::vector<ComparisonRow> swapped = shown;
  // The swap leaves the number of lines and their contents as they were, so only a comparison line
  // by line can find it.
  std::swap(swapped[3], swapped[4]);
  struct Case {
    const char* rule;
    std::function<void(TableTexts&)> edit;
  };
  // CheckTexts looks at the tab-separated text first, then the job, then the CSV, and the first
  // failure is the one reported. Each edit therefore leaves the parts checked before it intact.
  // The x put into the blank line keeps the number of records, and the extra CR near the end
  // leaves a CR without its LF.
  const Case cases[] = {
      {"tab-separated", [](TableTexts& t) { t.tsv[t.tsv.find('\t')] = ' '; }},
      {"tab-separated",
       [](TableTexts& t) { t.tsv.erase(0, t.tsv.find('\n') + 1); }},
      {"tab-separated", [](TableTexts& t) { t.tsv.pop_back(); }},
      // The window's header, without its unit.
      {"tab-separated",
       [](TableTexts& t) {
         const std::string unit = " (m²)";
         t.tsv.erase(t.tsv.find(unit), unit.size());
       }},
      {"table line of the CSV",
       [](TableTexts& t) {
         const std::string unit = " (円)";
         t.csv.erase(t.csv.find(unit), unit.size());
       }},
      {"job item", [](TableTexts& t) { t.job[3].value = "1"; }},
      {"byte-order mark", [](TableTexts& t) { t.csv.erase(0, 3); }},
      {"job line of the CSV",
       [&](TableTexts& t) {
         // Only a copy of the job is changed and the CSV made from it. t.job stays right and
         // passes CheckJobItems, so the difference shows when the CSV is read back.
         auto job = t.job;
         job[0].value = "天地 91 × 左右 55 mm";
         t.csv = CsvText(shown, job);
       }},
      {"wrong number of lines",
       [&](TableTexts& t) {
         t.csv = CsvText({shown.begin(), shown.end() - 1}, t.job);
       }},
      {"table line of the CSV",
       [&](TableTexts& t) { t.csv = CsvText(swapped, t.job); }},
      {"empty line",
       [](TableTexts& t) { t.csv.insert(t.csv.find("\r\n\r\n") + 2, "x"); }},
      {"CR LF",
       [](TableTexts& t) { t.csv.insert(t.csv.rfind("\r\n") + 1, "\r"); }},
  };
  for (const Case& c : cases) {
    TableTexts bad = good;
    c.edit(bad);
    EXPECT_TRUE(Reports([&] { CheckTexts(shown, kJob, {}, bad); }, c.rule))
        << c.rule;
  }
}

}  // namespace
}  // namespace mironea::fuzz
