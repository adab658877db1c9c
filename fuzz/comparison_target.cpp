// Fuzz target: the sheet comparison window. Bytes become the main window's
// fields, the three run fields, the grain, the paper and the reductions;
// the rows are compared, the run read and its figures and paper set, the
// rows filtered and sorted, and the main window's own sheet run through the
// output command's summary.
//
// All 260 rows (CompareSheets) and their order take nearly two
// milliseconds under the sanitizers, twenty times the rest, and their
// layouts are the fields target's work. So one input in 64, picked by a
// hash of its bytes, compares every sheet; the others make the rows of up
// to four sheets from the output command's layout of each, and go on with
// those. An input that compares every sheet also checks that its rows of
// those sheets equal them. A hash rather than a bit of the input: the whole
// comparison passes through more counters, so libFuzzer would keep such
// inputs ever more often and the slow runs would crowd out the rest; with
// the hash, whatever the corpus holds, a mutation compares every sheet
// once in 64 times.
//
// Input layout: the eight field texts, each ended by '\n' (s_tate, s_yoko,
// d_tate, d_yoko, k, kj, left, right), then the three run texts, each ended
// by '\n' (部数, 予備 %, 予備 枚); missing ones are empty. Then, all
// optional:
//   byte 0      bit 0 the rotation switch, bit 1 rows where nothing fits
//               shown, bit 2 the chosen order ascending, bit 3 the shown
//               rows also written as tab-separated text and as CSV, and
//               the line above the table and the output command's summary
//               written out; bits 4-7 not read
//               (seeds.py sets them, bit 15 of bytes 2-3 and the multiple
//               of 17 in byte 1 so that a seed's hash picks the whole
//               comparison)
//   byte 1      the order: a column of the table (value % 17 below 16, in
//               the table's order 判 ... 用紙代) or, for 16 and when missing,
//               the window's default order
//   bytes 2-3   little-endian: bits 0-9 the ticked series (default all);
//               bits 10-11 the whole sheets' grain (0 none, 1 T目, 2 Y目,
//               3 none); bits 12-13 the product's grain (0 none, 1 天地に
//               平行, 2 左右に平行, 3 none); bit 14 逆目を隠す; bit 15 not
//               read
//   byte 4      the main window's sheet (value % 130; default 0)
//   bytes 5-7   three more sheets for the rows made one by one (value %
//               130; missing ones none)
//   bytes 8-15  a piece count, int64 little-endian, for one more run on
//               the main window's cut (none when missing)
//   then up to 1051 bytes laid over the default settings image, from which
//   the reductions are taken. Its first 11 bytes (flags, colour, swatch),
//   which the comparison does not read, also give the paper:
//   byte 16     bits 0-1 the weight's unit (0 and 3 g/m², 1 四六判 kg, 2
//               菊判 kg); bits 2-4 the weight's scale s, bits 5-7 the
//               price's
//   bytes 17-21 the weight (坪量 or 連量) and bytes 22-26 the price per kg,
//               each in tenths: a 40-bit little-endian number shifted left
//               by 8 s bits, the largest int64 when that is beyond it; 0
//               (or missing) is none.
//   The first byte past the image is not read (seeds.py sets it so that a
//   seed's hash also picks every sheet's optimum); the print job follows
//   it, all optional (none: no colours, no press):
//   byte 1068   bits 0-3 the front's colours and bits 4-7 the back's, each
//               value % 9
//   byte 1069   bits 0-1 the method (表裏別版, 打ち返し, くわえ替え, 両面機),
//               bit 2 the press perfects, bits 3-7 its colours a pass
//               (1 + value % 8)
//   byte 1070   bit 0 the press has rates, bit 1 it charges the spares;
//               bits 2-4 the order, when 1 to 4, by 版数, 印刷代, 合計 or
//               単価 instead of byte 1's
//   bytes 1071-1090  the rates, 4 bytes each little-endian, value % (the
//               largest rate + 1): plate, setup, setup_sheets, per_thousand,
//               cutting.
//
// This file only makes the window's state of the bytes and calls the
// checks: those of the rows, the rows shown and their order in
// comparison_checks.cpp, of the run and the paper (against computations of
// their own in 128 bits) in comparison_run_checks.cpp, and of the cells and
// the texts in comparison_table_checks.cpp.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "by_hand.h"
#include "checks.h"
#include "comparison_checks.h"
#include "core/catalogue.h"
#include "core/comparison.h"
#include "core/comparison_table.h"
#include "core/layout.h"
#include "core/paper.h"
#include "core/settings.h"

using namespace mironea;
using namespace mironea::fuzz;

namespace {

// Whether the input compares every sheet: one in 64 by the input's hash,
// by its top bits, which every byte reaches.
bool ComparesEverySheet(uint32_t hash) { return hash >> 26 == 0; }

// The optimum of every sheet, searched up to two blocks (the optimiser's
// own target searches exactly): for one in eight of the inputs that compare
// every sheet, as it costs as much again.
std::optional<OptimumOptions> OptimumFor(uint32_t hash) {
  if ((hash >> 23 & 7) != 0) return std::nullopt;
  return OptimumOptions{Orientations::kBoth, 0, nullptr};
}

// A paper figure in tenths from five bytes and a scale: the 40-bit number
// shifted left by 8 scale bits, the largest int64 when that is beyond it;
// none for 0.
std::optional<int64_t> PaperTenths(u128 raw, unsigned scale) {
  if (raw == 0) return std::nullopt;
  const u128 v = raw << (8 * scale);  // below 2^96
  return static_cast<int64_t>(std::min(v, kInt64Max));
}

// A figure in tenths as typed into its field: "90" for 900, "90.5" for 905.
std::string TypedTenths(int64_t tenths) {
  const u128 t = static_cast<u128>(tenths);
  std::string text = ToString(t / 10);
  if (t % 10 != 0) text += "." + ToString(t % 10);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const FieldTexts fields = ReadFieldTexts(rest);
  // The run fields' texts as typed: 部数, 予備 %, 予備 枚.
  std::array<std::string, 3> run_texts;
  for (std::string& text : run_texts) text = NextText(rest);

  const auto byte = [&](size_t i, uint8_t fallback) -> uint8_t {
    return i < rest.size() ? static_cast<uint8_t>(rest[i]) : fallback;
  };
  const uint8_t flags = byte(0, 0);
  const bool turned = flags & 1;
  const bool show_no_fit = flags & 2;
  const bool ascending = flags & 4;
  const bool write_texts = flags & 8;
  const uint32_t hash = InputHash(data, size);
  const bool every_sheet = ComparesEverySheet(hash);
  // 判 ... 用紙代 by byte 1; 16 is the default order, the later columns
  // are chosen by the print job's bytes.
  std::optional<int> column =
      rest.size() > 1 && byte(1, 0) % 17 < static_cast<int>(Column::kPlates)
          ? std::optional<int>(byte(1, 0) % 17)
          : std::nullopt;
  const unsigned ticked = byte(2, 0xFF) | (unsigned{byte(3, 0x03)} << 8);
  RowFilter filter;
  for (int b = 0; b < kBanCount; ++b) filter.series[b] = ticked >> b & 1;
  filter.show_no_fit = show_no_fit;
  filter.hide_against_grain = ticked >> 14 & 1;
  GrainNeed grain;
  switch (ticked >> 10 & 3) {
    case 1:
      grain.sheet = SheetGrain::kT;
      break;
    case 2:
      grain.sheet = SheetGrain::kY;
      break;
  }
  switch (ticked >> 12 & 3) {
    case 1:
      grain.product = ProductGrain::kHeight;
      break;
    case 2:
      grain.product = ProductGrain::kWidth;
      break;
  }
  const int sheet = byte(4, 0) % kSheetCount;
  // The sheets of the rows made one by one, each once, in catalogue order.
  std::vector<int> sheets = {sheet};
  for (size_t k = 5; k < 8 && k < rest.size(); ++k) {
    const int more = byte(k, 0) % kSheetCount;
    if (std::find(sheets.begin(), sheets.end(), more) == sheets.end()) {
      sheets.push_back(more);
    }
  }
  std::sort(sheets.begin(), sheets.end());
  std::optional<int64_t> count;
  if (rest.size() >= 16) {
    uint64_t v = 0;
    for (size_t k = 0; k < 8; ++k) v |= uint64_t{byte(8 + k, 0)} << (8 * k);
    count = static_cast<int64_t>(v);
  }
  auto image = EncodeSettings(SettingsRecord{});
  if (rest.size() > 16) {
    const size_t n = std::min(rest.size() - 16, image.size());
    std::copy_n(rest.data() + 16, n, image.begin());
  }
  const AdjustTable adjust = DecodeSettings(image).adjust;
  // The paper from the image's bytes that the comparison does not read.
  PaperInput paper;
  if (rest.size() > 16) {
    const uint8_t units = byte(16, 0);
    paper.unit = (units & 3) == 1   ? WeightUnit::kShirokuKg
                 : (units & 3) == 2 ? WeightUnit::kKikuKg
                                    : WeightUnit::kGsm;
    u128 weight = 0;
    u128 price = 0;
    for (size_t k = 0; k < 5; ++k) {
      weight |= u128{byte(17 + k, 0)} << (8 * k);
      price |= u128{byte(22 + k, 0)} << (8 * k);
    }
    paper.weight_tenths = PaperTenths(weight, units >> 2 & 7);
    paper.price_tenths = PaperTenths(price, units >> 5 & 7);
  }
  // The print job from the bytes past the image.
  constexpr size_t kJob = 16 + 1051 + 1;
  PrintJob print;
  if (rest.size() > kJob) {
    const uint8_t colours = byte(kJob, 0);
    const uint8_t press = byte(kJob + 1, 0);
    const uint8_t rated = byte(kJob + 2, 0);
    print.colours = {colours % 16 % 9, colours / 16 % 9};
    print.method = static_cast<PrintMethod>(press & 3);
    print.perfector = press & 4;
    print.press_colours = 1 + (press >> 3) % 8;
    if (rated & 1) {
      std::array<int32_t, 5> rate{};
      for (size_t k = 0; k < rate.size(); ++k) {
        uint32_t v = 0;
        for (size_t b = 0; b < 4; ++b) {
          v |= uint32_t{byte(kJob + 3 + 4 * k + b, 0)} << (8 * b);
        }
        rate[k] = static_cast<int32_t>(v % (uint32_t{kMostRate} + 1));
      }
      print.rates = PressRates{rate[0], rate[1], rate[2],
                               rate[3], rate[4], (rated & 2) != 0};
    }
    if (const int priced = rated >> 2 & 7; priced >= 1 && priced <= 4) {
      column = static_cast<int>(Column::kPlates) + priced - 1;
    }
  }
  const std::string weight_text =
      paper.weight_tenths ? TypedTenths(*paper.weight_tenths) : "";
  const std::string price_text =
      paper.price_tenths ? TypedTenths(*paper.price_tenths) : "";
  CheckPaperRead(paper, weight_text, price_text);
  CheckWeightConversion(paper);

  // The run fields as their validators leave them, then read.
  const RunFields run_fields{ValidateRunText(run_texts[0], false),
                             ValidateRunText(run_texts[1], true),
                             ValidateRunText(run_texts[2], false)};
  const RunRead read = ReadRun(run_fields);
  if (read.run && count) CheckOneRun(read, *count, sheet, paper);

  // The line above the table.
  if (write_texts) {
    CheckRequestLine(fields, adjust, ComparedFor(fields, adjust));
  }

  // A field that cannot be read: the window says which and shows no rows.
  if (const auto problem = CheckFields(fields, turned)) {
    CheckUnreadFields(*problem, fields, turned, adjust, grain);
    return 0;
  }

  std::vector<ComparisonRow> rows =
      every_sheet ? CompareChecked(fields, turned, adjust, OptimumFor(hash),
                                   grain, sheets)
                  : RowsChecked(fields, sheets, adjust, grain);
  CheckOutputRun(rows, fields, turned, sheet, adjust, write_texts);
  CheckUsage(rows, fields, turned, adjust);

  bool run_given = false;
  if (read.run) {
    run_given = read.run->given();
    SetAndCheckRun(rows, read, paper, {}, print);
  }

  filter.marked_order = sheet * 2 + (turned ? 1 : 0);
  std::vector<ComparisonRow> shown;
  std::copy_if(
      rows.begin(), rows.end(), std::back_inserter(shown),
      [&filter](const ComparisonRow& r) { return IsShown(r, filter); });
  CheckShown(rows, filter, shown);
  const SortOrder order =
      column ? SortOrder{static_cast<Column>(*column), ascending}
             : DefaultSortOrder(run_given, print.rates.has_value());
  std::vector<ComparisonRow> sorted = shown;
  SortRows(sorted, order);
  CheckSorted(shown, sorted, order);

  // The cells of the main window's sheet as the switch has it and of the
  // first row shown. Writing every cell out as text (and the summary's
  // lines) costs more than all the rest, so only inputs that ask for it do.
  const ComparisonRow& main_row = RowOf(rows, sheet, turned);
  CheckCells(main_row);
  if (!sorted.empty() && sorted.front().order() != main_row.order()) {
    CheckCells(sorted.front());
  }
  if (write_texts) {
    // The first rows, as a selection is copied: more rows take longer and
    // go through the same lines.
    constexpr size_t kTextRows = 16;
    const std::vector<ComparisonRow> first(
        sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(std::min(
                                             sorted.size(), kTextRows)));
    const JobTexts job{.run = {.copies = run_fields.copies,
                               .spare_percent = run_fields.percent,
                               .spare_sheets = run_fields.sheets,
                               .weight = weight_text,
                               .weight_unit = paper.unit,
                               .price_per_kg = price_text},
                       // The rows' figures count their grids.
                       .use_optimum = false,
                       .grain = grain,
                       .created = "2001-02-03 04:05",
                       .colours = print.colours,
                       .method = print.method};
    CheckTexts(first, job, adjust, TableTextsOf(first, fields, adjust, job));
  }
  return 0;
}
