// The checks of 用紙比較's rows: each against the catalogue, the trade's
// list of cuts and the output command's layout of its sheet, and the rows
// shown and their order against the filter's and the order's rules.
#include "comparison_checks.h"

#include <algorithm>
#include <bitset>
#include <compare>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "checks.h"
#include "core/catalogue.h"
#include "core/errors.h"
#include "core/grain.h"

namespace mironea::fuzz {

namespace {

// The trade's list of the cuts whose side drawn across comes from the
// whole sheet's short side: ２切, ３切, ８切, 角６切 and 長１０切. Every
// other cut lies as the whole sheet.
bool CutTurnedFromWhole(int sai) {
  return sai == 1 || sai == 2 || sai == 4 || sai == 6 || sai == 10;
}

// A sheet's grain and how an orientation lies on it, from the list and the
// catalogue's numbers alone.
struct GrainByHand {
  std::string_view name;
  GrainFit fit = GrainFit::kUnknown;
};

GrainByHand GrainOf(int sheet, bool turned, const GrainNeed& grain) {
  if (grain.sheet == SheetGrain::kNone) return {};
  const SheetEntry& e = size_table.at(static_cast<size_t>(sheet));
  const SheetEntry& whole =
      size_table.at(static_cast<size_t>(e.ban * kSaiCount));
  // T目 has the fibres along the whole sheet's longer side, Y目 along its
  // shorter one; the whole sheet's first size is drawn across.
  const bool whole_across =
      (grain.sheet == SheetGrain::kT) == (whole.long_mm > whole.short_mm);
  const bool across = whole_across != CutTurnedFromWhole(e.sai);
  GrainByHand g;
  g.name = e.long_mm == e.short_mm              ? "正方形"
           : across == (e.long_mm > e.short_mm) ? "T目"
                                                : "Y目";
  if (grain.product == ProductGrain::kNone) return g;
  // As typed 左右 lies across, turned 天地 does.
  const bool needed_across = (grain.product == ProductGrain::kWidth) != turned;
  g.fit = needed_across == across ? GrainFit::kWith : GrainFit::kAgainst;
  return g;
}

// The row of a sheet and orientation as the output command lays the fields
// out on that sheet, which the comparison's row must equal: the layout's
// outcome, counts and use of the sheet, or the error's message when the
// layout is refused; the sheet's size as the fields are read for it; and
// the grain as the grain's functions give it (CheckRow checks it by the
// trade's list). For fields that read.
ComparisonRow OutputRow(const FieldTexts& fields, int sheet, bool turned,
                        const AdjustTable& adjust, const GrainNeed& grain,
                        const ComparisonCalls& calls) {
  const int ban = sheet / kSaiCount;
  const int sai = sheet % kSaiCount;
  // The reading raises nothing for fields that read: only the layout can be
  // refused.
  const auto in = ReadLayoutInput(fields, turned, ban, sai, adjust);
  if (!in) Fail("fields that read give no layout input");
  ComparisonRow row{
      .ban = ban,
      .sai = sai,
      .turned = turned,
      .sheet_long = in->sheet_long,
      .sheet_short = in->sheet_short,
      .grain_name = GrainName(sheet, grain.sheet),
      .grain_fit = FitOf(sheet, grain.sheet, grain.product, turned),
  };
  std::optional<OutputRun> out;
  try {
    out = calls.run_output(fields, turned, ban, sai, adjust, std::nullopt);
  } catch (const Exception& e) {
    row.outcome = Outcome::kRefused;
    row.refusal = e.what();
    return row;
  }
  if (!out) Fail("the output command stops on fields that read");
  row.outcome = out->result.fits ? Outcome::kFits : Outcome::kNoFit;
  row.cols = out->result.cols;
  row.rows = out->result.rows;
  row.usage_percent = out->summary.usage_percent;
  return row;
}

// The use of the sheet: above 0 and finite; at most the whole sheet when
// bleeds and margins keep the pieces apart and on the sheet.
void CheckUsageOn(const std::vector<ComparisonRow>& rows,
                  const LayoutInput& in) {
  const bool inside = in.bleed_across >= 0 && in.bleed_down >= 0 &&
                      in.gripper >= 0 && in.tail >= 0 && in.left >= 0 &&
                      in.right >= 0;
  for (const ComparisonRow& r : rows) {
    if (!r.usage_percent) continue;
    const Extended u = *r.usage_percent;
    if (!(u > 0) || u > std::numeric_limits<Extended>::max()) {
      Fail("use of the sheet out of range on row " + std::to_string(r.order()));
    }
    if (inside && u > 100 * (1 + 1e-12L)) {
      char text[64];
      std::snprintf(text, sizeof text, "%.6Lf", u);
      Fail("pieces cover more than the sheet on row " +
           std::to_string(r.order()) + ": " + text + " %");
    }
  }
}

// The grain's place in its column: T目, Y目, 正方形; none without the
// whole sheets' grain.
std::optional<int> GrainRank(const ComparisonRow& r) {
  if (r.grain_name == "T目") return 0;
  if (r.grain_name == "Y目") return 1;
  if (r.grain_name == "正方形") return 2;
  return std::nullopt;
}

// 最適面付数: the optimum's count where it beats both single grids, else
// the row's own; and the blocks of that layout.
int64_t BestCount(const ComparisonRow& r) {
  return OptimumPaysByHand(r) ? r.optimum->count : r.count();
}
int64_t Blocks(const ComparisonRow& r) {
  return OptimumPaysByHand(r) ? static_cast<int64_t>(r.optimum->blocks.size())
                              : 1;
}

// Whether a row has a value to be sorted by in the column: the sheet's own
// columns always; the grain's where it is given; the counts' where pieces
// fit, 最適面付数 and 構成 also where the optimum pays; the use, the run's
// figures and the paper where the row has them, the weight and the price
// where they are known, 版数 where the row has its printing and the prices'
// columns where it has prices.
bool HasValue(const ComparisonRow& r, Column c) {
  switch (c) {
    case Column::kSeries:
    case Column::kCut:
    case Column::kSize:
    case Column::kOrientation:
      return true;
    case Column::kGrain:
      return GrainRank(r).has_value();
    case Column::kGrainFit:
      return r.grain_fit == GrainFit::kWith ||
             r.grain_fit == GrainFit::kAgainst;
    case Column::kCount:
    case Column::kGrid:
      return r.fits();
    case Column::kBestCount:
    case Column::kStructure:
      return r.fits() || OptimumPaysByHand(r);
    case Column::kUsage:
      return r.usage_percent.has_value();
    case Column::kPressSheets:
    case Column::kWholeSheets:
      return r.run.has_value();
    case Column::kArea:
      return r.paper.has_value();
    case Column::kWeight:
      return r.paper && r.paper->weight_tenths;
    case Column::kPrice:
      return r.paper && r.paper->price_yen;
    case Column::kPlates:
      return r.printing.has_value();
    case Column::kPrinting:
    case Column::kTotal:
    case Column::kUnitPrice:
      return r.prices.has_value();
  }
  Fail("a column outside the table");
}

// How the values of two rows that have one compare in the column: by what
// the column shows, and where that can be the same for different sheets or
// layouts, by a second figure. The size goes by its area, then by the side
// across; the grid by its columns, then its rows; 構成 by its blocks, then
// 最適面付数; 全紙枚数 by the press sheets; and the paper, one paper at one
// price per kg, by the area (weight and price go as it does), then by the
// press sheets; 版数 by the passes, 印刷代 by 合計, and 単価 as 合計.
std::partial_ordering CompareValues(const ComparisonRow& a,
                                    const ComparisonRow& b, Column c) {
  const auto area = [](const ComparisonRow& r) {
    return int64_t{r.sheet_long} * r.sheet_short;
  };
  const auto press = [](const ComparisonRow& r) {
    return r.run ? r.run->press_sheets : -1;
  };
  switch (c) {
    case Column::kSeries:
      return a.ban <=> b.ban;
    case Column::kCut:
      return a.sai <=> b.sai;
    case Column::kSize:
      return std::pair(area(a), a.sheet_long) <=>
             std::pair(area(b), b.sheet_long);
    case Column::kGrain:
      return *GrainRank(a) <=> *GrainRank(b);
    case Column::kOrientation:
      // そのまま before 90°回転.
      return a.turned <=> b.turned;
    case Column::kGrainFit:
      // 順目 before 逆目.
      return (a.grain_fit == GrainFit::kAgainst) <=>
             (b.grain_fit == GrainFit::kAgainst);
    case Column::kCount:
      return a.count() <=> b.count();
    case Column::kGrid:
      return std::pair(a.cols, a.rows) <=> std::pair(b.cols, b.rows);
    case Column::kBestCount:
      return BestCount(a) <=> BestCount(b);
    case Column::kStructure:
      return std::pair(Blocks(a), BestCount(a)) <=>
             std::pair(Blocks(b), BestCount(b));
    case Column::kUsage:
      return *a.usage_percent <=> *b.usage_percent;
    case Column::kPressSheets:
      return press(a) <=> press(b);
    case Column::kWholeSheets:
      return std::pair(a.run->whole_sheets, press(a)) <=>
             std::pair(b.run->whole_sheets, press(b));
    case Column::kArea:
    case Column::kWeight:
    case Column::kPrice:
      return std::pair(a.paper->area_mm2, press(a)) <=>
             std::pair(b.paper->area_mm2, press(b));
    case Column::kPlates:
      return std::pair(a.printing->plates, a.printing->passes) <=>
             std::pair(b.printing->plates, b.printing->passes);
    case Column::kPrinting:
      return std::pair(a.prices->printing_yen, a.prices->total_yen) <=>
             std::pair(b.prices->printing_yen, b.prices->total_yen);
    case Column::kTotal:
    case Column::kUnitPrice:
      // 単価 goes as 合計 does: one 部数 for every row.
      return a.prices->total_yen <=> b.prices->total_yen;
  }
  Fail("a column outside the table");
}

}  // namespace

void CheckRow(const ComparisonRow& r, int sheet, bool turned,
              const AdjustTable& adjust, const GrainNeed& grain) {
  Check(r.ban == sheet / kSaiCount && r.sai == sheet % kSaiCount,
        "row on the wrong sheet");
  Check(r.turned == turned, "row in the wrong orientation");
  Check(r.order() == sheet * 2 + (turned ? 1 : 0), "row's order is wrong");
  const SheetEntry& e = size_table[sheet];
  Check(r.sheet_long == ReducedSide(e.long_mm, adjust[sheet].adj_long) &&
            r.sheet_short == ReducedSide(e.short_mm, adjust[sheet].adj_short),
        "row's sheet size is not the reduced catalogue size");
  switch (r.outcome) {
    case Outcome::kFits:
      Check(r.cols > 0 && r.rows > 0, "a fitting row without pieces");
      Check(r.count() == int64_t{r.cols} * r.rows && r.count() <= kMaxPieces,
            "a row's count is not its columns x rows within the bound");
      break;
    case Outcome::kNoFit:
      Check(r.cols >= 0 && r.rows >= 0 && (r.cols == 0 || r.rows == 0),
            "a row where nothing fits counts pieces");
      break;
    case Outcome::kRefused:
      Check(r.cols == 0 && r.rows == 0, "a refused row counts pieces");
      break;
  }
  Check(r.refusal.empty() == (r.outcome != Outcome::kRefused),
        "a refusal's message where there is none, or none where there is");
  Check(IsValidUtf8(r.refusal), "a refusal's message is not valid UTF-8");
  Check(r.usage_percent.has_value() ==
            (r.fits() && r.sheet_long > 0 && r.sheet_short > 0),
        "use given where nothing fits, or missing where pieces fit");
  Check(!r.run && !r.paper, "run figures or paper before a run was set");
  const GrainByHand g = GrainOf(sheet, turned, grain);
  if (r.grain_name != g.name || r.grain_fit != g.fit) {
    Fail("sheet " + std::to_string(sheet) + (turned ? " turned" : " as typed") +
         ": grain \"" + std::string(r.grain_name) + "\" fit " +
         std::to_string(static_cast<int>(r.grain_fit)) + ", expected \"" +
         std::string(g.name) + "\" fit " +
         std::to_string(static_cast<int>(g.fit)));
  }
}

void CheckRows(const std::vector<ComparisonRow>& rows,
               const AdjustTable& adjust, const GrainNeed& grain) {
  Check(rows.size() == size_t{kSheetCount} * 2, "not 260 rows");
  for (size_t i = 0; i < rows.size(); ++i) {
    CheckRow(rows[i], static_cast<int>(i / 2), i % 2 == 1, adjust, grain);
  }
}

void CheckOptimumGrain(const std::vector<ComparisonRow>& rows,
                       const GrainNeed& grain) {
  if (grain.sheet == SheetGrain::kNone ||
      grain.product == ProductGrain::kNone) {
    return;
  }
  for (const ComparisonRow& r : rows) {
    if (!r.optimum) continue;
    const OptimumLayout& o = *r.optimum;
    const int sheet = r.ban * kSaiCount + r.sai;
    const bool typed_with = GrainOf(sheet, false, grain).fit == GrainFit::kWith;
    const Orientation with =
        typed_with ? Orientation::kTyped : Orientation::kTurned;
    for (const OptimumBlock& b : o.blocks) {
      if (b.orientation != with) {
        Fail("sheet " + std::to_string(sheet) +
             ": the optimum has a block against the grain");
      }
    }
    Check(o.counts[typed_with ? 1 : 0] == 0,
          "the optimum counts pieces against the grain");
    Check(!OptimumPaysByHand(r) && !r.optimum_pays(),
          "an optimum of the one orientation with the grain pays");
  }
}

bool SameRow(const ComparisonRow& a, const ComparisonRow& b) {
  return a.ban == b.ban && a.sai == b.sai && a.turned == b.turned &&
         a.sheet_long == b.sheet_long && a.sheet_short == b.sheet_short &&
         a.outcome == b.outcome && a.cols == b.cols && a.rows == b.rows &&
         a.usage_percent == b.usage_percent && a.refusal == b.refusal &&
         a.run == b.run && a.paper == b.paper && a.grain_name == b.grain_name &&
         a.grain_fit == b.grain_fit;
}

const ComparisonRow& RowOf(const std::vector<ComparisonRow>& rows, int sheet,
                           bool turned) {
  const int order = sheet * 2 + (turned ? 1 : 0);
  for (const ComparisonRow& r : rows) {
    if (r.order() == order) return r;
  }
  Fail("no row for sheet " + std::to_string(sheet));
}

void CheckUsage(const std::vector<ComparisonRow>& rows,
                const FieldTexts& fields, bool turned,
                const AdjustTable& adjust) {
  // The fields' bleeds and margins, the same on every sheet.
  const auto in = ReadLayoutInput(fields, turned, 0, 0, adjust);
  if (!in) Fail("fields that read give no layout input");
  CheckUsageOn(rows, *in);
}

std::vector<ComparisonRow> CompareChecked(
    const FieldTexts& fields, bool turned, const AdjustTable& adjust,
    const std::optional<OptimumOptions>& optimum, const GrainNeed& grain,
    const std::vector<int>& sheets, const ComparisonCalls& calls) {
  std::vector<ComparisonRow> rows;
  try {
    rows = calls.compare_sheets(fields, turned, adjust, optimum, grain);
  } catch (const Exception& e) {
    Fail(std::string("the comparison raises an error for fields that "
                     "read: ") +
         e.what());
  }
  CheckRows(rows, adjust, grain);
  CheckOptimumGrain(rows, grain);
  for (const int s : sheets) {
    for (const bool t : {false, true}) {
      Check(SameRow(RowOf(rows, s, t),
                    OutputRow(fields, s, t, adjust, grain, calls)),
            "a row of the comparison differs from the output command's "
            "layout of its sheet");
    }
  }
  return rows;
}

std::vector<ComparisonRow> RowsChecked(const FieldTexts& fields,
                                       const std::vector<int>& sheets,
                                       const AdjustTable& adjust,
                                       const GrainNeed& grain,
                                       const ComparisonCalls& calls) {
  std::vector<ComparisonRow> rows;
  for (const int s : sheets) {
    for (const bool t : {false, true}) {
      rows.push_back(OutputRow(fields, s, t, adjust, grain, calls));
      CheckRow(rows.back(), s, t, adjust, grain);
    }
  }
  return rows;
}

void CheckProblemText(const FieldProblem& problem, const std::string& text) {
  const std::string name(NameOf(problem.text));
  Check(!name.empty(), "the problem does not name its field");
  // The name, then the particle straight after it.
  std::string said;
  switch (problem.kind) {
    case FieldProblem::Kind::kEmpty:
      said = name + "を入力してください";
      break;
    case FieldProblem::Kind::kNotANumber:
      said = name + ": " + problem.message;
      break;
    case FieldProblem::Kind::kNotPositive:
      said = name + "が 0 以下のため面付できません";
      break;
  }
  if (text != said) {
    Fail("the problem's text is \"" + text + "\", expected \"" + said + "\"");
  }
}

void CheckUnreadFields(const FieldProblem& problem, const FieldTexts& fields,
                       bool turned, const AdjustTable& adjust,
                       const GrainNeed& grain, const ComparisonCalls& calls) {
  CheckProblemText(problem, ProblemText(problem));
  try {
    const auto rows =
        calls.compare_sheets(fields, turned, adjust, std::nullopt, grain);
    Check(problem.kind == FieldProblem::Kind::kNotPositive && rows.empty(),
          "the comparison gives rows for fields that do not read");
  } catch (const Exception& e) {
    Check(problem.kind != FieldProblem::Kind::kNotPositive &&
              problem.message == e.what(),
          "the comparison's error is not the field's problem");
  }
}

void CheckOutputRun(const std::vector<ComparisonRow>& rows,
                    const FieldTexts& fields, bool turned, int sheet,
                    const AdjustTable& adjust, bool write_texts,
                    const ComparisonCalls& calls) {
  const int ban = sheet / kSaiCount;
  const int sai = sheet % kSaiCount;
  const ComparisonRow& row = RowOf(rows, sheet, turned);
  const ComparisonRow& other = RowOf(rows, sheet, !turned);
  std::optional<OutputRun> out;
  try {
    out = calls.run_output(fields, turned, ban, sai, adjust, std::nullopt);
  } catch (const Exception& e) {
    Check(row.outcome == Outcome::kRefused && row.refusal == e.what(),
          "the output command is refused where the comparison is not");
    return;
  }
  Check(row.outcome != Outcome::kRefused,
        "the comparison refuses what the output command lays out");
  Check(out.has_value(), "the output command stops where the comparison ran");
  const RunSummary& s = out->summary;
  Check(s.fits == row.fits() && out->result.cols == row.cols &&
            out->result.rows == row.rows,
        "the output command counts otherwise than the comparison");
  if (s.fits) {
    Check(s.cols == row.cols && s.rows == row.rows,
          "the summary's count differs from the comparison's");
  }
  Check(s.usage_percent == row.usage_percent,
        "the summary's use differs from the comparison's");
  const Alternative& alt = s.alternative;
  Check(alt.turned == !turned && alt.outcome == other.outcome &&
            alt.refusal == other.refusal,
        "the summary's alternative differs from the other orientation's row");
  if (alt.outcome == Outcome::kFits) {
    Check(alt.cols == other.cols && alt.rows == other.rows,
          "the alternative's count differs from the comparison's");
  }
  if (!write_texts) return;

  const auto summary = SummaryLines(s);
  Check(summary.size() == (s.fits && s.usage_percent ? 3u : 2u),
        "the summary has the wrong number of lines");
  if (s.fits) {
    Check(summary[0].starts_with(std::to_string(s.count()) + "面"),
          "the summary does not start with the count");
  } else {
    Check(summary[0] == "面付不可", "the summary does not say nothing fits");
  }
  const auto info = InfoLines(s);
  // Then the sheet, the product, the bleeds and the four margins.
  Check(info.size() == summary.size() + 7 &&
            std::equal(summary.begin(), summary.end(), info.begin()),
        "the copied lines do not start with the summary");
  for (const std::string& line : info) {
    Check(IsValidUtf8(line), "a summary line is not valid UTF-8");
  }
  const std::string name = PictureFileName(s);
  Check(IsValidUtf8(name), "the picture's name is not valid UTF-8");
  Check(name.starts_with(std::string(ban_names[ban]) +
                         std::string(sai_names[sai]) + "_") &&
            name.ends_with(".png"),
        "the picture's name does not name the sheet");
  Check(name.find_first_of(std::string("/\\\0", 3)) == std::string::npos,
        "the picture's name holds a folder separator");
}

void CheckShown(const std::vector<ComparisonRow>& rows, const RowFilter& filter,
                const std::vector<ComparisonRow>& shown) {
  // Refused rows always (their message is seen), rows where nothing fits
  // only when asked for, rows against the grain unless hidden, and the main
  // window's own row whatever its grain; all only in the series ticked.
  size_t next = 0;
  for (const ComparisonRow& r : rows) {
    bool want = filter.series[r.ban];
    if (r.outcome != Outcome::kRefused) {
      want &= r.outcome != Outcome::kNoFit || filter.show_no_fit;
      want &= !filter.hide_against_grain || r.grain_fit != GrainFit::kAgainst ||
              r.order() == filter.marked_order;
    }
    const bool is_shown =
        next < shown.size() && shown[next].order() == r.order();
    if (is_shown != want) {
      Fail("row " + std::to_string(r.order()) + (want ? " hidden" : " shown") +
           " against the series ticked, the no-fit switch or the grain");
    }
    next += is_shown;
  }
  Check(next == shown.size(), "a row shown that is not among the rows");
}

void CheckSorted(const std::vector<ComparisonRow>& before,
                 const std::vector<ComparisonRow>& after, SortOrder order) {
  Check(before.size() == after.size(), "sorting changes the number of rows");
  std::bitset<kSheetCount * 2> seen;
  for (const ComparisonRow& r : before) seen.set(r.order());
  for (const ComparisonRow& r : after) {
    Check(r.order() >= 0 && r.order() < kSheetCount * 2 && seen[r.order()],
          "sorting brings in a row");
    seen.reset(r.order());
  }
  Check(seen.none(), "sorting loses a row");
  for (size_t i = 1; i < after.size(); ++i) {
    const ComparisonRow& a = after[i - 1];
    const ComparisonRow& b = after[i];
    const bool va = HasValue(a, order.column);
    const bool vb = HasValue(b, order.column);
    const auto where = [&] {
      return " at rows " + std::to_string(a.order()) + " and " +
             std::to_string(b.order());
    };
    if (va != vb) {
      if (!va) Fail("a row without a value before one with" + where());
      continue;
    }
    if (va) {
      const std::partial_ordering cmp = CompareValues(a, b, order.column);
      if (cmp == std::partial_ordering::unordered) {
        Fail("values that do not compare" + where());
      }
      if (cmp != 0) {
        if (order.ascending ? cmp > 0 : cmp < 0) {
          Fail("rows out of order" + where());
        }
        continue;
      }
    }
    const bool tie_ordered = a.count() > b.count() ||
                             (a.count() == b.count() && a.order() < b.order());
    if (!tie_ordered) Fail("a tie out of order" + where());
  }
}

}  // namespace mironea::fuzz
