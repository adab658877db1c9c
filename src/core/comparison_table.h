// 用紙比較's table as data: its columns, described once, and the rows as
// filtered, sorted and written out as cells, tab-separated text and CSV.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/comparison.h"

namespace mironea {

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
  kPlates,       // 版数
  kPrinting,     // 印刷代 (円)
  kTotal,        // 合計 (円)
  kUnitPrice,    // 単価 (円)
};
inline constexpr int kColumnCount = 20;

// What every place that shows a column reads of it: its header, whether it
// holds numbers (shown right-aligned), the order a click on its header
// first sorts by, the unit its figures stand in where they stand alone
// (the 面付指示書, the copied and saved table's header), the least width in
// pixels at the window's 12-pixel font (the column is widened to its longest
// text), and what its header means.
struct ColumnInfo {
  Column column;
  std::string_view header;
  bool numeric;
  bool ascending_first;
  std::string_view unit;
  int least_width;
  std::string_view tip;
};
inline constexpr std::array<ColumnInfo, kColumnCount> kColumns = {{
    {Column::kSeries, "判", false, true, "", 76, ""},
    {Column::kCut, "切", false, true, "", 62, ""},
    {Column::kSize, "寸法", true, true, "", 72, ""},
    {Column::kGrain, "目", false, true, "", 44,
     "全紙の目と切り方から見た、この用紙の目。T目は長辺に、Y目は短辺に"
     "沿って繊維が流れます"},
    {Column::kOrientation, "向き", false, true, "", 62, ""},
    {Column::kGrainFit, "目の向き", false, true, "", 60,
     "製品の目に指定した辺が紙の目に沿えば順目、直角なら逆目（赤）"},
    {Column::kCount, "面付数", true, false, "", 54,
     "出力と同じ計算による、1つの向きだけで並べた面付数"},
    {Column::kGrid, "列×行", true, true, "", 60, ""},
    {Column::kBestCount, "最適面付数", true, false, "", 70,
     "そのままと90°回転のブロックを組み合わせ、ギロチン裁断できる並べ方の"
     "最大の面付数（0.01mm単位の厳密な計算）。組み合わせで増えない用紙は"
     "面付数と同じです。緑の行は組み合わせで増える用紙"},
    {Column::kStructure, "構成", false, true, "", 150,
     "最適面付のブロック（列×行）を裁断の順に。「2分割まで」は厳密な"
     "計算の途中の結果です"},
    {Column::kUsage, "用紙使用率", true, false, "", 80, ""},
    {Column::kPressSheets, "通し数", true, true, "", 58, ""},
    {Column::kWholeSheets, "全紙枚数", true, true, "", 68, ""},
    {Column::kArea, "用紙面積", true, true, " m²", 70,
     "全紙枚数 × 全紙の面積（寸法調整前）、m²"},
    {Column::kWeight, "用紙重量", true, true, " kg", 70, "用紙面積 × 坪量、kg"},
    {Column::kPrice, "用紙代", true, true, " 円", 80,
     "用紙重量 × キロ単価、円"},
    {Column::kPlates, "版数", true, true, "", 44,
     "刷り方と色数による版の数。版が少ないほど刷版代と準備代が下がります"},
    {Column::kPrinting, "印刷代", true, true, " 円", 80,
     "印刷機の料金による、版組ごとに 色数 ×（準備代 ＋ 通し料 × 準備を"
     "超える1,000通しの数）、円"},
    {Column::kTotal, "合計", true, true, " 円", 80,
     "刷版代 ＋ 印刷代 ＋ 断裁代 ＋ 用紙代（キロ単価があるとき）、円"},
    {Column::kUnitPrice, "単価", true, true, " 円", 64,
     "合計 ÷ 部数、0.01円に切り上げ"},
}};

// The description of one column.
constexpr const ColumnInfo& ColumnOf(Column c) {
  return kColumns[static_cast<size_t>(c)];
}

// The column headers, as the window shows them.
const std::array<std::string_view, kColumnCount>& ColumnHeaders();

// A column's header with its unit where the column has one, as the copied
// and saved table names it, away from the tooltips that give the unit in
// the window: "用紙面積 (m²)", "用紙重量 (kg)", "用紙代 (円)"; else the header.
std::string HeaderWithUnit(Column c);

// Whether the column holds numbers (shown right-aligned).
bool IsNumberColumn(Column c);

// The order a click on a header first sorts by: the counts and the use
// from the most, the rest from the least.
bool SortsAscendingFirst(Column c);

// The order of a fresh table: by 合計 ascending when a run is given and the
// press has rates, else by 用紙面積 ascending when a run is given (the same
// order as weight and price, one paper costing the same per kg in every
// series), else by 用紙使用率 descending.
struct SortOrder {
  Column column = Column::kUsage;
  bool ascending = false;
  bool operator==(const SortOrder&) const = default;
};
SortOrder DefaultSortOrder(bool run_given, bool priced = false);

// Sorts by the column; rows without a value in it (nothing fits, refused,
// no run figures) come last in both directions. Ties go by 面付数
// descending, then catalogue order.
void SortRows(std::vector<ComparisonRow>& rows, SortOrder order);
// Whether a comes before b in that order.
bool SortsBefore(const ComparisonRow& a, const ComparisonRow& b,
                 SortOrder order);

// Which rows the table shows: with a press chosen only the sheets it takes
// (PressTakes, on the sheet as the row lays it out), and of those the rows
// of the ticked series (a shop's sheet by the series of its basis, always
// when it has none), rows where nothing fits only when asked for, and rows
// against the grain unless hidden. Refused rows are always shown, so that
// their message is seen, and so is the main window's own row
// (marked_order, its catalogue order) whatever its grain.
struct RowFilter {
  std::array<bool, kBanCount> series = {true, true, true, true, true,
                                        true, true, true, true, true};
  bool show_no_fit = false;
  bool hide_against_grain = false;
  int marked_order = -1;
  std::optional<Press> press = std::nullopt;
};
bool IsShown(const ComparisonRow& row, const RowFilter& filter);

// Whether the press takes the row's sheet, as laid out (across by down).
bool PressTakes(const Press& press, const ComparisonRow& row);

// How many of the rows' sheets (each counted once, whatever its rows) the
// press does not take.
int SheetsLeftOut(const std::vector<ComparisonRow>& rows, const Press& press);

// The texts of a row's cells, as the table shows them: "四六判", "全紙"
// (for a shop's sheet its name and "特寸"),
// "1091×788", its grain ("T目", ...), "そのまま" or "90°回転", "順目" or
// "逆目", "132", "11×12", 最適面付数 and its
// 構成 ("142", "そのまま 8×4 / 90°回転 13×3", or the row's own count and
// grid "そのまま 11×12" when mixing does not pay; "（2分割まで）" after a
// structure not yet searched exactly), "76.8%", and the run figures. A row
// where nothing fits shows "面付不可" as its count; a refused row shows the
// refusal's message there. Then the paper: "34.40" m², "3601.2" kg and
// "12,345" 円 where known. Then 版数 ("8") where the printing is known, and
// 印刷代, 合計 ("75,200") and 単価 ("7.52") where the prices are.
std::array<std::string, kColumnCount> RowCells(const ComparisonRow& row);

// What a row's printing and prices cells tell beyond themselves, for their
// tooltip: "通し回数 2・刷版代 24,000 円・断裁代 1,600 円"; "" without a
// printing.
std::string PrintingTip(const ComparisonRow& row);

// The rows as tab-separated text with the header line (the headers with
// their units), each line ended by "\n", for pasting into a spreadsheet.
std::string TabSeparatedText(const std::vector<ComparisonRow>& rows);

// One item of the job a saved table was computed for: its name and value.
struct JobItem {
  std::string name;
  std::string value;
  bool operator==(const JobItem&) const = default;
};

// The job: 製品, ドブ and 余白 as the fields hold them, 部数 and 予備 as the
// run fields hold them ("なし" when empty), 最適面付で計算 ("する" when the
// run's figures count the pieces of 最適面付数, else "しない"), the
// reductions in effect (寸法調整: each sheet reduced, with only the sides
// it reduces, as in "四六判 全紙 長辺 -10"; or "なし"), the grain and the
// paper when given (全紙の目, 製品の目, 坪量 or 連量, キロ単価), the colours
// and the way of printing them when colours are given (色数 "4/4", 刷り方
// "打ち返し") and 作成日時 as given.
struct JobTexts {
  RunPaperTexts run = {};
  bool use_optimum = true;  // 最適面付で計算
  GrainNeed grain = {};
  std::string created = {};
  std::optional<Press> press = {};  // the press chosen, when one was
  SideColours colours = {};         // 色数 表・裏, none when both are 0
  PrintMethod method = PrintMethod::kSheetwise;  // 刷り方
};
std::vector<JobItem> JobItems(const FieldTexts& fields,
                              const AdjustTable& adjust, const JobTexts& job);

// The names of the grain choices as the window shows them: "T目", "Y目",
// "指定なし"; "天地に平行", "左右に平行", "指定なし"; and of the weight units
// "g/m²", "四六判 kg", "菊判 kg".
std::string_view SheetGrainName(SheetGrain g);
std::string_view ProductGrainName(ProductGrain g);
std::string_view WeightUnitName(WeightUnit u);

// The rows as CSV with the header line (the headers with their units),
// after the job's items (one
// "name,value" line each, then an empty line) when there are any: UTF-8
// with a byte-order mark, lines ended by CR LF, fields quoted where they
// hold a comma, a quote or a line break.
std::string CsvText(const std::vector<ComparisonRow>& rows,
                    const std::vector<JobItem>& job = {});

}  // namespace mironea
