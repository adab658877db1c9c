// 用紙比較's table: filtering, sorting and the rows written out.
#include "core/comparison_table.h"

#include <algorithm>

#include "core/summary.h"

namespace mironea {

namespace {

// The headers, in the columns' order.
constexpr std::array<std::string_view, kColumnCount> kHeaders = [] {
  std::array<std::string_view, kColumnCount> headers;
  for (size_t c = 0; c < kColumnCount; ++c) {
    // Filled by position, so it is right as long as kColumns stands in the enum's order; the
    // static_assert below stops the build when it does not.
    headers[c] = kColumns[c].header;
  }
  return headers;
}();

// The headers of the copied and saved table.
std::array<std::string, kColumnCount> HeadersWithUnits() {
  std::array<std::string, kColumnCount> headers;
  for (size_t c = 0; c < kColumnCount; ++c) {
    headers[c] = HeaderWithUnit(static_cast<Column>(c));
  }
  return headers;
}

// A sort key: the values a column is ordered by, or none.
struct Key {
  // A key left at its default is not present, which SortsBefore puts last whichever way the column
  // is sorted. The second value decides between rows whose first values are equal.
  bool present = false;
  Extended first = 0;
  Extended second = 0;
};

// Turns a column into numbers, so that one comparison in SortsBefore serves text, counts and money
// alike. Returning an empty Key means the row has nothing in this column. A new column needs its
// case here, or it falls through to the last return and its rows are ordered by count alone.
Key SortKey(const ComparisonRow& r, Column c) {
  switch (c) {
    // The shop's sheets after the catalogue's, in the shop's order.
    case Column::kSeries:
      // The first shop sheet gets kBanCount itself, one more than the highest catalogue series, so
      // the two ranges cannot overlap.
      return {true,
              static_cast<Extended>(r.from_shop() ? kBanCount + r.shop_index
                                                  : r.ban),
              0};
    case Column::kCut:
      // Shop sheets share one value past the last cut, so among themselves they fall to the tie
      // rules of SortsBefore.
      return {true, static_cast<Extended>(r.from_shop() ? kSaiCount : r.sai),
              0};
    case Column::kSize:
      // By area, then by the side across.
      return {true,
              static_cast<Extended>(r.sheet_long) *
                  static_cast<Extended>(r.sheet_short),
              static_cast<Extended>(r.sheet_long)};
    case Column::kGrain:
      if (r.grain_name.empty()) return {};
      // T目, Y目, 正方形
      return {true,
              r.grain_name == "T目"   ? 0.0L
              : r.grain_name == "Y目" ? 1.0L
                                      : 2.0L,
              0};
    case Column::kOrientation:
      return {true, r.turned ? 1.0L : 0.0L, 0};
    case Column::kGrainFit:
      if (r.grain_fit == GrainFit::kUnknown) return {};
      // With the grain gives 0 and against it gives 1, so ascending puts 順目 first.
      return {true, r.grain_fit == GrainFit::kWith ? 0.0L : 1.0L, 0};
    case Column::kCount:
      if (!r.fits()) return {};
      return {true, static_cast<Extended>(r.count()), 0};
    case Column::kGrid:
      if (!r.fits()) return {};
      return {true, static_cast<Extended>(r.cols),
              static_cast<Extended>(r.rows)};
    case Column::kBestCount:
      if (r.best_count() <= 0) return {};
      return {true, static_cast<Extended>(r.best_count()), 0};
    case Column::kStructure:
      // By the number of blocks, then by the count.
      if (r.best_count() <= 0) return {};
      // A row whose optimum does not pay counts as one block, its own grid. The optimum is read
      // only after optimum_pays() has said yes, as it is an optional.
      return {true,
              r.optimum_pays() ? static_cast<Extended>(r.optimum->blocks.size())
                               : 1.0L,
              static_cast<Extended>(r.best_count())};
    case Column::kUsage:
      if (!r.usage_percent) return {};
      return {true, *r.usage_percent, 0};
    case Column::kPressSheets:
      if (!r.run) return {};
      return {true, static_cast<Extended>(r.run->press_sheets), 0};
    case Column::kWholeSheets:
      if (!r.run) return {};
      // Different numbers of press sheets can come from the same number of whole sheets, so the
      // press sheets settle such ties.
      return {true, static_cast<Extended>(r.run->whole_sheets),
              static_cast<Extended>(r.run->press_sheets)};
    case Column::kArea:
    case Column::kWeight:
    case Column::kPrice:
      // Weight and price follow the area: one paper, one price per kg.
      if (!r.paper || (c == Column::kWeight && !r.paper->weight_tenths) ||
          (c == Column::kPrice && !r.paper->price_yen)) {
        return {};
      }
      // The second value reads r.run without testing it: whoever fills a row's paper must have
      // filled its run as well. A row that has an area but no weight or price gets a key for 用紙面積
      // and none for the other two columns.
      return {true, static_cast<Extended>(r.paper->area_mm2),
              static_cast<Extended>(r.run->press_sheets)};
    // The prices' figures are int64, exact in the extended type.
    case Column::kPlates:
      if (!r.printing) return {};
      return {true, static_cast<Extended>(r.printing->plates),
              static_cast<Extended>(r.printing->passes)};
    case Column::kPrinting:
      if (!r.prices) return {};
      return {true, static_cast<Extended>(r.prices->printing_yen),
              static_cast<Extended>(r.prices->total_yen)};
    case Column::kTotal:
    case Column::kUnitPrice:
      // 単価 follows 合計: one 部数 for every row.
      if (!r.prices) return {};
      // Ordering 単価 by the total also keeps apart rows whose unit prices look equal once rounded
      // to 0.01 yen. With 10,000 copies, totals of 61,863 and 61,870 yen both show as 6.19, yet
      // the first still sorts lower.
      return {true, static_cast<Extended>(r.prices->total_yen), 0};
  }
  // Each enumerator has returned by now; this covers a value outside the enum.
  return {};
}

// Keeps a cell on one line and inside its column.
std::string OneLine(std::string text) {
  // Each character is replaced by one space, so a CR LF becomes two. The bytes of Japanese text in
  // UTF-8 are never equal to these ASCII codes, so no character is cut apart.
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// Text without a comma, quote or line break comes back as it is. Otherwise it is wrapped in quotes
// and each quote inside is doubled: a"b becomes "a""b".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// The one writer behind the tab-separated and the CSV text. The header cells and the row cells
// both go through field, which must make them harmless to the chosen separator and line end. Rows
// are written in the order given and none is filtered, so the caller sorts and selects first. With
// no rows the result is the header line alone.
template <typename Field>
std::string Table(const std::vector<ComparisonRow>& rows, char separator,
                  const char* line_end, Field field) {
  std::string text;
  auto line = [&](const auto& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i) text += separator;
      text += field(std::string(cells[i]));
    }
    text += line_end;
  };
  line(HeadersWithUnits());
  for (const ComparisonRow& r : rows) line(RowCells(r));
  return text;
}

}  // namespace

// ColumnOf and kHeaders find a column by its number, so an entry out of place would give one
// column another's header and unit. An entry forgotten at the end is caught too: it would be
// zero-filled and claim to be kSeries.
static_assert([] {
  for (size_t c = 0; c < kColumnCount; ++c) {
    if (kColumns[c].column != static_cast<Column>(c)) return false;
  }
  return true;
}());

const std::array<std::string_view, kColumnCount>& ColumnHeaders() {
  return kHeaders;
}

std::string HeaderWithUnit(Column c) {
  const ColumnInfo& info = ColumnOf(c);
  // The unit as it follows a figure, " m²", without its space.
  const size_t unit = info.unit.find_first_not_of(' ');
  // An empty unit finds no such character and leaves the bare header. For " m²" the position is 1,
  // and 用紙面積 becomes "用紙面積 (m²)".
  if (unit == std::string_view::npos) return std::string(info.header);
  return std::string(info.header) + " (" + std::string(info.unit.substr(unit)) +
         ")";
}

bool IsNumberColumn(Column c) { return ColumnOf(c).numeric; }

bool SortsAscendingFirst(Column c) { return ColumnOf(c).ascending_first; }

// Rates without a run give no totals to sort by, so priced alone changes nothing and the order
// stays by 用紙使用率.
SortOrder DefaultSortOrder(bool run_given, bool priced) {
  if (run_given && priced) return {Column::kTotal, true};
  if (run_given) return {Column::kArea, true};
  return {Column::kUsage, false};
}

bool SortsBefore(const ComparisonRow& a, const ComparisonRow& b,
                 SortOrder order) {
  const Key ka = SortKey(a, order.column);
  const Key kb = SortKey(b, order.column);
  // Tested before the direction is looked at; were it part of the comparison below, a descending
  // sort would bring the rows without a value to the top.
  if (ka.present != kb.present) return ka.present;
  if (ka.present) {
    if (ka.first != kb.first) {
      return order.ascending ? ka.first < kb.first : ka.first > kb.first;
    }
    if (ka.second != kb.second) {
      return order.ascending ? ka.second < kb.second : ka.second > kb.second;
    }
  }
  // Ties ignore the chosen direction: more pieces come first, then the catalogue order. Equal rows
  // give false both ways, as std::sort requires of its comparison.
  if (a.count() != b.count()) return a.count() > b.count();
  return a.order() < b.order();
}

// std::sort may swap rows that compare equal, so a repeatable table rests on SortsBefore ending
// with order(). Row positions taken before the call no longer hold after it.
void SortRows(std::vector<ComparisonRow>& rows, SortOrder order) {
  std::sort(rows.begin(), rows.end(),
            [order](const ComparisonRow& a, const ComparisonRow& b) {
              return SortsBefore(a, b, order);
            });
}

bool PressTakes(const Press& press, const ComparisonRow& row) {
  return PressTakes(press, SheetSize{row.sheet_long, row.sheet_short});
}

int SheetsLeftOut(const std::vector<ComparisonRow>& rows, const Press& press) {
  std::vector<int> left_out;
  for (const ComparisonRow& r : rows) {
    if (!PressTakes(press, r)) left_out.push_back(r.sheet());
  }
  // std::unique drops only neighbours that are equal, hence the sort. Rejected rows of sheets 3,
  // 0, 3 become 0, 3, 3, then 0, 3, and the answer is 2.
  std::sort(left_out.begin(), left_out.end());
  return static_cast<int>(std::unique(left_out.begin(), left_out.end()) -
                          left_out.begin());
}

// The tests run from the strictest down. The press and the series can hide any row, including a
// refused one or the marked one; the marked row is exempt from the grain test alone.
bool IsShown(const ComparisonRow& row, const RowFilter& filter) {
  if (filter.press && !PressTakes(*filter.press, row)) return false;
  const bool any_series = row.from_shop() && row.ban < 0;
  // The range is checked before filter.series is indexed. A shop's sheet without a basis has a
  // negative ban and skips the series test altogether.
  if (!any_series &&
      (row.ban < 0 || row.ban >= kBanCount || !filter.series[row.ban])) {
    return false;
  }
  // Must come before the last test, which could otherwise hide a refusal's message because of the
  // row's grain.
  if (row.outcome == Outcome::kRefused) return true;
  if (row.outcome == Outcome::kNoFit && !filter.show_no_fit) return false;
  return !filter.hide_against_grain || row.grain_fit != GrainFit::kAgainst ||
         row.order() == filter.marked_order;
}

// Builds the cells by column, starting from empty strings, so a figure the row lacks stays a blank
// cell. Both exported texts take their rows from here, and a change of wording shows in each.
std::array<std::string, kColumnCount> RowCells(const ComparisonRow& r) {
  std::array<std::string, kColumnCount> cells;
  auto cell = [&cells](Column c) -> std::string& {
    return cells[static_cast<size_t>(c)];
  };
  if (r.from_shop()) {
    cell(Column::kSeries) = r.shop->name;
    cell(Column::kCut) = "特寸";
  } else {
    cell(Column::kSeries) = std::string(ban_names.at(r.ban));
    cell(Column::kCut) = std::string(sai_names.at(r.sai));
  }
  cell(Column::kSize) =
      std::to_string(r.sheet_long) + "×" + std::to_string(r.sheet_short);
  const std::string_view orientation =
      OrientationName(r.turned ? Orientation::kTurned : Orientation::kTyped);
  cell(Column::kGrain) = std::string(r.grain_name);
  cell(Column::kOrientation) = std::string(orientation);
  cell(Column::kGrainFit) = std::string(GrainFitName(r.grain_fit));
  const std::string grid =
      std::to_string(r.cols) + "×" + std::to_string(r.rows);
  switch (r.outcome) {
    case Outcome::kFits:
      cell(Column::kCount) = std::to_string(r.count());
      cell(Column::kGrid) = grid;
      break;
    case Outcome::kNoFit:
      cell(Column::kCount) = "面付不可";
      cell(Column::kGrid) = grid;
      break;
    case Outcome::kRefused:
      cell(Column::kCount) = OneLine(r.refusal);
      break;
  }
  // Three outcomes: a mixed layout that pays, the row's own grid when it fits, or two blank cells
  // when neither holds.
  if (r.optimum_pays()) {
    cell(Column::kBestCount) = std::to_string(r.optimum->count);
    cell(Column::kStructure) = StructureText(*r.optimum);
    // Marks a structure whose search has not finished, since its count may not be the final one.
    if (!r.optimum->exact()) {
      cell(Column::kStructure) += "（" + std::string(kTwoBlocksOnlyText) + "）";
    }
  } else if (r.fits()) {
    cell(Column::kBestCount) = std::to_string(r.count());
    cell(Column::kStructure) = std::string(orientation) + " " + grid;
  }
  if (r.usage_percent) cell(Column::kUsage) = PercentText(*r.usage_percent);
  if (r.run) {
    cell(Column::kPressSheets) = std::to_string(r.run->press_sheets);
    cell(Column::kWholeSheets) = std::to_string(r.run->whole_sheets);
  }
  if (r.paper) {
    cell(Column::kArea) = AreaText(r.paper->area_mm2);
    if (r.paper->weight_tenths) {
      cell(Column::kWeight) = WeightText(*r.paper->weight_tenths);
    }
    if (r.paper->price_yen) cell(Column::kPrice) = YenText(*r.paper->price_yen);
  }
  // Apart from the prices below, because the plates need only the colours and the method: a press
  // without rates gives 版数 and leaves the money cells blank.
  if (r.printing) cell(Column::kPlates) = std::to_string(r.printing->plates);
  if (r.prices) {
    cell(Column::kPrinting) = YenText(r.prices->printing_yen);
    cell(Column::kTotal) = YenText(r.prices->total_yen);
    cell(Column::kUnitPrice) = UnitPriceText(r.prices->unit_hundredths);
  }
  return cells;
}

// Without prices the tip ends after the passes, as in "通し回数 2". 印刷代 is left out because it has a
// column of its own.
std::string PrintingTip(const ComparisonRow& r) {
  if (!r.printing) return "";
  std::string tip = "通し回数 " + std::to_string(r.printing->passes);
  if (r.prices) {
    tip += "・刷版代 " + YenText(r.prices->plates_yen) + " 円・断裁代 " +
           YenText(r.prices->cutting_yen) + " 円";
  }
  return tip;
}

std::string TabSeparatedText(const std::vector<ComparisonRow>& rows) {
  return Table(rows, '\t', "\n", [](std::string s) { return OneLine(s); });
}

std::string_view SheetGrainName(SheetGrain g) {
  switch (g) {
    case SheetGrain::kT:
      return "T目";
    case SheetGrain::kY:
      return "Y目";
    case SheetGrain::kNone:
      break;
  }
  // Reached for kNone and for a value outside the enum.
  return "指定なし";
}

std::string_view ProductGrainName(ProductGrain g) {
  switch (g) {
    case ProductGrain::kHeight:
      return "天地に平行";
    case ProductGrain::kWidth:
      return "左右に平行";
    case ProductGrain::kNone:
      break;
  }
  return "指定なし";
}

std::string_view WeightUnitName(WeightUnit u) {
  switch (u) {
    case WeightUnit::kShirokuKg:
      return "四六判 kg";
    case WeightUnit::kKikuKg:
      return "菊判 kg";
    case WeightUnit::kGsm:
      break;
  }
  return "g/m²";
}

// Gathers the items in the order they are saved: seven fixed ones, the press slipped in among
// them, then those that were given, and the date last.
std::vector<JobItem> JobItems(const FieldTexts& f, const AdjustTable& adjust,
                              const JobTexts& job) {
  const RunPaperTexts& run = job.run;
  const std::string spares = SparesText(run.spare_percent, run.spare_sheets);
  std::string reductions;
  // A sheet's number is its series times kSaiCount plus its cut, so dividing gives the series and
  // the remainder the cut. Sheets with no reduction are skipped, and the others are joined by "、".
  for (int sheet = 0; sheet < kSheetCount; ++sheet) {
    const AdjustPair& a = adjust[sheet];
    if (a.adj_long == 0 && a.adj_short == 0) continue;
    if (!reductions.empty()) reductions += "、";
    reductions += std::string(ban_names[sheet / kSaiCount]) + " " +
                  std::string(sai_names[sheet % kSaiCount]);
    // Only the sides reduced.
    if (a.adj_long != 0) reductions += " 長辺 -" + std::to_string(a.adj_long);
    // The minus sign is written here, so a stored reduction of 10 reads "短辺 -10".
    if (a.adj_short != 0) {
      reductions += " 短辺 -" + std::to_string(a.adj_short);
    }
  }
  auto or_none = [](std::string s) { return s.empty() ? "なし" : s; };
  std::vector<JobItem> items = {
      {"製品", ProductText(f)},
      {"ドブ", BleedText(f)},
      {"余白", MarginText(f)},
      {"部数", or_none(run.copies)},
      {"予備", or_none(spares)},
      {"最適面付で計算", job.use_optimum ? "する" : "しない"},
      {"寸法調整", or_none(reductions)},
  };
  // Position 3 lies right after 余白 and before 部数. It counts on the first three items of the list
  // above, so adding or moving one there means changing this number.
  if (job.press) {
    // With the margins it set.
    items.insert(items.begin() + 3, {"印刷機", PressText(*job.press)});
  }
  if (job.grain.sheet != SheetGrain::kNone) {
    items.push_back({"全紙の目", std::string(SheetGrainName(job.grain.sheet))});
  }
  if (job.grain.product != ProductGrain::kNone) {
    items.push_back(
        {"製品の目", std::string(ProductGrainName(job.grain.product))});
  }
  if (!run.weight.empty()) {
    // The unit decides the item's name as well: g/m² is 坪量, while a weight per ream is 連量 and
    // names its basis, as in "四六判 110 kg".
    if (run.weight_unit == WeightUnit::kGsm) {
      items.push_back({"坪量", run.weight + " g/m²"});
    } else {
      const char* basis =
          run.weight_unit == WeightUnit::kShirokuKg ? "四六判 " : "菊判 ";
      items.push_back({"連量", basis + run.weight + " kg"});
    }
  }
  if (!run.price_per_kg.empty()) {
    items.push_back({"キロ単価", run.price_per_kg + " 円/kg"});
  }
  // One printed side is enough: 4/0 adds both items, 0/0 neither.
  if (job.colours.front + job.colours.back > 0) {
    items.push_back({"色数", ColoursText(job.colours)});
    items.push_back(
        {"刷り方", std::string(MethodName(job.method, job.colours))});
  }
  items.push_back({"作成日時", job.created});
  return items;
}

std::string CsvText(const std::vector<ComparisonRow>& rows,
                    const std::vector<JobItem>& job) {
  // The UTF-8 byte-order mark, which lets spreadsheets such as Excel recognise the encoding
  // instead of garbling the Japanese text. It has to be the first bytes of the file.
  std::string text = "\xEF\xBB\xBF";
  for (const JobItem& item : job) {
    text += CsvField(item.name) + "," + CsvField(item.value) + "\r\n";
  }
  // The empty line parts the two-column items from the table; without items the header follows the
  // mark directly.
  if (!job.empty()) text += "\r\n";
  return text +
         Table(rows, ',', "\r\n", [](std::string s) { return CsvField(s); });
}

}  // namespace mironea
