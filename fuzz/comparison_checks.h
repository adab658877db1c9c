// What 用紙比較 must satisfy, worked out from the fields, the catalogue and
// the trade's list of cuts: every row's sheet, outcome, counts, use and
// grain, the rows against the output command's layout of their sheets, the
// rows shown and their order; with the run's and the paper's checks and
// the table's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "comparison_run_checks.h"
#include "comparison_table_checks.h"
#include "core/comparison.h"
#include "core/comparison_table.h"
#include "core/summary.h"

namespace mironea::fuzz {

// The program's functions that the checks below call: the program's own,
// or in the checks' tests one made faulty, to see the fault found.
struct ComparisonCalls {
  std::function<std::vector<ComparisonRow>(
      const FieldTexts&, bool, const AdjustTable&,
      const std::optional<OptimumOptions>&, const GrainNeed&)>
      compare_sheets = CompareSheets;
  std::function<std::optional<OutputRun>(const FieldTexts&, bool, int, int,
                                         const AdjustTable&,
                                         const std::optional<OptimumOptions>&)>
      run_output = RunOutput;
};

// A row's own rules: on its sheet, outcome and counts agreeing, the use
// given exactly when something fits on a sheet of positive sides, no run
// figures yet, and the grain of the sheet and of the orientation.
void CheckRow(const ComparisonRow& r, int sheet, bool turned,
              const AdjustTable& adjust, const GrainNeed& grain);

// The 260 rows of the comparison, in catalogue order.
void CheckRows(const std::vector<ComparisonRow>& rows,
               const AdjustTable& adjust, const GrainNeed& grain);

// With the grain required, each sheet's optimum keeps to the orientation
// that runs with it: blocks of that orientation only, which never beat its
// single grid. Pieces as typed are those of the row read without the
// switch.
void CheckOptimumGrain(const std::vector<ComparisonRow>& rows,
                       const GrainNeed& grain);

// Whether two rows hold the same figures, leaving out the optimum.
bool SameRow(const ComparisonRow& a, const ComparisonRow& b);

// The row of a sheet and orientation among the rows.
const ComparisonRow& RowOf(const std::vector<ComparisonRow>& rows, int sheet,
                           bool turned);

// The use of the sheet: above 0 and finite; at most the whole sheet when
// the fields' bleeds and margins keep the pieces apart and on the sheet.
void CheckUsage(const std::vector<ComparisonRow>& rows,
                const FieldTexts& fields, bool turned,
                const AdjustTable& adjust);

// All 260 rows for fields that read, with the optimum's options given:
// no error, every row's own rules and the optimum's grain, and the rows of
// the sheets given against the output command's layout of those sheets.
std::vector<ComparisonRow> CompareChecked(
    const FieldTexts& fields, bool turned, const AdjustTable& adjust,
    const std::optional<OptimumOptions>& optimum, const GrainNeed& grain,
    const std::vector<int>& sheets, const ComparisonCalls& calls = {});

// The rows of the sheets given only, in both orientations, as the output
// command lays the fields out on each, and each checked by its own rules:
// for fields that read.
std::vector<ComparisonRow> RowsChecked(const FieldTexts& fields,
                                       const std::vector<int>& sheets,
                                       const AdjustTable& adjust,
                                       const GrainNeed& grain,
                                       const ComparisonCalls& calls = {});

// The text of a field's problem, written out by hand: the field's name,
// then straight after it what to do or what is wrong, as in
// "製品 天地を入力してください" and "製品 天地が 0 以下のため面付できません",
// or the name, ": " and the conversion's message.
void CheckProblemText(const FieldProblem& problem, const std::string& text);

// Fields that do not read: the problem's text names its field and says why,
// and the comparison raises the problem's error, or gives no rows for a
// product side not greater than 0.
void CheckUnreadFields(const FieldProblem& problem, const FieldTexts& fields,
                       bool turned, const AdjustTable& adjust,
                       const GrainNeed& grain,
                       const ComparisonCalls& calls = {});

// The main window's sheet through the output command: the same layout as
// the comparison's row, the alternative as the other orientation's row;
// with write_texts also the summary's lines and the picture's name.
void CheckOutputRun(const std::vector<ComparisonRow>& rows,
                    const FieldTexts& fields, bool turned, int sheet,
                    const AdjustTable& adjust, bool write_texts,
                    const ComparisonCalls& calls = {});

// The rows shown of all the rows, in their order: those of the series
// ticked; refused ones always, those where nothing fits only when asked
// for, and 逆目 ones unless hidden or the main window's own.
void CheckShown(const std::vector<ComparisonRow>& rows, const RowFilter& filter,
                const std::vector<ComparisonRow>& shown);

// The shown rows after sorting: the same rows, those with a value first
// and in order, ties by count from the most, then in catalogue order.
void CheckSorted(const std::vector<ComparisonRow>& before,
                 const std::vector<ComparisonRow>& after, SortOrder order);

}  // namespace mironea::fuzz
