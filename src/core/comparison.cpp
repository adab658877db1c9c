// The sheet comparison and the run figures, in exact integer arithmetic.
#include "core/comparison.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/summary.h"

namespace mironea {

namespace {

constexpr std::array<std::string_view, kColumnCount> kHeaders = {
    "判",       "切",       "寸法",       "目",    "向き",       "目の向き",
    "面付数",   "列×行",    "最適面付数", "構成",  "用紙使用率", "通し数",
    "全紙枚数", "用紙面積", "用紙重量",   "用紙代"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends a digit to a whole number, or reports that it no longer fits.
bool AppendDigit(int64_t& value, char digit) {
  return !__builtin_mul_overflow(value, 10, &value) &&
         !__builtin_add_overflow(value, digit - '0', &value);
}

// A whole number of digits only; empty is 0.
int64_t ReadWhole(std::string_view text, const char* field) {
  int64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) {
      throw Exception(std::string(field) + "「" + std::string(text) +
                      "」は整数ではありません");
    }
    if (!AppendDigit(value, c)) throw ERunTooLarge();
  }
  return value;
}

// A percentage with one decimal at most, in tenths; empty is 0.
int64_t ReadTenths(std::string_view text, const char* field) {
  int64_t tenths = 0;
  int decimals = -1;  // digits after the point, -1 before it
  for (char c : text) {
    if (c == '.' && decimals < 0) {
      decimals = 0;
    } else if (IsDigit(c) && decimals < 1) {
      if (decimals == 0) decimals = 1;
      if (!AppendDigit(tenths, c)) throw ERunTooLarge();
    } else {
      throw Exception(std::string(field) + "「" + std::string(text) +
                      "」は小数1桁までの数ではありません");
    }
  }
  // Without a decimal digit the whole number still needs its tenths.
  if (decimals < 1 && __builtin_mul_overflow(tenths, 10, &tenths)) {
    throw ERunTooLarge();
  }
  return tenths;
}

// a / b rounded up, for a >= 0 and b > 0, without overflowing.
int64_t CeilDiv(int64_t a, int64_t b) { return a / b + (a % b != 0 ? 1 : 0); }

// A sort key: the values a column is ordered by, or none.
struct Key {
  bool present = false;
  Extended first = 0;
  Extended second = 0;
};

Key SortKey(const ComparisonRow& r, Column c) {
  switch (c) {
    case Column::kSeries:
      return {true, static_cast<Extended>(r.ban), 0};
    case Column::kCut:
      return {true, static_cast<Extended>(r.sai), 0};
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
      return {true, static_cast<Extended>(r.paper->area_mm2),
              static_cast<Extended>(r.run->press_sheets)};
  }
  return {};
}

// Keeps a cell on one line and inside its column.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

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
  line(kHeaders);
  for (const ComparisonRow& r : rows) line(RowCells(r));
  return text;
}

}  // namespace

Orientations AllowedOrientations(int sheet_index, const GrainNeed& grain) {
  if (!grain.required()) return Orientations::kBoth;
  return FitOf(sheet_index, grain.sheet, grain.product, false) ==
                 GrainFit::kWith
             ? Orientations::kTypedOnly
             : Orientations::kTurnedOnly;
}

std::vector<ComparisonRow> CompareSheets(
    const FieldTexts& fields, bool current_turned, const AdjustTable& adjust,
    const std::optional<OptimumOptions>& optimum, const GrainNeed& grain) {
  std::vector<ComparisonRow> rows(kSheetCount * 2);
  for (const bool turned : {current_turned, !current_turned}) {
    for (int sheet = 0; sheet < kSheetCount; ++sheet) {
      ComparisonRow& row = rows[sheet * 2 + (turned ? 1 : 0)];
      row.ban = sheet / kSaiCount;
      row.sai = sheet % kSaiCount;
      row.turned = turned;
      row.grain_name = GrainName(sheet, grain.sheet);
      row.grain_fit = FitOf(sheet, grain.sheet, grain.product, turned);
      // Turning only swaps the product sides, so every reading stops early
      // when the first does, and converts as the first did.
      const auto in = ReadLayoutInput(fields, turned, row.ban, row.sai, adjust);
      if (!in) return {};
      row.sheet_long = in->sheet_long;
      row.sheet_short = in->sheet_short;
      LayoutTry t = TryLayout(*in);
      row.outcome = t.outcome;
      row.cols = t.cols;
      row.rows = t.rows;
      row.refusal = std::move(t.refusal);
      if (row.fits()) row.usage_percent = UsagePercent(*in, row.count());
      // The optimum does not depend on the switch: computed with the first
      // reading and shared with the other row.
      if (!optimum) {
        // No optimum asked for.
      } else if (turned == current_turned) {
        OptimumOptions options = *optimum;
        options.orientations = AllowedOrientations(sheet, grain);
        row.optimum = std::make_shared<const OptimumLayout>(
            ComputeOptimum(*in, turned, options));
      } else {
        row.optimum = rows[sheet * 2 + (current_turned ? 1 : 0)].optimum;
      }
    }
  }
  return rows;
}

namespace {

std::string MarginText(const FieldTexts& f) {
  return "クワエ " + f.k + "・クワエ尻 " + f.kj + "・左 " + f.left + "・右 " +
         f.right + " mm";
}

}  // namespace

std::string ProductText(const FieldTexts& f) {
  return "天地 " + f.s_tate + " × 左右 " + f.s_yoko + " mm";
}
std::string BleedText(const FieldTexts& f) {
  return "天地 " + f.d_tate + "・左右 " + f.d_yoko + " mm";
}

std::string SparesText(const std::string& percent, const std::string& sheets) {
  std::string spares;
  if (!percent.empty()) spares = percent + " %";
  if (!sheets.empty()) {
    if (!spares.empty()) spares += " ＋ ";
    spares += sheets + " 枚";
  }
  return spares;
}

std::string ComparedFor(const FieldTexts& f, const AdjustTable& adjust) {
  std::string line = "製品 " + ProductText(f) + "　ドブ " + BleedText(f) +
                     "　余白 " + MarginText(f);
  const auto reduced = std::count_if(
      adjust.begin(), adjust.end(),
      [](const AdjustPair& p) { return p.adj_long != 0 || p.adj_short != 0; });
  if (reduced > 0) line += "　寸法調整 " + std::to_string(reduced) + " 件";
  return line;
}

std::string ProblemText(const FieldProblem& problem) {
  const std::string name(NameOf(problem.text));
  switch (problem.kind) {
    case FieldProblem::Kind::kEmpty:
      return name + " を入力してください";
    case FieldProblem::Kind::kNotANumber:
      return name + ": " + problem.message;
    case FieldProblem::Kind::kNotPositive:
      return name + " が 0 以下のため面付できません";
  }
  return name;
}

int PiecesPerWholeSheet(int sai) { return kPiecesPerWholeSheet.at(sai); }

ERunTooLarge::ERunTooLarge()
    : Exception("部数・予備が大きすぎて枚数を計算できません") {}

RunText NormaliseRunText(std::string_view text, bool tenths) {
  using State = RunText::State;
  // The characters a run field can hold, as ASCII: digits, '.' and ','.
  std::string ascii;
  static constexpr std::string_view kFullDigits[] = {
      "０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (IsDigit(c) || c == '.' || c == ',') {
      ascii += c;
      ++i;
      continue;
    }
    const std::string_view rest = text.substr(i);
    bool known = false;
    for (int d = 0; d < 10 && !known; ++d) {
      if (rest.starts_with(kFullDigits[d])) {
        ascii += static_cast<char>('0' + d);
        i += kFullDigits[d].size();
        known = true;
      }
    }
    for (const auto& [full, plain] :
         {std::pair<std::string_view, char>{"．", '.'}, {"，", ','}}) {
      if (!known && rest.starts_with(full)) {
        ascii += plain;
        i += full.size();
        known = true;
      }
    }
    if (!known) return {State::kRefused, std::string(text)};
  }
  const size_t point = ascii.find('.');
  std::string whole = ascii.substr(0, point);
  const std::string decimals =
      point == std::string::npos ? "" : ascii.substr(point + 1);
  if (point != std::string::npos &&
      (!tenths ||
       decimals.find_first_not_of("0123456789") != std::string::npos ||
       decimals.size() > 1)) {
    return {State::kRefused, std::string(text)};
  }
  // Groups of three after a first group of one to three digits; a last
  // group still short is unfinished, unless a point already follows it.
  State state = State::kPlain;
  if (whole.find(',') != std::string::npos) {
    std::vector<std::string> groups(1);
    for (char c : whole) {
      if (c == ',') {
        groups.emplace_back();
      } else {
        groups.back() += c;
      }
    }
    for (size_t g = 0; g < groups.size(); ++g) {
      const size_t n = groups[g].size();
      const bool last = g + 1 == groups.size();
      const bool fits =
          g == 0 ? n >= 1 && n <= 3
                 : n == 3 || (last && n < 3 && point == std::string::npos);
      if (!fits) return {State::kRefused, std::string(text)};
      if (g > 0 && n < 3) state = State::kUnfinished;
    }
    if (state == State::kPlain) {
      whole.erase(std::remove(whole.begin(), whole.end(), ','), whole.end());
    }
  }
  std::string plain = whole;
  if (point != std::string::npos) plain += "." + decimals;
  return {state, plain};
}

RunInput ReadRunInput(std::string_view copies, std::string_view spare_percent,
                      std::string_view spare_sheets) {
  RunInput run;
  run.copies = ReadWhole(copies, "部数");
  run.spare_tenths = ReadTenths(spare_percent, "予備 %");
  run.spare_sheets = ReadWhole(spare_sheets, "予備 枚");
  return run;
}

std::optional<RunFigures> ComputeRun(const RunInput& run, int64_t count,
                                     int sai) {
  if (!run.given() || count <= 0) return std::nullopt;
  const int64_t sheets = CeilDiv(run.copies, count);
  int64_t spare_product;
  if (__builtin_mul_overflow(sheets, run.spare_tenths, &spare_product)) {
    throw ERunTooLarge();
  }
  // Tenths of a percent: the spares are sheets x tenths / 1000.
  const int64_t spares = CeilDiv(spare_product, 1000);
  RunFigures f;
  if (__builtin_add_overflow(sheets, spares, &f.press_sheets) ||
      __builtin_add_overflow(f.press_sheets, run.spare_sheets,
                             &f.press_sheets)) {
    throw ERunTooLarge();
  }
  f.whole_sheets = CeilDiv(f.press_sheets, PiecesPerWholeSheet(sai));
  return f;
}

PaperInput ReadPaperInput(std::string_view weight, WeightUnit unit,
                          std::string_view price_per_kg) {
  PaperInput paper;
  paper.unit = unit;
  const char* weight_name = unit == WeightUnit::kGsm ? "坪量" : "連量";
  if (!weight.empty()) paper.weight_tenths = ReadTenths(weight, weight_name);
  if (!price_per_kg.empty()) {
    paper.price_tenths = ReadTenths(price_per_kg, "キロ単価");
  }
  return paper;
}

RunInput ReadRunInput(const RunPaperTexts& t) {
  return ReadRunInput(t.copies, t.spare_percent, t.spare_sheets);
}

PaperInput ReadPaperInput(const RunPaperTexts& t) {
  return ReadPaperInput(t.weight, t.weight_unit, t.price_per_kg);
}

void SetRunFigures(std::vector<ComparisonRow>& rows, const RunInput& run,
                   bool use_optimum, const PaperInput& paper) {
  std::vector<std::optional<RunFigures>> figures;
  figures.reserve(rows.size());
  try {
    for (const ComparisonRow& r : rows) {
      figures.push_back(
          ComputeRun(run, use_optimum ? r.best_count() : r.count(), r.sai));
    }
  } catch (const ERunTooLarge&) {
    for (ComparisonRow& r : rows) {
      r.run.reset();
      r.paper.reset();
    }
    throw;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].run = figures[i];
    rows[i].paper.reset();
  }
  try {
    for (ComparisonRow& r : rows) {
      if (r.run) r.paper = ComputePaper(paper, r.run->whole_sheets, r.ban);
    }
  } catch (const EPaperTooLarge&) {
    for (ComparisonRow& r : rows) r.paper.reset();
    throw;
  }
}

const std::array<std::string_view, kColumnCount>& ColumnHeaders() {
  return kHeaders;
}

bool IsNumberColumn(Column c) {
  switch (c) {
    case Column::kSeries:
    case Column::kCut:
    case Column::kGrain:
    case Column::kOrientation:
    case Column::kGrainFit:
    case Column::kStructure:
      return false;
    default:
      return true;
  }
}

bool SortsAscendingFirst(Column c) {
  return c != Column::kCount && c != Column::kBestCount && c != Column::kUsage;
}

SortOrder DefaultSortOrder(bool run_given) {
  if (run_given) return {Column::kArea, true};
  return {Column::kUsage, false};
}

void SortRows(std::vector<ComparisonRow>& rows, SortOrder order) {
  auto before = [order](const ComparisonRow& a, const ComparisonRow& b) {
    const Key ka = SortKey(a, order.column);
    const Key kb = SortKey(b, order.column);
    if (ka.present != kb.present) return ka.present;
    if (ka.present) {
      if (ka.first != kb.first) {
        return order.ascending ? ka.first < kb.first : ka.first > kb.first;
      }
      if (ka.second != kb.second) {
        return order.ascending ? ka.second < kb.second : ka.second > kb.second;
      }
    }
    if (a.count() != b.count()) return a.count() > b.count();
    return a.order() < b.order();
  };
  std::sort(rows.begin(), rows.end(), before);
}

bool IsShown(const ComparisonRow& row, const RowFilter& filter) {
  if (row.ban < 0 || row.ban >= kBanCount || !filter.series[row.ban]) {
    return false;
  }
  if (row.outcome == Outcome::kRefused) return true;
  if (row.outcome == Outcome::kNoFit && !filter.show_no_fit) return false;
  return !filter.hide_against_grain || row.grain_fit != GrainFit::kAgainst ||
         row.order() == filter.marked_order;
}

std::array<std::string, kColumnCount> RowCells(const ComparisonRow& r) {
  std::array<std::string, kColumnCount> cells;
  auto cell = [&cells](Column c) -> std::string& {
    return cells[static_cast<size_t>(c)];
  };
  cell(Column::kSeries) = std::string(ban_names.at(r.ban));
  cell(Column::kCut) = std::string(sai_names.at(r.sai));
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
  if (r.optimum_pays()) {
    cell(Column::kBestCount) = std::to_string(r.optimum->count);
    cell(Column::kStructure) = StructureText(*r.optimum);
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
  return cells;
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

std::vector<JobItem> JobItems(const FieldTexts& f, const AdjustTable& adjust,
                              const JobTexts& job) {
  const RunPaperTexts& run = job.run;
  const std::string spares = SparesText(run.spare_percent, run.spare_sheets);
  std::string reductions;
  for (int sheet = 0; sheet < kSheetCount; ++sheet) {
    const AdjustPair& a = adjust[sheet];
    if (a.adj_long == 0 && a.adj_short == 0) continue;
    if (!reductions.empty()) reductions += "、";
    reductions += std::string(ban_names[sheet / kSaiCount]) + " " +
                  std::string(sai_names[sheet % kSaiCount]) + " 長辺 -" +
                  std::to_string(a.adj_long) + " 短辺 -" +
                  std::to_string(a.adj_short);
  }
  auto or_none = [](std::string s) { return s.empty() ? "なし" : s; };
  std::vector<JobItem> items = {
      {"製品", ProductText(f)},  {"ドブ", BleedText(f)},
      {"余白", MarginText(f)},   {"部数", or_none(run.copies)},
      {"予備", or_none(spares)}, {"寸法調整", or_none(reductions)},
  };
  if (job.grain.sheet != SheetGrain::kNone) {
    items.push_back({"全紙の目", std::string(SheetGrainName(job.grain.sheet))});
  }
  if (job.grain.product != ProductGrain::kNone) {
    items.push_back(
        {"製品の目", std::string(ProductGrainName(job.grain.product))});
  }
  if (!run.weight.empty()) {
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
  items.push_back({"作成日時", job.created});
  return items;
}

std::string CsvText(const std::vector<ComparisonRow>& rows,
                    const std::vector<JobItem>& job) {
  std::string text = "\xEF\xBB\xBF";
  for (const JobItem& item : job) {
    text += CsvField(item.name) + "," + CsvField(item.value) + "\r\n";
  }
  if (!job.empty()) text += "\r\n";
  return text +
         Table(rows, ',', "\r\n", [](std::string s) { return CsvField(s); });
}

}  // namespace mironea
