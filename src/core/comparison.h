// The sheet comparison: the product of the main window's fields laid out on
// every catalogue sheet, as typed and turned, and the sheets a print run of
// so many copies needs on each of them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue.h"
#include "core/convert.h"
#include "core/errors.h"
#include "core/grain.h"
#include "core/layout.h"
#include "core/optimum.h"
#include "core/paper.h"
#include "core/settings.h"
#include "core/summary.h"

namespace mironea {

// Press sheets and whole sheets of a run on one sheet of the comparison.
struct RunFigures {
  int64_t press_sheets = 0;  // 通し数: copies over the count, with spares
  int64_t whole_sheets = 0;  // 全紙枚数: press sheets over the cut's pieces
  bool operator==(const RunFigures&) const = default;
};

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
  // Position in the catalogue: sheet by sheet, as typed before turned.
  int order() const { return (ban * kSaiCount + sai) * 2 + (turned ? 1 : 0); }
};

// How long the comparison's optimum may search on one sheet before it gives
// the best layout of at most two blocks (the exact search then runs in the
// background): a small share of the default, so that 130 sheets together
// stay well under a tenth of a second.
inline constexpr int64_t kComparisonOptimumBudget = 1'000'000;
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

// Lays the fields out on each of the 130 sheets in both orientations, each
// through ReadLayoutInput and ComputeLayout as the output command does, and
// returns the 260 rows in catalogue order, each with its grain. Each
// sheet's 最適面付 is computed once, with the options given and the
// orientations the grain allows, and shared by its two rows; none is
// computed without options. The fields
// are read first with the rotation switch as the main window has it
// (current_turned), so that a field that cannot be read raises the same error
// as the output command. Returns no rows when the reading stops early (a
// product side not greater than 0). A layout refused by ComputeLayout (the
// piece-count bound, a double overflow) becomes a refused row with the error's
// message.
std::vector<ComparisonRow> CompareSheets(
    const FieldTexts& fields, bool current_turned, const AdjustTable& adjust,
    const std::optional<OptimumOptions>& optimum = kComparisonOptimum,
    const GrainNeed& grain = {});

// The line that names what the comparison was computed for, the field
// texts as typed: "製品 天地 55 × 左右 91 mm　ドブ 天地 3・左右 3 mm　余白
// クワエ 15・クワエ尻 1・左 1・右 1 mm", followed by "　寸法調整 N 件" when N
// sheets have a reduction.
std::string ComparedFor(const FieldTexts& fields, const AdjustTable& adjust);

// The product and the bleeds as the fields hold them, with their unit:
// "天地 55 × 左右 91 mm", "天地 3・左右 3 mm"; the spares as the run fields
// hold them: "3 % ＋ 10 枚", "3 %", "10 枚" or "".
std::string ProductText(const FieldTexts& fields);
std::string BleedText(const FieldTexts& fields);
std::string SparesText(const std::string& percent, const std::string& sheets);

// Why the comparison has no rows, for the same line: the field's name and
// what is wrong with it.
std::string ProblemText(const FieldProblem& problem);

// How many sheets of a cut one whole sheet gives: 全紙 1, ２切 2, ...
// 長１２切 12.
int PiecesPerWholeSheet(int sai);

// A run: copies, spares as a percentage in tenths of a percent, and spare
// sheets. No copies means no run.
struct RunInput {
  int64_t copies = 0;
  int64_t spare_tenths = 0;  // 3.5 % is 35
  int64_t spare_sheets = 0;
  bool given() const { return copies > 0; }
  bool operator==(const RunInput&) const = default;
};

// A run whose figures do not fit in 64 bits, or a field too large to read.
class ERunTooLarge : public Exception {
 public:
  ERunTooLarge();
};

// A run field's text as typed or pasted, made plain: full-width digits and
// point become ASCII ones, and thousands separators ("," or "，") between
// groups of three digits are dropped. kUnfinished is a text on its way to a
// number ("1,00" while typing 1,000; kept as typed, made ASCII); kRefused a
// text that never becomes one (a letter, a space, a misplaced separator, a
// second point or decimal, or any point without tenths).
struct RunText {
  enum class State { kPlain, kUnfinished, kRefused } state;
  std::string text;
};
RunText NormaliseRunText(std::string_view text, bool tenths);

// Reads the three run fields: copies and spare sheets as whole numbers,
// the spare percentage with one decimal at most; an empty text is none.
// Throws Exception naming the field for any other text, and ERunTooLarge
// for a number beyond 64 bits.
RunInput ReadRunInput(std::string_view copies, std::string_view spare_percent,
                      std::string_view spare_sheets);

// The run's figures on a sheet of the cut holding count pieces, in exact
// integer arithmetic: press = ceil(N / count) + ceil(ceil(N / count) * p /
// 100) + s, whole = ceil(press / pieces per whole sheet). Nothing when no
// run is given or the count is not positive. Throws ERunTooLarge rather
// than let a figure wrap.
std::optional<RunFigures> ComputeRun(const RunInput& run, int64_t count,
                                     int sai);

// Sets the run figures of every row, from 最適面付数 when use_optimum is
// set, else from the row's own count, and the paper of its whole sheets.
// On ERunTooLarge no row keeps figures; on EPaperTooLarge the rows keep
// their run figures without paper.
void SetRunFigures(std::vector<ComparisonRow>& rows, const RunInput& run,
                   bool use_optimum = false, const PaperInput& paper = {});

// Reads the paper fields: the weight (坪量 or 連量 in its unit) and the
// price per kg, each with one decimal at most; an empty text is none.
// Throws Exception naming the field for any other text, and ERunTooLarge
// for a number beyond 64 bits.
PaperInput ReadPaperInput(std::string_view weight, WeightUnit unit,
                          std::string_view price_per_kg);

// The run and paper fields' texts as 用紙比較 holds them, each read as its
// field reads it: 部数, 予備 %, 予備 枚, 坪量 or 連量 in its unit, キロ単価.
struct RunPaperTexts {
  std::string copies = {};
  std::string spare_percent = {};
  std::string spare_sheets = {};
  std::string weight = {};
  WeightUnit weight_unit = WeightUnit::kGsm;
  std::string price_per_kg = {};
  bool operator==(const RunPaperTexts&) const = default;
};
// The run and the paper of the texts, read as above.
RunInput ReadRunInput(const RunPaperTexts& texts);
PaperInput ReadPaperInput(const RunPaperTexts& texts);

// The table's columns, left to right.
enum class Column {
  kSeries,       // 判
  kCut,          // 切
  kSize,         // 寸法
  kGrain,        // 目
  kOrientation,  // 向き
  kGrainFit,     // 目の向き
  kCount,        // 面付数
  kGrid,         // 列×行
  kBestCount,    // 最適面付数
  kStructure,    // 構成
  kUsage,        // 用紙使用率
  kPressSheets,  // 通し数
  kWholeSheets,  // 全紙枚数
  kArea,         // 用紙面積 (m²)
  kWeight,       // 用紙重量 (kg)
  kPrice,        // 用紙代 (円)
};
inline constexpr int kColumnCount = 16;

// The column headers.
const std::array<std::string_view, kColumnCount>& ColumnHeaders();

// Whether the column holds numbers (shown right-aligned).
bool IsNumberColumn(Column c);

// The order a click on a header first sorts by: the counts and the use
// from the most, the rest from the least.
bool SortsAscendingFirst(Column c);

// The order of a fresh table: by 用紙面積 ascending when a run is given
// (the same order as weight and price, one paper costing the same per kg
// in every series), else by 用紙使用率 descending.
struct SortOrder {
  Column column = Column::kUsage;
  bool ascending = false;
  bool operator==(const SortOrder&) const = default;
};
SortOrder DefaultSortOrder(bool run_given);

// Sorts by the column; rows without a value in it (nothing fits, refused,
// no run figures) come last in both directions. Ties go by 面付数
// descending, then catalogue order.
void SortRows(std::vector<ComparisonRow>& rows, SortOrder order);

// Which rows the table shows: those of the ticked series, rows where
// nothing fits only when asked for, and rows against the grain unless
// hidden. Refused rows are always shown, so that their message is seen,
// and so is the main window's own row (marked_order, its catalogue order)
// whatever its grain.
struct RowFilter {
  std::array<bool, kBanCount> series = {true, true, true, true, true,
                                        true, true, true, true, true};
  bool show_no_fit = false;
  bool hide_against_grain = false;
  int marked_order = -1;
};
bool IsShown(const ComparisonRow& row, const RowFilter& filter);

// The texts of a row's cells, as the table shows them: "四六判", "全紙",
// "1091×788", its grain ("T目", ...), "そのまま" or "90°回転", "順目" or
// "逆目", "132", "11×12", 最適面付数 and its
// 構成 ("142", "そのまま 8×4 / 90°回転 13×3", or the row's own count and
// grid "そのまま 11×12" when mixing does not pay; "（2分割まで）" after a
// structure not yet searched exactly), "76.8%", and the run figures. A row
// where nothing fits shows "面付不可" as its count; a refused row shows the
// refusal's message there. Then the paper: "34.40" m², "3601.2" kg and
// "12,345" 円 where known.
std::array<std::string, kColumnCount> RowCells(const ComparisonRow& row);

// The rows as tab-separated text with the header line, each line ended by
// "\n", for pasting into a spreadsheet.
std::string TabSeparatedText(const std::vector<ComparisonRow>& rows);

// One item of the job a saved table was computed for: its name and value.
struct JobItem {
  std::string name;
  std::string value;
  bool operator==(const JobItem&) const = default;
};

// The job: 製品, ドブ and 余白 as the fields hold them, 部数 and 予備 as the
// run fields hold them ("なし" when empty), the reductions in effect
// (寸法調整, each sheet with its sides, or "なし"), the grain and the paper
// when given (全紙の目, 製品の目, 坪量 or 連量, キロ単価) and 作成日時 as
// given.
struct JobTexts {
  RunPaperTexts run = {};
  GrainNeed grain = {};
  std::string created = {};
};
std::vector<JobItem> JobItems(const FieldTexts& fields,
                              const AdjustTable& adjust, const JobTexts& job);

// The names of the grain choices as the window shows them: "T目", "Y目",
// "指定なし"; "天地に平行", "左右に平行", "指定なし"; and of the weight units
// "g/m²", "四六判 kg", "菊判 kg".
std::string_view SheetGrainName(SheetGrain g);
std::string_view ProductGrainName(ProductGrain g);
std::string_view WeightUnitName(WeightUnit u);

// The rows as CSV with the header line, after the job's items (one
// "name,value" line each, then an empty line) when there are any: UTF-8
// with a byte-order mark, lines ended by CR LF, fields quoted where they
// hold a comma, a quote or a line break.
std::string CsvText(const std::vector<ComparisonRow>& rows,
                    const std::vector<JobItem>& job = {});

}  // namespace mironea
