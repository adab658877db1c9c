// Tests of the checks of 用紙比較's rows, the rows shown and their order:
// the program's own rows pass, and each kind of fault put into them, or
// into what the program's functions give, is reported.
#include "comparison_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/errors.h"
#include "fault_test.h"

namespace mironea::fuzz {
namespace {

// A card, 天地 55 × 左右 91, with bleeds of 3 and margins of 15, 1, 1, 1,
// which fits on every sheet; and a poster, 天地 300 × 左右 400, which fits
// on the larger ones only.
const FieldTexts kCard = {"55", "91", "3", "3", "15", "1", "1", "1"};
const FieldTexts kPoster = {"300", "400", "3", "3", "15", "1", "1", "1"};

// The optimum searched up to two blocks, as the comparison target does.
const OptimumOptions kTwoBlocks{Orientations::kBoth, 0, nullptr};
const GrainNeed kGrainRequired{SheetGrain::kT, ProductGrain::kWidth};

// Four sheets reduced, one of them to nothing across.
AdjustTable Reductions() {
  // The empty braces leave every sheet not named below without a reduction, so rows of reduced and
  // of unreduced sheets are checked side by side.
  AdjustTable adjust{};
  adjust[0] = {1, 1};
  adjust[17] = {0, 5};
  adjust[40] = {3, 0};
  // Sheet 129 is the last one: 260 rows at two orientations a sheet make 130 sheets, counted from
  // 0. The end of the table is covered with it.
  adjust[129] = {1000, 0};
  return adjust;
}

// One fault and the report expected for it: edit changes a copy of good rows, and rule is the text
// that the test hands to Reports for that change.
struct RowsFault {
  const char* rule;
  std::function<void(std::vector<ComparisonRow>&)> edit;
};

// The unedited rows must pass under no grain need, under a full one, and under a sheet grain
// without a product grain. Only then does a report on an edited copy show that the edit was found,
// and not that the check rejects good rows.
TEST(CheckRows, PassesTheComparisonsRowsAndFindsEveryFaultInThem) {
  const AdjustTable adjust = Reductions();
  for (const GrainNeed& grain :
       {GrainNeed{}, kGrainRequired, GrainNeed{SheetGrain::kY}}) {
    EXPECT_TRUE(Passes([&] {
      CheckRows(CompareSheets(kPoster, false, adjust, std::nullopt, grain),
                adjust, grain);
    }));
  }
  const std::vector<ComparisonRow> good =
      CompareSheets(kPoster, false, adjust, std::nullopt, kGrainRequired);
  // Row 0 fits (四六判 全紙); the poster does not fit on 四六判 長１２切.
  ASSERT_TRUE(good[0].fits());
  // The faults below need one row that fits and one where nothing does, so both are asserted
  // first. A row's index is twice its sheet, plus one for the second orientation: row 25 is sheet
  // 12 the second way, and row 34 is sheet 17, which Reductions() makes smaller.
  ASSERT_EQ(good[25].outcome, Outcome::kNoFit);
  const RowsFault faults[] = {
      {"not 260 rows", [](auto& rows) { rows.pop_back(); }},
      {"wrong orientation", [](auto& rows) { std::swap(rows[0], rows[1]); }},
      {"wrong sheet", [](auto& rows) { std::swap(rows[2], rows[0]); }},
      {"sheet size", [](auto& rows) { rows[0].sheet_long += 1; }},
      {"sheet size", [](auto& rows) { rows[34].sheet_short = 382; }},
      {"without pieces", [](auto& rows) { rows[0].rows = 0; }},
      {"within the bound",
       [](auto& rows) { rows[0].cols = rows[0].rows = 4000; }},
      {"nothing fits counts pieces", [](auto& rows) { rows[25].rows = 1; }},
      {"refused row counts pieces",
       [](auto& rows) {
         // The refusal is given a message as well, so that the pieces left on the row are the
         // fault to find, and not a refusal without its message.
         rows[0].outcome = Outcome::kRefused;
         rows[0].refusal = "面付数が多すぎます";
       }},
      {"refusal's message",
       [](auto& rows) { rows[0].refusal = "面付数が多すぎます"; }},
      {"not valid UTF-8",
       [](auto& rows) {
         // Row 25 is made a proper refusal first, with no pieces, so that only the bytes of the
         // message are wrong. 0x96 is a continuation byte, which cannot begin a character in
         // UTF-8.
         rows[25].outcome = Outcome::kRefused;
         rows[25].cols = rows[25].rows = 0;
         rows[25].refusal = "\x96\xCA";
       }},
      {"use given", [](auto& rows) { rows[0].usage_percent.reset(); }},
      {"use given", [](auto& rows) { rows[25].usage_percent = 1; }},
      {"before a run",
       [](auto& rows) {
         // CompareSheets makes rows without a run's figures, so any figures found at this stage
         // are a fault, whatever their values.
         rows[0].run = RunFigures{8, 8};
       }},
      {"grain", [](auto& rows) { rows[0].grain_name = "Y目"; }},
      {"grain", [](auto& rows) { rows[3].grain_fit = GrainFit::kUnknown; }},
  };
  // Every fault starts from a fresh copy of good. Edits that piled up would let an earlier fault
  // be reported in place of the one meant.
  for (const RowsFault& f : faults) {
    std::vector<ComparisonRow> bad = good;
    f.edit(bad);
    EXPECT_TRUE(
        Reports([&] { CheckRows(bad, adjust, kGrainRequired); }, f.rule));
  }
}

// The optimum has to obey the same grain need as the rows. Each fault breaks that in one place of
// row 0's optimum: the orientation of a block, the count kept for an orientation, or the total.
TEST(CheckOptimumGrain, FindsAnOptimumAgainstTheGrain) {
  const auto good = CompareSheets(kCard, false, {}, kTwoBlocks, kGrainRequired);
  EXPECT_TRUE(Passes([&] { CheckOptimumGrain(good, kGrainRequired); }));
  // Row 0 is typed with the grain, so its optimum lays pieces as typed.
  ASSERT_TRUE(good[0].optimum && good[0].optimum->fits());
  // Were row 0 not with the grain, turned pieces might be the right ones there, and the first two
  // edits would be no faults.
  ASSERT_EQ(good[0].grain_fit, GrainFit::kWith);
  const std::function<void(OptimumLayout&)> faults[] = {
      [](OptimumLayout& o) { o.blocks[0].orientation = Orientation::kTurned; },
      [](OptimumLayout& o) { o.counts[1] = 1; },
      [](OptimumLayout& o) {
        // One piece more than the better of the two single layouts. With singles of 8 and 6 pieces
        // the count becomes 9, an optimum that appears to gain over both.
        o.count = std::max(o.single[0].count(), o.single[1].count()) + 1;
      },
  };
  // Paired with faults by index: rules[k] is the text expected for faults[k], so an entry added to
  // one array needs its partner at the same place in the other.
  const char* rules[] = {"block against the grain", "against the grain",
                         "pays"};
  for (size_t k = 0; k < std::size(faults); ++k) {
    std::vector<ComparisonRow> bad = good;
    // Copying the rows copies only the shared pointer to the optimum. The edit therefore goes into
    // a new OptimumLayout; changing the old one would change good too, and with it each later turn
    // of the loop.
    auto o = std::make_shared<OptimumLayout>(*bad[0].optimum);
    faults[k](*o);
    bad[0].optimum = o;
    EXPECT_TRUE(
        Reports([&] { CheckOptimumGrain(bad, kGrainRequired); }, rules[k]));
  }
}

// A use is a percentage above 0 and, as long as no bleed is negative, not above 100. The edit goes
// to row 7, and the report has to name that row.
TEST(CheckUsage, FindsAUseOutOfRange) {
  const auto good = CompareSheets(kCard, false, {}, std::nullopt, {});
  EXPECT_TRUE(Passes([&] { CheckUsage(good, kCard, false, {}); }));
  // Both sides of the range are tried, and the two values that are no ordinary numbers. NaN
  // compares false with everything, so a check that only asked whether the use is too small or too
  // large would let it pass.
  for (const Extended use : {Extended{0}, Extended{-3}, Extended{100.5},
                             std::numeric_limits<Extended>::quiet_NaN(),
                             std::numeric_limits<Extended>::infinity()}) {
    std::vector<ComparisonRow> bad = good;
    bad[7].usage_percent = use;
    EXPECT_TRUE(Reports([&] { CheckUsage(bad, kCard, false, {}); }, "row 7"))
        << static_cast<double>(use);
  }
  // Bleeds below 0 let pieces overlap: more than the sheet is no fault.
  const FieldTexts overlapping = {"55", "91", "-20", "-20",
                                  "15", "1",  "1",   "1"};
  std::vector<ComparisonRow> rows =
      CompareSheets(overlapping, false, {}, std::nullopt, {});
  rows[7].usage_percent = 150;
  EXPECT_TRUE(Passes([&] { CheckUsage(rows, overlapping, false, {}); }));
}

// The program's comparison, or the output command, with its answer edited.
ComparisonCalls ComparisonEdited(
    std::function<void(std::vector<ComparisonRow>&)> edit) {
  // Only compare_sheets is replaced; the other members keep what ComparisonCalls starts with. A
  // difference that a check then finds comes from the edited rows alone.
  ComparisonCalls calls;
  // The lambda holds its own copy of edit, because it is called after this function has returned
  // and its parameter is gone.
  calls.compare_sheets =
      [edit](const FieldTexts& f, bool t, const AdjustTable& a,
             const std::optional<OptimumOptions>& o, const GrainNeed& g) {
        auto rows = CompareSheets(f, t, a, o, g);
        edit(rows);
        return rows;
      };
  return calls;
}

ComparisonCalls OutputEdited(std::function<void(OutputRun&)> edit) {
  ComparisonCalls calls;
  calls.run_output = [edit](const FieldTexts& f, bool t, int b, int s,
                            const AdjustTable& a,
                            const std::optional<OptimumOptions>& o) {
    auto out = RunOutput(f, t, b, s, a, o);
    // The output command may give nothing. That answer is passed on as it is, since there is no
    // OutputRun to edit.
    if (out) edit(*out);
    return out;
  };
  return calls;
}

// The rows and the output command reach a layout by two ways, and CompareChecked holds one against
// the other on the sheets listed. The faults are put into the rows first and into the output
// command's answer at the end.
TEST(CompareChecked, FindsRowsThatDifferFromTheOutputCommandsLayout) {
  const AdjustTable adjust = Reductions();
  const std::vector<int> sheets = {0, 17, 40, 129};
  // Row 80 is sheet 40 the first way. One of the faults below changes its use, which is a
  // difference in the layout only if the row fits.
  ASSERT_TRUE(
      CompareSheets(kPoster, false, adjust, std::nullopt, {})[80].fits());
  for (const bool turned : {false, true}) {
    EXPECT_TRUE(Passes([&] {
      CompareChecked(kPoster, turned, adjust, kTwoBlocks, kGrainRequired,
                     sheets);
    }));
  }
  const RowsFault faults[] = {
      // Row 0 fits: a column more keeps its count its columns x rows.
      {"output command's layout", [](auto& rows) { ++rows[0].cols; }},
      {"output command's layout",
       [](auto& rows) { rows[80].usage_percent = 1; }},
      {"output command's layout",
       [](auto& rows) {
         // Outcome, pieces and use are changed together, so that the row agrees with itself: with
         // 0 rows its count is 0, as it must be where nothing fits. Only the output command's
         // layout can then show it to be wrong.
         rows[1].outcome = Outcome::kNoFit;
         rows[1].rows = 0;
         rows[1].usage_percent.reset();
       }},
      {"not 260 rows", [](auto& rows) { rows.clear(); }},
      {"sheet size", [](auto& rows) { --rows[2].sheet_short; }},
  };
  for (const RowsFault& f : faults) {
    EXPECT_TRUE(Reports(
        [&] {
          CompareChecked(kPoster, false, adjust, kTwoBlocks, kGrainRequired,
                         sheets, ComparisonEdited(f.edit));
        },
        f.rule));
  }
  ComparisonCalls raising;
  // The lambda takes any arguments, to stand in for CompareSheets. Its return type is written out
  // because a body that only throws would otherwise be taken to return void.
  raising.compare_sheets = [](auto&&...) -> std::vector<ComparisonRow> {
    throw Exception("面付できません");
  };
  // The card's fields are good, so an error out of the comparison is itself the fault.
  // CompareChecked must turn it into a report and not let it escape as an ordinary Exception.
  EXPECT_TRUE(Reports(
      [&] {
        CompareChecked(kCard, false, {}, std::nullopt, {}, sheets, raising);
      },
      "raises an error"));
  // The output command's layout taken as the truth: a fault there shows
  // as a difference.
  EXPECT_TRUE(Reports(
      [&] {
        CompareChecked(kCard, false, {}, std::nullopt, {}, sheets,
                       OutputEdited([](OutputRun& o) { --o.result.rows; }));
      },
      "output command's layout"));
}

TEST(RowsChecked, MakesTheComparisonsRowsAndChecksThem) {
  const AdjustTable adjust = Reductions();
  const std::vector<int> sheets = {0, 12, 17, 129};
  // These rows are made with the second argument true, while RowsChecked takes no such argument.
  // They must match all the same.
  const auto all =
      CompareSheets(kPoster, true, adjust, std::nullopt, kGrainRequired);
  std::vector<ComparisonRow> made;
  ASSERT_TRUE(Passes(
      [&] { made = RowsChecked(kPoster, sheets, adjust, kGrainRequired); }));
  // Four sheets at two orientations each.
  ASSERT_EQ(made.size(), 8u);
  for (const ComparisonRow& r : made) {
    // made holds 8 rows and all holds 260, so a row's partner is found by its order and not by its
    // place in made.
    EXPECT_TRUE(SameRow(r, all[r.order()])) << r.order();
  }
  EXPECT_TRUE(Reports(
      [&] {
        // The outcome still says that the sheet fits, so a layout of 0 columns contradicts itself
        // and is found by the checks on the rows.
        RowsChecked(kPoster, sheets, adjust, kGrainRequired,
                    OutputEdited([](OutputRun& o) { o.result.cols = 0; }));
      },
      "fitting row without pieces"));
}

TEST(CheckProblemText, PassesTheProgramsTextsAndFindsWrongOnes) {
  using Kind = FieldProblem::Kind;
  // A problem is the field, as a pointer to member, the kind, and a detail. The detail is empty
  // for the two kinds whose text follows from the field and the kind alone.
  const FieldProblem empty{&FieldTexts::kj, Kind::kEmpty, ""};
  const FieldProblem zero{&FieldTexts::s_tate, Kind::kNotPositive, ""};
  const FieldProblem letters{&FieldTexts::d_yoko, Kind::kNotANumber,
                             "'x' は浮動小数点数ではありません"};
  for (const FieldProblem& p : {empty, zero, letters}) {
    EXPECT_TRUE(Passes([&] { CheckProblemText(p, ProblemText(p)); }));
  }
  // Near misses, to show that the whole text is compared: a space too many before the particle, a
  // label cut short or run together, and for the zero a sentence that belongs to an empty field.
  const struct Case {
    FieldProblem problem;
    const char* text;
  } wrong[] = {
      {empty, "クワエ尻 を入力してください"},
      {empty, "クワエを入力してください"},
      {zero, "製品 天地 が 0 以下のため面付できません"},
      {zero, "製品天地が 0 以下のため面付できません"},
      {zero, "製品 天地を入力してください"},
      {letters, "ドブ 左右 'x' は浮動小数点数ではありません"},
  };
  for (const Case& c : wrong) {
    EXPECT_TRUE(Reports([&] { CheckProblemText(c.problem, c.text); },
                        "the problem's text"))
        << c.text;
  }
}

TEST(CheckUnreadFields, FindsAComparisonThatReadsWhatTheFieldsDoNot) {
  for (const char* product : {"abc", "0", "", "-5"}) {
    // Starting from the card each time leaves the product's size as the only bad field, so
    // CheckFields has just one problem to give.
    FieldTexts fields = kCard;
    fields.s_tate = product;
    const auto problem = CheckFields(fields, false);
    ASSERT_TRUE(problem) << product;
    EXPECT_TRUE(Passes([&] {
      CheckUnreadFields(*problem, fields, false, {}, {});
    })) << product;
    // Rows of the good card, whatever is asked: a comparison that goes on although a field cannot
    // be read.
    ComparisonCalls rows_anyway;
    rows_anyway.compare_sheets = [](auto&&...) {
      return CompareSheets(kCard, false, {}, std::nullopt, {});
    };
    EXPECT_TRUE(Reports(
        [&] {
          CheckUnreadFields(*problem, fields, false, {}, {}, rows_anyway);
        },
        "gives rows"))
        << product;
    // This comparison does stop, but with an error about another field. Raising some error is not
    // enough; it has to be the problem that CheckFields found.
    ComparisonCalls other_error;
    other_error.compare_sheets = [](auto&&...) -> std::vector<ComparisonRow> {
      throw Exception("クワエ: 数ではありません");
    };
    EXPECT_TRUE(Reports(
        [&] {
          CheckUnreadFields(*problem, fields, false, {}, {}, other_error);
        },
        "the field's problem"))
        << product;
  }
}

TEST(CheckOutputRun, FindsAnOutputCommandThatDisagreesWithTheRows) {
  // One set of rows serves both values of turned below, because it holds both orientations of
  // every sheet.
  const auto rows = CompareSheets(kCard, false, {}, std::nullopt, {});
  for (const int sheet : {0, 4, 129}) {
    for (const bool turned : {false, true}) {
      EXPECT_TRUE(Passes(
          [&] { CheckOutputRun(rows, kCard, turned, sheet, {}, true); }));
    }
  }
  struct Case {
    const char* rule;
    std::function<void(OutputRun&)> edit;
  };
  // The output command gives a result and a summary of it. Each edit changes one of the two, so
  // that it disagrees with the other or with the rows; all are tried on sheet 0, which the card
  // fits.
  const Case cases[] = {
      {"counts otherwise", [](OutputRun& o) { ++o.result.cols; }},
      {"counts otherwise", [](OutputRun& o) { o.summary.fits = false; }},
      {"summary's count", [](OutputRun& o) { ++o.summary.rows; }},
      {"summary's use", [](OutputRun& o) { *o.summary.usage_percent += 1; }},
      {"alternative differs",
       [](OutputRun& o) { o.summary.alternative.turned = false; }},
      {"alternative differs",
       [](OutputRun& o) { o.summary.alternative.outcome = Outcome::kNoFit; }},
      {"alternative's count",
       [](OutputRun& o) { ++o.summary.alternative.rows; }},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Reports(
        [&] {
          CheckOutputRun(rows, kCard, false, 0, {}, false,
                         OutputEdited(c.edit));
        },
        c.rule));
  }
  ComparisonCalls refusing;
  refusing.run_output = [](auto&&...) -> std::optional<OutputRun> {
    throw Exception("面付数が多すぎます");
  };
  EXPECT_TRUE(Reports(
      [&] { CheckOutputRun(rows, kCard, false, 0, {}, false, refusing); },
      "refused where the comparison is not"));
  ComparisonCalls stopping;
  // An empty answer, as opposed to an error: the output command stops although the comparison
  // counted pieces for the same fields.
  stopping.run_output = [](auto&&...) { return std::optional<OutputRun>(); };
  EXPECT_TRUE(Reports(
      [&] { CheckOutputRun(rows, kCard, false, 0, {}, false, stopping); },
      "stops where the comparison ran"));
}

TEST(CheckShown, FindsARowShownOrHiddenAgainstTheFilter) {
  std::vector<ComparisonRow> rows =
      CompareSheets(kPoster, false, {}, std::nullopt, kGrainRequired);
  // A refused row in a series shown, and the main window's own row against
  // the grain.
  ComparisonRow& refused = rows[60];
  refused.outcome = Outcome::kRefused;
  refused.cols = refused.rows = 0;
  refused.refusal = "面付数が多すぎます";
  RowFilter filter;
  filter.series[1] = false;
  filter.hide_against_grain = true;
  // The row picked fits, is in a ticked series and lies against the grain, so hide_against_grain
  // would hide it if it were not the marked one. Any other row would not show that the mark has an
  // effect.
  const auto marked = std::find_if(rows.begin(), rows.end(), [](auto& r) {
    return r.fits() && r.ban != 1 && r.grain_fit == GrainFit::kAgainst;
  });
  ASSERT_NE(marked, rows.end());
  filter.marked_order = marked->order();
  // The rows shown by the program's filter, give or take the rows picked.
  const auto shown_but =
      [&](const std::function<bool(const ComparisonRow&)>& flip) {
        std::vector<ComparisonRow> shown;
        for (const ComparisonRow& r : rows) {
          // The inequality acts as an exclusive or: where flip is false the filter's answer
          // stands, and where it is true the answer is turned round. A flip that is false
          // everywhere gives the right rows.
          if (IsShown(r, filter) != flip(r)) shown.push_back(r);
        }
        return shown;
      };
  EXPECT_TRUE(Passes([&] {
    CheckShown(rows, filter, shown_but([](auto&) { return false; }));
  }));
  struct Case {
    const char* name;
    std::function<bool(const ComparisonRow&)> flip;
  };
  const Case cases[] = {
      {"the refused row hidden",
       [&](auto& r) { return r.order() == refused.order(); }},
      {"the main window's row hidden",
       [&](auto& r) { return r.order() == filter.marked_order; }},
      {"rows where nothing fits shown",
       [](auto& r) { return r.outcome == Outcome::kNoFit; }},
      {"a series not ticked shown", [](auto& r) { return r.ban == 1; }},
      {"a row against the grain shown",
       [&](auto& r) {
         // The marked row is left out because it is shown already: flipping it would hide it,
         // which is another fault with its own case above.
         return r.grain_fit == GrainFit::kAgainst && r.fits() &&
                r.order() != filter.marked_order;
       }},
      {"row 2 shown or hidden the other way",
       [](auto& r) { return r.order() == 2; }},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Reports([&] { CheckShown(rows, filter, shown_but(c.flip)); },
                        "against the series ticked"))
        << c.name;
  }
  auto swapped = shown_but([](auto&) { return false; });
  // The same rows in another order: the rows shown have to keep the order of the table.
  std::swap(swapped[3], swapped[4]);
  EXPECT_FALSE(Passes([&] { CheckShown(rows, filter, swapped); }));
  auto more = shown_but([](auto&) { return false; });
  // The front row a second time, at the end. The original is in the table, yet the extra copy must
  // count as not among the rows.
  more.push_back(more.front());
  EXPECT_TRUE(
      Reports([&] { CheckShown(rows, filter, more); }, "not among the rows"));
}

// The poster's rows with an optimum, a run and paper set: rows with and
// without a value in most columns, and optimums that pay on some sheets.
std::vector<ComparisonRow> RowsToSort() {
  auto rows = CompareSheets(kPoster, false, {}, kTwoBlocks,
                            {SheetGrain::kT, ProductGrain::kNone});
  // 1000 copies with spares of 3.5 % and 10 sheets, on paper of weight 104.7 and price 150.0: the
  // figures are given in tenths.
  SetRunFigures(rows, {1000, 35, 10}, false,
                {.weight_tenths = 1047, .price_tenths = 1500});
  return rows;
}

TEST(CheckSorted, PassesEveryOrderAndFindsEveryAdjacentPairSwapped) {
  const std::vector<ComparisonRow> rows = RowsToSort();
  // Without an optimum that pays, the columns about the optimum might hold no values, and sorting
  // by them would try nothing but ties.
  ASSERT_TRUE(std::any_of(rows.begin(), rows.end(), [](auto& r) {
    return r.optimum && r.optimum->pays();
  }));
  std::set<std::string> rules_seen;
  for (int c = 0; c < kColumnCount; ++c) {
    for (const bool ascending : {false, true}) {
      const SortOrder order{static_cast<Column>(c), ascending};
      std::vector<ComparisonRow> sorted = rows;
      SortRows(sorted, order);
      ASSERT_TRUE(Passes([&] { CheckSorted(rows, sorted, order); }))
          << "column " << c << (ascending ? " ascending" : " descending");
      // Every two neighbours are in order, by value, by having one, or by
      // the ties' rule: swapped, they are not.
      for (size_t i = 0; i + 1 < sorted.size(); ++i) {
        // Swapping one adjacent pair is the smallest disorder there is. The check must see it at
        // every place, and the second swap below restores the order for the next pair.
        std::swap(sorted[i], sorted[i + 1]);
        const std::string fault =
            FaultIn([&] { CheckSorted(rows, sorted, order); });
        EXPECT_NE(fault, "") << "column " << c << " rows " << i;
        // The message is cut before its row numbers, so that the set collects kinds of fault and
        // not places. A message without that phrase is kept whole.
        rules_seen.insert(fault.substr(0, fault.find(" at rows")));
        std::swap(sorted[i], sorted[i + 1]);
      }
    }
  }
  // An exact comparison: each of the three kinds must have turned up at least once, and no other
  // kind may have.
  EXPECT_EQ(rules_seen,
            (std::set<std::string>{"a row without a value before one with",
                                   "a tie out of order", "rows out of order"}));
}

TEST(CheckSorted, FindsRowsLostOrBroughtIn) {
  const std::vector<ComparisonRow> rows = RowsToSort();
  const SortOrder order = DefaultSortOrder(true);
  std::vector<ComparisonRow> sorted = rows;
  SortRows(sorted, order);
  auto fewer = sorted;
  fewer.pop_back();
  EXPECT_TRUE(
      Reports([&] { CheckSorted(rows, fewer, order); }, "number of rows"));
  auto twice = sorted;
  // The number of rows stays right here, so counting them is not enough: one row is there twice
  // and another is missing.
  twice.back() = twice.front();
  EXPECT_TRUE(
      Reports([&] { CheckSorted(rows, twice, order); }, "brings in a row"));
  // The row brought in is a real one, only not from the part sorted. The check must go by the rows
  // it was given and not by the whole table.
  const std::vector<ComparisonRow> part(rows.begin(), rows.begin() + 20);
  auto other = part;
  other.back() = rows[20];
  EXPECT_TRUE(
      Reports([&] { CheckSorted(part, other, order); }, "brings in a row"));
  // Sorted the other way round: the first two rows with different areas
  // are out of order.
  std::vector<ComparisonRow> reversed = rows;
  SortRows(reversed, {order.column, !order.ascending});
  EXPECT_TRUE(
      Reports([&] { CheckSorted(rows, reversed, order); }, "out of order"));
}

}  // namespace
}  // namespace mironea::fuzz
