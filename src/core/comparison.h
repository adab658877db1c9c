// The sheet comparison: the product of the main window's fields laid out on
// every catalogue sheet and every sheet of the shop's, as typed and turned,
// and the sheets a print run of so many copies needs on each of them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue.h"
#include "core/convert.h"
#include "core/estimate.h"
#include "core/grain.h"
#include "core/layout.h"
#include "core/mirror.h"
#include "core/optimum.h"
#include "core/paper.h"
#include "core/run.h"
#include "core/settings.h"
#include "core/shop.h"
#include "core/sides.h"
#include "core/summary.h"

namespace mironea {

// One sheet in one orientation.
struct ComparisonRow {
  using Outcome = mironea::Outcome;  // the name the comparison window uses
  int ban = 0;
  int sai = 0;
  bool turned = false;     // the rotation switch as this row reads the fields
  int32_t sheet_long = 0;  // the effective size, across by down
  int32_t sheet_short = 0;
  Outcome outcome = Outcome::kNoFit;
  int32_t cols = 0;  // counted also when nothing fits; 0 when refused
  int32_t rows = 0;
  // As the tooltip's 用紙使用率; only when something fits.
  std::optional<Extended> usage_percent;
  std::string refusal;  // the layout's message when it was refused
  // Only when the row fits and a run was given.
  std::optional<RunFigures> run;
  // The paper of the run's whole sheets; with the run figures only.
  std::optional<PaperFigures> paper;
  // The job's plates and passes on this sheet (版数, 通し回数), when the
  // colours are given, the row fits and the way of printing the back
  // applies to its count; the prices with them when a run is given and
  // the press has rates.
  std::optional<Printing> printing;
  std::optional<Prices> prices;
  // The sheet's grain by its sizes ("T目", "Y目", "正方形", or "" when the
  // whole sheets' grain is not given), and how this orientation lies on it.
  std::string_view grain_name;
  GrainFit grain_fit = GrainFit::kUnknown;
  // The sheet's 最適面付, the same for both orientations' rows (it does not
  // depend on the rotation switch); none when it was not computed.
  std::shared_ptr<const OptimumLayout> optimum;

  bool fits() const { return outcome == Outcome::kFits; }
  // Pieces per sheet; 0 unless the row fits.
  int64_t count() const { return fits() ? int64_t{cols} * rows : 0; }
  // Whether the sheet's optimum holds more pieces than both single grids.
  bool optimum_pays() const { return optimum && optimum->pays(); }
  // 最適面付数: the optimum's count when it pays, else the row's count.
  int64_t best_count() const {
    return optimum_pays() ? optimum->count : count();
  }
  // Whether the optimum is still the best of two blocks, its exact search
  // cut short by the budget.
  bool optimum_pending() const {
    return optimum && optimum->search == OptimumSearch::kBudgetReached;
  }
  // For one of the shop's sheets: its place in the shop's list and the
  // sheet itself; ban is then the series its basis names (-1 for none) and
  // sai -1. For a catalogue sheet -1 and none.
  int shop_index = -1;
  std::shared_ptr<const ShopSheet> shop;
  bool from_shop() const { return shop != nullptr; }
  // The sheet's place among the compared sheets: the catalogue's index,
  // and the shop's sheets after the catalogue's 130, in the shop's order.
  int sheet() const {
    return from_shop() ? kSheetCount + shop_index : ban * kSaiCount + sai;
  }
  // Position in the catalogue: sheet by sheet, as typed before turned.
  int order() const { return sheet() * 2 + (turned ? 1 : 0); }
};

// How long the comparison's optimum may search on one sheet before it gives
// the best layout of at most two blocks (the exact search then runs in the
// background): a small share of the default, so that the 130 sheets of a
// small label together take a few milliseconds on the window's thread.
inline constexpr int64_t kComparisonOptimumBudget = 250'000;
inline constexpr OptimumOptions kComparisonOptimum{
    Orientations::kBoth, kComparisonOptimumBudget, nullptr};

// The grain a job asks for: of the whole sheets as bought, and which side
// of the product must run with it.
struct GrainNeed {
  SheetGrain sheet = SheetGrain::kNone;
  ProductGrain product = ProductGrain::kNone;
  // Both given: every sheet has one orientation with the grain.
  bool required() const {
    return sheet != SheetGrain::kNone && product != ProductGrain::kNone;
  }
  bool operator==(const GrainNeed&) const = default;
};

// The orientations a sheet's optimum may use: both, or only the one with
// the grain when the grain is required (a layout of one orientation is a
// single grid, so the optimum then never mixes).
Orientations AllowedOrientations(int sheet_index, const GrainNeed& grain);
// The same for a sheet of the shop's, whose own grain, when it has one,
// stands for the whole sheets' grain the job gives.
Orientations AllowedOrientations(const ShopSheet& sheet,
                                 const GrainNeed& grain);

// Whether the fibres of a row's sheet run across it, as FibresAcross says
// of its cut: for a shop's sheet with its own grain, else with the whole
// sheets' grain given.
std::optional<bool> FibresAcross(const ComparisonRow& row, SheetGrain whole);

// The fields laid out on a sheet of the shop's, read as ReadLayoutInput
// reads them (the same errors, nothing when a product side is not greater
// than 0), on the sheet's own size.
std::optional<LayoutInput> ReadShopLayoutInput(const FieldTexts& fields,
                                               bool turned,
                                               const ShopSheet& sheet);

// The layout input of a row's sheet: ReadLayoutInput for a catalogue
// sheet (with its reduction), ReadShopLayoutInput for one of the shop's.
std::optional<LayoutInput> ReadRowLayoutInput(const FieldTexts& fields,
                                              const ComparisonRow& row,
                                              const AdjustTable& adjust);

// The fields laid out on one catalogue sheet (0..129) in one orientation,
// through ReadLayoutInput and TryLayout as the output command reads and
// counts them, with the sheet's grain; no optimum and no run figures.
// Nothing when the reading stops early (a product side not greater than
// 0); the reading's errors propagate. A layout refused (the piece-count
// bound, a double overflow) is a refused row with the error's message.
std::optional<ComparisonRow> CompareSheet(const FieldTexts& fields, bool turned,
                                          int sheet, const AdjustTable& adjust,
                                          const GrainNeed& grain = {});

// The same on a sheet of the shop's (shop_index its place in the shop's
// list), by the same rules: its own size (the shop's sheets have no
// reduction), its grain from its cut out of its whole sheet.
std::optional<ComparisonRow> CompareShopSheet(const FieldTexts& fields,
                                              bool turned,
                                              const ShopSheet& sheet,
                                              int shop_index,
                                              const GrainNeed& grain = {});

// The 最適面付 of one sheet with the options given, restricted to the
// orientations the grain allows; it does not depend on the rotation
// switch. Nothing when the fields do not read.
std::shared_ptr<const OptimumLayout> SheetOptimum(const FieldTexts& fields,
                                                  int sheet,
                                                  const AdjustTable& adjust,
                                                  const GrainNeed& grain,
                                                  OptimumOptions options);
std::shared_ptr<const OptimumLayout> SheetOptimum(const FieldTexts& fields,
                                                  const ShopSheet& sheet,
                                                  const GrainNeed& grain,
                                                  OptimumOptions options);

// CompareSheet on each of the 130 sheets in both orientations: the 260 rows
// in catalogue order. Each sheet's 最適面付 is computed once, with the
// options given, and shared by its two rows; none is computed without
// options. The fields are read first with the rotation switch as the main
// window has it (current_turned), so that a field that cannot be read
// raises the same error as the output command. No rows when the reading
// stops early.
std::vector<ComparisonRow> CompareSheets(
    const FieldTexts& fields, bool current_turned, const AdjustTable& adjust,
    const std::optional<OptimumOptions>& optimum = kComparisonOptimum,
    const GrainNeed& grain = {});

// CompareShopSheet on each of the shop's sheets in both orientations, as
// CompareSheets does on the catalogue's: two rows a sheet in the shop's
// order, whose order() follows the catalogue's rows, so that the two lists
// joined (catalogue first) keep every row at its order(). No rows when the
// reading stops early; the reading's errors propagate.
std::vector<ComparisonRow> CompareShopSheets(
    const FieldTexts& fields, bool current_turned,
    const std::vector<ShopSheet>& shop,
    const std::optional<OptimumOptions>& optimum = kComparisonOptimum,
    const GrainNeed& grain = {});

// Lays every row out again as the method prints its sheet
// (ComputeMirroredLayout): for 打ち返し and くわえ替え of two sides, the
// mirrored grid, whose count is even, with its outcome and use, and no
// optimum (the optimum is searched on the whole room, not mirrored); the
// run's figures, paper, printing and prices are cleared for SetRunFigures
// to set again. Any other method, or one side, leaves the rows as they
// are. The fields' reading errors propagate.
void MirrorRows(std::vector<ComparisonRow>& rows, const FieldTexts& fields,
                const AdjustTable& adjust, PrintMethod method,
                SideColours colours);

// How the job is printed, for every row alike: the colours of each side,
// the way the back is printed, and the press chosen (its colours a pass,
// whether it perfects and its rates), or a press of 4 colours a pass of
// one side without rates when none is. No colours, no printing.
struct PrintJob {
  SideColours colours = {};
  PrintMethod method = PrintMethod::kSheetwise;
  int32_t press_colours = 4;
  bool perfector = false;
  std::optional<PressRates> rates = {};
  bool operator==(const PrintJob&) const = default;
};
PrintJob MakePrintJob(SideColours colours, PrintMethod method,
                      const std::optional<Press>& press);

// Sets the run figures of every row, from 最適面付数 when use_optimum is
// set, else from the row's own count, and the paper of its whole sheets:
// for a shop's sheet, its whole sheets from its per_whole and their area
// from its bought sheet, weighed from the 連量 of its basis' series as
// ListedPaper gives it.
// With the print job, each row's printing (from the same count) and, with
// a run and the press's rates, its prices, 用紙代 among them where known.
// On ERunTooLarge no row keeps figures (its printing aside); on
// EPaperTooLarge the rows keep their run figures without paper or prices;
// on EPriceTooLarge they keep all but the prices.
void SetRunFigures(std::vector<ComparisonRow>& rows, const RunInput& run,
                   bool use_optimum = false, const PaperInput& paper = {},
                   const PrintJob& print = {});

// The row of the request's sheet and orientation as 用紙比較 makes it, its
// sheet's optimum searched with the options given, with the run's figures
// and paper from the texts (counted from 最適面付数 when use_optimum is
// set), and the print job's printing and prices. Nothing when the fields do not
// read or the request names no catalogue sheet; the readings' errors propagate,
// as do SetRunFigures'.
std::optional<ComparisonRow> CompareRequested(const LayoutRequest& request,
                                              const GrainNeed& grain,
                                              const RunPaperTexts& run,
                                              bool use_optimum,
                                              const OptimumOptions& options,
                                              const PrintJob& print = {});
// The same on a sheet of the shop's, the request's series and cut and its
// reductions aside.
std::optional<ComparisonRow> CompareRequested(
    const LayoutRequest& request, const ShopSheet& sheet, int shop_index,
    const GrainNeed& grain, const RunPaperTexts& run, bool use_optimum,
    const OptimumOptions& options, const PrintJob& print = {});

// The line that names what the comparison was computed for, the field
// texts as typed: "製品 天地 55 × 左右 91 mm　ドブ 天地 3・左右 3 mm　余白
// クワエ 15・クワエ尻 1・左 1・右 1 mm", followed by "　寸法調整 N 件" when N
// sheets have a reduction.
std::string ComparedFor(const FieldTexts& fields, const AdjustTable& adjust);

// The product and the bleeds as the fields hold them, with their unit:
// "天地 55 × 左右 91 mm", "天地 3・左右 3 mm"; the margins as "クワエ 15・
// クワエ尻 1・左 1・右 1 mm".
std::string ProductText(const FieldTexts& fields);
std::string BleedText(const FieldTexts& fields);
std::string MarginText(const FieldTexts& fields);

// Why the comparison has no rows, for the same line: the field's name and
// what is wrong with it.
std::string ProblemText(const FieldProblem& problem);

// The line as 用紙比較 shows it above its table: ComparedFor, or
// ProblemText when there is a problem, with every field's text cut to its
// Excerpt, also where the problem's message quotes it.
std::string RequestLine(const FieldTexts& fields, const AdjustTable& adjust,
                        const std::optional<FieldProblem>& problem);

}  // namespace mironea
