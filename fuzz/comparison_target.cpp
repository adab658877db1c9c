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
// to four sheets as the comparison makes each row, and go on with those.
// An input that compares every sheet also checks that those rows equal the
// comparison's own. A hash rather than a bit of the input: the whole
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
//   Bytes past the image are not read (seeds.py sets one so that a seed's
//   hash also picks every sheet's optimum).
//
// The run figures are checked against a computation of their own in 128
// bits, and so are the reading of the run fields, the paper of every row
// (its area, weight and price as exact fractions rounded half up) and the
// weight in the other units.
// Every row's grain is checked against the trade's list of the cuts whose
// side across comes from the whole sheet's short side.
#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "by_hand.h"
#include "checks.h"
#include "core/catalogue.h"
#include "core/comparison.h"
#include "core/comparison_table.h"
#include "core/errors.h"
#include "core/grain.h"
#include "core/paper.h"
#include "core/settings.h"
#include "core/summary.h"

using namespace mironea;
using mironea::fuzz::AsciiOf;
using mironea::fuzz::Check;
using mironea::fuzz::Fail;
using mironea::fuzz::InputHash;
using mironea::fuzz::IsValidUtf8;
using mironea::fuzz::kInt64Max;
using mironea::fuzz::Reading;
using mironea::fuzz::ReadTenthsByHand;
using mironea::fuzz::ReadWholeByHand;
using mironea::fuzz::ReducedSide;
using mironea::fuzz::ToString;
using mironea::fuzz::u128;

namespace {

// How many sheets of a cut one whole sheet gives, from the cut's name:
// 全紙 is one, every other name carries its number in full-width digits.
int ReadPiecesFromName(int sai) {
  const std::string_view name = sai_names.at(sai);
  if (name == "全紙") return 1;
  int n = 0;
  for (size_t i = 0; i + 2 < name.size(); ++i) {
    // U+FF10..U+FF19 are EF BC 90..99.
    if (static_cast<unsigned char>(name[i]) == 0xEF &&
        static_cast<unsigned char>(name[i + 1]) == 0xBC) {
      const auto last = static_cast<unsigned char>(name[i + 2]);
      if (last >= 0x90 && last <= 0x99) {
        n = n * 10 + (last - 0x90);
        i += 2;
      }
    }
  }
  if (n <= 0) Fail("a cut's name without its number: " + std::string(name));
  return n;
}

int PiecesFromName(int sai) {
  static const std::array<int, kSaiCount> pieces = [] {
    std::array<int, kSaiCount> p;
    for (int k = 0; k < kSaiCount; ++k) p[k] = ReadPiecesFromName(k);
    return p;
  }();
  return pieces.at(sai);
}

// The figures of a run in 128 bits, none of which can overflow there: the
// inputs are at most 2^63.
struct Figures128 {
  u128 spare_product = 0;  // press sheets before spares x tenths
  u128 press = 0;
  u128 whole = 0;
  bool fits() const { return press <= kInt64Max; }
};

u128 CeilDiv(u128 a, u128 b) { return (a + b - 1) / b; }

Figures128 RunByHand(u128 copies, u128 tenths, u128 spare_sheets, u128 count,
                     int sai) {
  Figures128 f;
  const u128 sheets = CeilDiv(copies, count);
  f.spare_product = sheets * tenths;
  f.press = sheets + CeilDiv(f.spare_product, 1000) + spare_sheets;
  f.whole = CeilDiv(f.press, static_cast<u128>(PiecesFromName(sai)));
  return f;
}

std::string Describe(const Figures128& f) {
  return "press " + ToString(f.press) + ", whole " + ToString(f.whole);
}

std::string Describe(const RunFigures& f) {
  return "press " + std::to_string(f.press_sheets) + ", whole " +
         std::to_string(f.whole_sheets);
}

// The figures given against the true ones; what names the row or count
// for the message.
void CheckFigures(const RunFigures& got, const Figures128& want,
                  const char* what, int64_t which) {
  const auto where = [&] { return what + std::to_string(which) + ": "; };
  if (!want.fits()) {
    Fail(where() + Describe(want) + " beyond 64 bits, yet the run gave " +
         Describe(got));
  }
  if (static_cast<u128>(got.press_sheets) != want.press ||
      static_cast<u128>(got.whole_sheets) != want.whole ||
      got.press_sheets < 0 || got.whole_sheets < 0) {
    Fail(where() + Describe(got) + ", expected " + Describe(want));
  }
}

// The paper of a run's whole sheets, worked out again: the area exactly,
// the weight and the price as exact fractions rounded half up once. A
// figure past 128 bits is held as the largest u128, well past any int64.
struct Paper128 {
  u128 area = 0;
  std::optional<u128> weight;  // tenths of a kg
  std::optional<u128> price;   // yen
  // A product the program forms in signed 128 bits (the weight's fraction
  // times ten or times the price) would not fit there.
  bool wide_overflow = false;
  bool fits() const {
    return area <= kInt64Max && (!weight || *weight <= kInt64Max) &&
           (!price || *price <= kInt64Max) && !wide_overflow;
  }
};

constexpr u128 kU128Max = ~u128{0};
constexpr u128 kSigned128Max = kU128Max >> 1;

// a x b, or the largest u128 when it passes 128 bits.
u128 MulOrMax(u128 a, u128 b) {
  if (a != 0 && b > kU128Max / a) return kU128Max;
  return a * b;
}

// num / den rounded half up; a num past 128 bits stays past every int64.
u128 RoundHalfUp(u128 num, u128 den) {
  if (num == kU128Max) return kU128Max;
  const u128 q = num / den;
  const u128 r = num % den;
  return q + (r >= den - r ? 1 : 0);
}

// The sheets a 連量 is the weight of 1,000 of, as the trade defines them:
// 四六判 1091 x 788 mm and 菊判 939 x 636 mm. 0 for a 坪量.
u128 BasisAreaByHand(WeightUnit unit) {
  switch (unit) {
    case WeightUnit::kShirokuKg:
      return u128{1091} * 788;
    case WeightUnit::kKikuKg:
      return u128{939} * 636;
    case WeightUnit::kGsm:
      break;
  }
  return 0;
}

// whole sheets of the series' 全紙 (the catalogue's size, never reduced).
// A weight w tenths of g/m² on a mm² is a w / 10^10 kg; w tenths of kg
// per 1,000 basis sheets is a w / (10^4 basis) kg; the price p tenths of a
// yen per kg on that is the weight times p / 10.
Paper128 PaperByHand(u128 whole, int ban, const PaperInput& paper) {
  const SheetEntry& w = size_table.at(static_cast<size_t>(ban * kSaiCount));
  Paper128 f;
  // At most 2^63 sheets of under 2^21 mm² each.
  f.area = whole * (u128(static_cast<uint32_t>(w.long_mm)) *
                    static_cast<uint32_t>(w.short_mm));
  if (!paper.weight_tenths || f.area > kInt64Max) return f;
  const u128 basis = BasisAreaByHand(paper.unit);
  const u128 den = basis == 0 ? u128{10'000'000'000} : 10'000 * basis;
  // Below 2^63 x 2^63.
  const u128 num = f.area * static_cast<u128>(*paper.weight_tenths);
  const u128 num_tenths = MulOrMax(num, 10);
  f.wide_overflow = num_tenths > kSigned128Max;
  f.weight = RoundHalfUp(num_tenths, den);
  if (paper.price_tenths) {
    const u128 num_price =
        MulOrMax(num, static_cast<u128>(*paper.price_tenths));
    f.wide_overflow |= num_price > kSigned128Max;
    f.price = RoundHalfUp(num_price, den * 10);
  }
  return f;
}

std::string Describe(const Paper128& f) {
  return "area " + ToString(f.area) + " mm², weight " +
         (f.weight ? ToString(*f.weight) : "none") + ", price " +
         (f.price ? ToString(*f.price) : "none") +
         (f.wide_overflow ? " (past 128 bits on the way)" : "");
}

std::string Describe(const PaperFigures& f) {
  return "area " + std::to_string(f.area_mm2) + " mm², weight " +
         (f.weight_tenths ? std::to_string(*f.weight_tenths) : "none") +
         ", price " + (f.price_yen ? std::to_string(*f.price_yen) : "none");
}

// The paper given against the true one.
void CheckPaper(const PaperFigures& got, const Paper128& want, const char* what,
                int64_t which) {
  const auto where = [&] { return what + std::to_string(which) + ": "; };
  if (!want.fits()) {
    Fail(where() + Describe(want) + " beyond 64 bits, yet the paper is " +
         Describe(got));
  }
  const bool same =
      static_cast<u128>(got.area_mm2) == want.area && got.area_mm2 >= 0 &&
      got.weight_tenths.has_value() == want.weight.has_value() &&
      (!want.weight || static_cast<u128>(*got.weight_tenths) == *want.weight) &&
      got.price_yen.has_value() == want.price.has_value() &&
      (!want.price || static_cast<u128>(*got.price_yen) == *want.price);
  if (!same) Fail(where() + Describe(got) + ", expected " + Describe(want));
}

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

// The run's three fields as the window reads them.
struct RunFields {
  std::string copies, percent, sheets;
};

struct RunRead {
  std::optional<RunInput> run;  // when the reading succeeded
  std::array<Reading, 3> by_hand;
  bool by_hand_ok() const {
    for (const Reading& r : by_hand) {
      if (r.kind != Reading::Kind::kValue) return false;
    }
    return true;
  }
};

// ReadRunInput against the reading by hand: the first field that does not
// read decides the error, which names that field.
RunRead ReadRun(const RunFields& t) {
  RunRead read;
  read.by_hand = {ReadWholeByHand(t.copies), ReadTenthsByHand(t.percent),
                  ReadWholeByHand(t.sheets)};
  static constexpr std::array<std::string_view, 3> kNames = {"部数", "予備 %",
                                                             "予備 枚"};
  const std::array<const std::string*, 3> texts = {&t.copies, &t.percent,
                                                   &t.sheets};
  int first_bad = -1;
  for (int k = 0; k < 3 && first_bad < 0; ++k) {
    if (read.by_hand[k].kind != Reading::Kind::kValue) first_bad = k;
  }
  try {
    read.run = ReadRunInput(t.copies, t.percent, t.sheets);
  } catch (const ERunTooLarge&) {
    Check(first_bad >= 0, "a run that fits is read as too large");
    const auto kind = read.by_hand[first_bad].kind;
    Check(kind == Reading::Kind::kTooLarge || kind == Reading::Kind::kEither,
          "a field with a small number read as too large");
    return read;
  } catch (const Exception& e) {
    if (first_bad < 0) Fail(std::string("a good run is refused: ") + e.what());
    const auto kind = read.by_hand[first_bad].kind;
    Check(kind != Reading::Kind::kTooLarge,
          "a number beyond 64 bits is not reported as too large");
    const std::string message = e.what();
    if (message.find(kNames[first_bad]) == std::string::npos) {
      Fail("the run's error does not name " + std::string(kNames[first_bad]) +
           ": " + message);
    }
    if (IsValidUtf8(*texts[first_bad])) {
      Check(IsValidUtf8(message), "the run's error is not valid UTF-8");
    }
    return read;
  }
  Check(first_bad < 0, "a run field that does not read is accepted");
  const RunInput& r = *read.run;
  if (static_cast<u128>(r.copies) != read.by_hand[0].value ||
      static_cast<u128>(r.spare_tenths) != read.by_hand[1].value ||
      static_cast<u128>(r.spare_sheets) != read.by_hand[2].value) {
    Fail("run read as " + std::to_string(r.copies) + ", " +
         std::to_string(r.spare_tenths) + ", " +
         std::to_string(r.spare_sheets) + " instead of " +
         ToString(read.by_hand[0].value) + ", " +
         ToString(read.by_hand[1].value) + ", " +
         ToString(read.by_hand[2].value));
  }
  Check(r.given() == (r.copies > 0), "a run given without copies");
  return read;
}

// The validator of a run field: what it makes of the typed text, and that
// it takes its own result again unchanged. Returns the text the field then
// holds; a refused text is kept as it was (the field would keep its old
// text, and the run's reading must cope with any text).
std::string Validate(const std::string& typed, bool tenths) {
  using State = RunText::State;
  const RunText r = NormaliseRunText(typed, tenths);
  if (r.state == State::kRefused) {
    Check(r.text == typed, "a refused run text is changed");
    return typed;
  }
  const auto ascii = AsciiOf(typed);
  Check(ascii.has_value(), "a run text with other characters is taken");
  const size_t point = ascii->find('.');
  if (point != std::string::npos) {
    Check(tenths, "a point taken in a whole-number field");
    const std::string decimals = ascii->substr(point + 1);
    Check(decimals.size() <= 1 &&
              decimals.find_first_not_of("0123456789") == std::string::npos,
          "a run text taken with more than one decimal");
  }
  // Thousands separators only between groups: one to three digits, then
  // groups of three; a last group still short only while unfinished.
  const std::string whole = ascii->substr(0, point);
  if (whole.find(',') != std::string::npos) {
    std::vector<size_t> groups(1, 0);
    for (const char c : whole) {
      if (c == ',') {
        groups.push_back(0);
      } else {
        ++groups.back();
      }
    }
    Check(groups.front() >= 1 && groups.front() <= 3,
          "a run text taken with a first group of other than 1-3 digits");
    for (size_t g = 1; g + 1 < groups.size(); ++g) {
      Check(groups[g] == 3, "a run text taken with a short middle group");
    }
    const bool short_last = groups.back() < 3;
    Check(groups.back() <= 3 && short_last == (r.state == State::kUnfinished),
          "a run text's last group disagrees with its state");
  } else {
    Check(r.state == State::kPlain, "a run text without separators unfinished");
  }
  if (r.state == State::kPlain) {
    std::string plain = *ascii;
    std::erase(plain, ',');
    if (r.text != plain) {
      Fail("run text \"" + typed + "\" made \"" + r.text + "\", expected \"" +
           plain + "\"");
    }
  } else {
    Check(point == std::string::npos,
          "a run text with a point after a short group is unfinished");
    Check(r.text == *ascii, "an unfinished run text is not kept as typed");
  }
  const RunText again = NormaliseRunText(r.text, tenths);
  Check(again.state == r.state && again.text == r.text,
        "the validator changes its own result");
  return r.text;
}

// A row's own rules: on its sheet, outcome and counts agreeing, the use
// given exactly when something fits on a sheet of positive sides, and the
// grain of the sheet and of the orientation.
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

// The 260 rows of the comparison, in catalogue order.
void CheckRows(const std::vector<ComparisonRow>& rows,
               const AdjustTable& adjust, const GrainNeed& grain) {
  Check(rows.size() == size_t{kSheetCount} * 2, "not 260 rows");
  for (size_t i = 0; i < rows.size(); ++i) {
    CheckRow(rows[i], static_cast<int>(i / 2), i % 2 == 1, adjust, grain);
  }
}

// With the grain required, each sheet's optimum keeps to the orientation
// that runs with it: blocks of that orientation only, which never beat its
// single grid. Pieces as typed are those of the row read without the
// switch.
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
    const bool pays = o.fits() && o.count > o.single[0].count() &&
                      o.count > o.single[1].count();
    Check(!pays && !r.optimum_pays(),
          "an optimum of the one orientation with the grain pays");
  }
}

// One row made as the comparison makes each of its rows: the fields read
// for the sheet and the orientation, laid out, the use where pieces fit,
// and the grain. For fields that read.
ComparisonRow RowOn(const FieldTexts& fields, int sheet, bool turned,
                    const AdjustTable& adjust, const GrainNeed& grain) {
  ComparisonRow row;
  row.ban = sheet / kSaiCount;
  row.sai = sheet % kSaiCount;
  row.turned = turned;
  row.grain_name = GrainName(sheet, grain.sheet);
  row.grain_fit = FitOf(sheet, grain.sheet, grain.product, turned);
  const auto in = ReadLayoutInput(fields, turned, row.ban, row.sai, adjust);
  if (!in) Fail("fields that read give no layout input");
  row.sheet_long = in->sheet_long;
  row.sheet_short = in->sheet_short;
  LayoutTry t = TryLayout(*in);
  row.outcome = t.outcome;
  row.cols = t.cols;
  row.rows = t.rows;
  row.refusal = std::move(t.refusal);
  if (row.fits()) row.usage_percent = UsagePercent(*in, row.count());
  return row;
}

bool SameRow(const ComparisonRow& a, const ComparisonRow& b) {
  return a.ban == b.ban && a.sai == b.sai && a.turned == b.turned &&
         a.sheet_long == b.sheet_long && a.sheet_short == b.sheet_short &&
         a.outcome == b.outcome && a.cols == b.cols && a.rows == b.rows &&
         a.usage_percent == b.usage_percent && a.refusal == b.refusal &&
         a.run == b.run && a.paper == b.paper && a.grain_name == b.grain_name &&
         a.grain_fit == b.grain_fit;
}

// The row of a sheet and orientation among the rows.
const ComparisonRow& RowOf(const std::vector<ComparisonRow>& rows, int sheet,
                           bool turned) {
  const int order = sheet * 2 + (turned ? 1 : 0);
  for (const ComparisonRow& r : rows) {
    if (r.order() == order) return r;
  }
  Fail("no row for sheet " + std::to_string(sheet));
}

// The use of the sheet: above 0 and finite; at most the whole sheet when
// bleeds and margins keep the pieces apart and on the sheet.
void CheckUsage(const std::vector<ComparisonRow>& rows, const LayoutInput& in) {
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

// The run figures and the paper on every row against the computation by
// hand; when the run was too large, that some row's figures really pass 64
// bits, and when the paper was, that some row's paper does, the rows
// keeping their run figures.
void SetAndCheckRun(std::vector<ComparisonRow>& rows, const RunRead& read,
                    const PaperInput& paper) {
  const RunInput& run = *read.run;
  bool threw = false;
  bool paper_threw = false;
  try {
    SetRunFigures(rows, run, false, paper);
  } catch (const ERunTooLarge&) {
    threw = true;
    for (const ComparisonRow& r : rows) {
      Check(!r.run && !r.paper,
            "a row keeps figures or paper after a run too large");
    }
  } catch (const EPaperTooLarge&) {
    paper_threw = true;
    for (const ComparisonRow& r : rows) {
      Check(!r.paper, "a row keeps its paper after paper too large");
    }
  }
  bool any_beyond = false;
  bool any_product_beyond = false;
  bool any_paper_beyond = false;
  for (ComparisonRow& r : rows) {
    if (!run.given() || r.count() <= 0) {
      Check(!r.run && !r.paper,
            "figures without a run or on a row where nothing fits");
      continue;
    }
    const Figures128 want =
        RunByHand(read.by_hand[0].value, read.by_hand[1].value,
                  read.by_hand[2].value, static_cast<u128>(r.count()), r.sai);
    any_beyond |= !want.fits();
    any_product_beyond |= want.spare_product > kInt64Max;
    if (threw) continue;
    if (!r.run) Fail("no figures on row " + std::to_string(r.order()));
    CheckFigures(*r.run, want, "row ", r.order());
    const Paper128 p = PaperByHand(want.whole, r.ban, paper);
    any_paper_beyond |= !p.fits();
    if (paper_threw) continue;
    if (!r.paper) Fail("no paper on row " + std::to_string(r.order()));
    CheckPaper(*r.paper, p, "row ", r.order());
  }
  if (any_beyond) Check(threw, "figures beyond 64 bits are not reported");
  if (threw) {
    Check(any_beyond || any_product_beyond,
          "a run reported too large whose figures all fit");
  } else {
    Check(paper_threw == any_paper_beyond,
          paper_threw ? "paper reported too large whose figures all fit"
                      : "paper beyond 64 bits is not reported");
  }
}

// One more run on a count given directly, which can be any int64, and the
// paper of its whole sheets on the main window's series.
void CheckOneRun(const RunRead& read, int64_t count, int sheet,
                 const PaperInput& paper) {
  const RunInput& run = *read.run;
  const int sai = sheet % kSaiCount;
  std::optional<RunFigures> got;
  bool threw = false;
  try {
    got = ComputeRun(run, count, sai);
  } catch (const ERunTooLarge&) {
    threw = true;
  }
  if (!run.given() || count <= 0) {
    Check(!threw && !got, "figures without a run or without pieces");
    return;
  }
  const Figures128 want =
      RunByHand(read.by_hand[0].value, read.by_hand[1].value,
                read.by_hand[2].value, static_cast<u128>(count), sai);
  if (threw) {
    Check(!want.fits() || want.spare_product > kInt64Max,
          "a run reported too large whose figures fit");
    return;
  }
  Check(got.has_value(), "no figures for a run with pieces");
  CheckFigures(*got, want, "count ", count);
  const Paper128 p = PaperByHand(want.whole, sheet / kSaiCount, paper);
  try {
    CheckPaper(ComputePaper(paper, got->whole_sheets, sheet / kSaiCount), p,
               "count ", count);
  } catch (const EPaperTooLarge&) {
    if (p.fits()) {
      Fail("count " + std::to_string(count) + ": paper " + Describe(p) +
           " reported too large");
    }
  }
}

// A row's value in a column, as the window orders by it; nothing for an
// empty cell.
struct SortValue {
  bool present = false;
  Extended first = 0;
  Extended second = 0;
};

SortValue ValueIn(const ComparisonRow& r, Column c) {
  switch (c) {
    case Column::kSeries:
      return {true, static_cast<Extended>(r.ban)};
    case Column::kCut:
      return {true, static_cast<Extended>(r.sai)};
    case Column::kSize:
      // By area, then by the side across; two int32 multiply exactly in
      // 64 bits of mantissa.
      return {true,
              static_cast<Extended>(int64_t{r.sheet_long} * r.sheet_short),
              static_cast<Extended>(r.sheet_long)};
    case Column::kGrain:
      // T目, Y目, 正方形; nothing without the whole sheets' grain.
      if (r.grain_name == "T目") return {true, 0};
      if (r.grain_name == "Y目") return {true, 1};
      if (r.grain_name == "正方形") return {true, 2};
      return {};
    case Column::kOrientation:
      return {true, r.turned ? 1.0L : 0.0L};
    case Column::kGrainFit:
      // 順目 before 逆目; nothing unless both grains are given.
      if (r.grain_fit == GrainFit::kWith) return {true, 0};
      if (r.grain_fit == GrainFit::kAgainst) return {true, 1};
      return {};
    case Column::kCount:
      if (!r.fits()) return {};
      return {true, static_cast<Extended>(int64_t{r.cols} * r.rows)};
    case Column::kGrid:
      if (!r.fits()) return {};
      return {true, static_cast<Extended>(r.cols),
              static_cast<Extended>(r.rows)};
    case Column::kBestCount:
    case Column::kStructure: {
      // The optimum's count when it beats both single grids, else the
      // row's own; the structure by its number of blocks first.
      const bool pays = r.optimum && r.optimum->fits() &&
                        r.optimum->count > r.optimum->single[0].count() &&
                        r.optimum->count > r.optimum->single[1].count();
      const int64_t best =
          pays ? r.optimum->count : (r.fits() ? int64_t{r.cols} * r.rows : 0);
      if (best <= 0) return {};
      if (c == Column::kBestCount) return {true, static_cast<Extended>(best)};
      return {true,
              pays ? static_cast<Extended>(r.optimum->blocks.size()) : 1.0L,
              static_cast<Extended>(best)};
    }
    case Column::kUsage:
      if (!r.usage_percent) return {};
      return {true, *r.usage_percent};
    case Column::kPressSheets:
      if (!r.run) return {};
      return {true, static_cast<Extended>(r.run->press_sheets)};
    case Column::kWholeSheets:
      if (!r.run) return {};
      return {true, static_cast<Extended>(r.run->whole_sheets),
              static_cast<Extended>(r.run->press_sheets)};
    case Column::kArea:
    case Column::kWeight:
    case Column::kPrice:
      // One paper at one price per kg: weight and price go as the area
      // does, each only where it is known; ties by the press sheets.
      if (!r.paper || (c == Column::kWeight && !r.paper->weight_tenths) ||
          (c == Column::kPrice && !r.paper->price_yen)) {
        return {};
      }
      return {true, static_cast<Extended>(r.paper->area_mm2),
              static_cast<Extended>(r.run->press_sheets)};
  }
  Fail("a column outside the table");
}

// The shown rows after sorting: the same rows, those with a value first
// and in order, ties by count from the most, then in catalogue order.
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
    const SortValue va = ValueIn(a, order.column);
    const SortValue vb = ValueIn(b, order.column);
    const auto where = [&] {
      return " at rows " + std::to_string(a.order()) + " and " +
             std::to_string(b.order());
    };
    if (va.present != vb.present) {
      if (!va.present) Fail("a row without a value before one with" + where());
      continue;
    }
    if (va.present && (va.first != vb.first || va.second != vb.second)) {
      const bool ordered =
          order.ascending ? (va.first < vb.first ||
                             (va.first == vb.first && va.second < vb.second))
                          : (va.first > vb.first ||
                             (va.first == vb.first && va.second > vb.second));
      if (!ordered) Fail("rows out of order" + where());
      continue;
    }
    const bool tie_ordered = a.count() > b.count() ||
                             (a.count() == b.count() && a.order() < b.order());
    if (!tie_ordered) Fail("a tie out of order" + where());
  }
}

std::string PercentByHand(Extended percent) {
  char text[128];
  std::snprintf(text, sizeof text, "%.1Lf%%", percent);
  return text;
}

// A figure in hundredths, tenths or with thousands separators, written out
// by hand as the table shows it.
std::string HundredthsOfSquareMetre(int64_t area_mm2) {
  // 10^4 mm² to the hundredth of a m², half up.
  const u128 h = RoundHalfUp(static_cast<u128>(area_mm2), 10'000);
  const std::string cents = ToString(h % 100);
  return ToString(h / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
}

std::string TenthsByHand(int64_t tenths) {
  const u128 t = static_cast<u128>(tenths);
  return ToString(t / 10) + "." + ToString(t % 10);
}

std::string YenByHand(int64_t yen) {
  std::string digits = ToString(static_cast<u128>(yen));
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// A row's cells against the row.
void CheckCells(const ComparisonRow& r) {
  const auto cells = RowCells(r);
  for (const std::string& cell : cells) {
    Check(IsValidUtf8(cell), "a cell is not valid UTF-8");
    Check(cell.find_first_of("\t\r\n") == std::string::npos,
          "a cell spans lines or columns");
  }
  const auto cell = [&cells](Column c) -> const std::string& {
    return cells[static_cast<size_t>(c)];
  };
  Check(cell(Column::kSeries) == ban_names.at(r.ban) &&
            cell(Column::kCut) == sai_names.at(r.sai),
        "a row's cells name another sheet");
  Check(cell(Column::kSize) ==
            std::to_string(r.sheet_long) + "×" + std::to_string(r.sheet_short),
        "a row's size cell is not its sheet");
  const std::string orientation = r.turned ? "90°回転" : "そのまま";
  Check(cell(Column::kOrientation) == orientation,
        "a row's orientation cell is wrong");
  Check(cell(Column::kGrain) == r.grain_name,
        "a row's grain cell is not its grain");
  Check(cell(Column::kGrainFit) == (r.grain_fit == GrainFit::kWith ? "順目"
                                    : r.grain_fit == GrainFit::kAgainst ? "逆目"
                                                                        : ""),
        "a row's grain fit cell is wrong");
  const std::string grid =
      std::to_string(r.cols) + "×" + std::to_string(r.rows);
  const std::string& count = cell(Column::kCount);
  switch (r.outcome) {
    case Outcome::kFits:
      Check(count == std::to_string(r.count()) && cell(Column::kGrid) == grid,
            "a fitting row's count or grid cell is wrong");
      break;
    case Outcome::kNoFit:
      Check(count == "面付不可" && cell(Column::kGrid) == grid,
            "a row where nothing fits does not say so");
      break;
    case Outcome::kRefused:
      Check(!count.empty() && cell(Column::kGrid).empty(),
            "a refused row does not show its message alone");
      break;
  }
  // 最適面付数 and 構成: the optimum's count and blocks when it beats both
  // single grids, else the row's own count and grid; nothing when neither.
  const bool pays = r.optimum && r.optimum->fits() &&
                    r.optimum->count > r.optimum->single[0].count() &&
                    r.optimum->count > r.optimum->single[1].count();
  const std::string& best = cell(Column::kBestCount);
  const std::string& structure = cell(Column::kStructure);
  if (pays) {
    Check(best == std::to_string(r.optimum->count),
          "a row's 最適面付数 is not its optimum's count");
    size_t cuts = 0;
    for (size_t at = structure.find(" / "); at != std::string::npos;
         at = structure.find(" / ", at + 1)) {
      ++cuts;
    }
    Check(r.optimum->blocks.size() >= 2 && cuts + 1 == r.optimum->blocks.size(),
          "a mixed layout's structure does not list its blocks");
    Check(r.optimum->exact() ==
              (structure.find("（2分割まで）") == std::string::npos),
          "a structure searched only to two blocks is not marked, or one "
          "searched exactly is");
  } else if (r.fits()) {
    Check(best == std::to_string(r.count()) &&
              structure == orientation + " " + grid,
          "a row whose optimum does not pay shows other than its grid");
  } else {
    Check(best.empty() && structure.empty(),
          "a row without pieces shows a best count or a structure");
  }
  Check(cell(Column::kUsage) ==
            (r.usage_percent ? PercentByHand(*r.usage_percent) : ""),
        "a row's use cell is wrong");
  Check(cell(Column::kPressSheets) ==
                (r.run ? std::to_string(r.run->press_sheets) : "") &&
            cell(Column::kWholeSheets) ==
                (r.run ? std::to_string(r.run->whole_sheets) : ""),
        "a row's figure cells are wrong");
  const std::optional<PaperFigures>& paper = r.paper;
  Check(cell(Column::kArea) ==
            (paper ? HundredthsOfSquareMetre(paper->area_mm2) : ""),
        "a row's area cell is wrong");
  Check(cell(Column::kWeight) == (paper && paper->weight_tenths
                                      ? TenthsByHand(*paper->weight_tenths)
                                      : ""),
        "a row's weight cell is wrong");
  Check(cell(Column::kPrice) ==
            (paper && paper->price_yen ? YenByHand(*paper->price_yen) : ""),
        "a row's price cell is wrong");
}

// Splits CSV text into its records: fields separated by ',', records by
// CR LF, a quoted field holding anything with its quotes doubled.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      ++i;
      for (;;) {
        const size_t quote = text.find('"', i);
        Check(quote != std::string_view::npos,
              "CSV: a quoted field is not closed");
        field.append(text.substr(i, quote - i));
        i = quote + 1;
        if (i < text.size() && text[i] == '"') {
          field += '"';
          ++i;
        } else {
          break;
        }
      }
      Check(i < text.size() && (text[i] == ',' || text[i] == '\r'),
            "CSV: text after a closing quote");
    } else {
      const size_t start = i;
      for (; i < text.size() && text[i] != ',' && text[i] != '\r'; ++i) {
        Check(text[i] != '"' && text[i] != '\n',
              "CSV: a quote or line break in an unquoted field");
      }
      Check(i < text.size(), "CSV: the last line is not ended");
      field.assign(text.substr(start, i - start));
    }
    record.push_back(std::move(field));
    field.clear();
    if (text[i] == ',') {
      ++i;
      continue;
    }
    Check(i + 1 < text.size() && text[i + 1] == '\n',
          "CSV: a line not ended by CR LF");
    i += 2;
    records.push_back(std::move(record));
    record.clear();
  }
  return records;
}

// The job's items written out by hand: their names in order, and the
// values of the run, the grain and the paper as the window's fields hold
// them.
void CheckJobItems(const std::vector<JobItem>& job, const JobTexts& t) {
  std::vector<JobItem> tail;  // from 部数 on
  tail.push_back({"部数", t.run.copies.empty() ? "なし" : t.run.copies});
  std::string spares;
  if (!t.run.spare_percent.empty()) spares = t.run.spare_percent + " %";
  if (!t.run.spare_percent.empty() && !t.run.spare_sheets.empty())
    spares += " ＋ ";
  if (!t.run.spare_sheets.empty()) spares += t.run.spare_sheets + " 枚";
  tail.push_back({"予備", spares.empty() ? "なし" : spares});
  tail.push_back({"寸法調整", ""});  // its value is not written out here
  if (t.grain.sheet == SheetGrain::kT) tail.push_back({"全紙の目", "T目"});
  if (t.grain.sheet == SheetGrain::kY) tail.push_back({"全紙の目", "Y目"});
  if (t.grain.product == ProductGrain::kHeight) {
    tail.push_back({"製品の目", "天地に平行"});
  }
  if (t.grain.product == ProductGrain::kWidth) {
    tail.push_back({"製品の目", "左右に平行"});
  }
  if (!t.run.weight.empty()) {
    switch (t.run.weight_unit) {
      case WeightUnit::kGsm:
        tail.push_back({"坪量", t.run.weight + " g/m²"});
        break;
      case WeightUnit::kShirokuKg:
        tail.push_back({"連量", "四六判 " + t.run.weight + " kg"});
        break;
      case WeightUnit::kKikuKg:
        tail.push_back({"連量", "菊判 " + t.run.weight + " kg"});
        break;
    }
  }
  if (!t.run.price_per_kg.empty()) {
    tail.push_back({"キロ単価", t.run.price_per_kg + " 円/kg"});
  }
  tail.push_back({"作成日時", t.created});
  Check(job.size() == 3 + tail.size() && job[0].name == "製品" &&
            job[1].name == "ドブ" && job[2].name == "余白",
        "the job does not start with the product, the bleeds and the margins");
  for (size_t k = 0; k < tail.size(); ++k) {
    const JobItem& got = job[3 + k];
    if (got.name != tail[k].name ||
        (tail[k].name != "寸法調整" && got.value != tail[k].value)) {
      Fail("job item " + std::to_string(3 + k) + " is " + got.name + " " +
           got.value + ", expected " + tail[k].name + " " + tail[k].value);
    }
  }
}

// The tab-separated text and the CSV of the shown rows read back into the
// cells they were made from.
void CheckTexts(const std::vector<ComparisonRow>& shown,
                const FieldTexts& fields, const AdjustTable& adjust,
                const JobTexts& job_texts) {
  std::vector<std::array<std::string, kColumnCount>> table;
  table.reserve(shown.size() + 1);
  std::array<std::string, kColumnCount> header;
  for (int c = 0; c < kColumnCount; ++c) {
    header[c] = std::string(ColumnHeaders()[c]);
  }
  table.push_back(header);
  for (const ComparisonRow& r : shown) table.push_back(RowCells(r));

  std::string tsv;
  for (const auto& cells : table) {
    for (int c = 0; c < kColumnCount; ++c) {
      if (c) tsv += '\t';
      tsv += cells[c];
    }
    tsv += '\n';
  }
  Check(TabSeparatedText(shown) == tsv,
        "the tab-separated text is not the cells, a line per row");

  const auto job = JobItems(fields, adjust, job_texts);
  CheckJobItems(job, job_texts);
  const std::string csv = CsvText(shown, job);
  Check(csv.starts_with("\xEF\xBB\xBF"), "the CSV has no byte-order mark");
  const auto records = ParseCsv(std::string_view(csv).substr(3));
  Check(records.size() == job.size() + 1 + table.size(),
        "the CSV has the wrong number of lines");
  for (size_t k = 0; k < job.size(); ++k) {
    Check(records[k].size() == 2 && records[k][0] == job[k].name &&
              records[k][1] == job[k].value,
          "a job line of the CSV does not read back");
  }
  Check(records[job.size()].size() == 1 && records[job.size()][0].empty(),
        "no empty line between the job and the table");
  for (size_t k = 0; k < table.size(); ++k) {
    const auto& rec = records[job.size() + 1 + k];
    Check(rec.size() == kColumnCount &&
              std::equal(rec.begin(), rec.end(), table[k].begin()),
          "a table line of the CSV does not read back");
  }
}

// The main window's sheet through the output command: the same layout as
// the comparison's row, the alternative as the other orientation's row;
// with write_texts also the summary's lines and the picture's name.
void CheckOutputRun(const std::vector<ComparisonRow>& rows,
                    const FieldTexts& fields, bool turned, int sheet,
                    const AdjustTable& adjust, bool write_texts) {
  const int ban = sheet / kSaiCount;
  const int sai = sheet % kSaiCount;
  const ComparisonRow& row = RowOf(rows, sheet, turned);
  const ComparisonRow& other = RowOf(rows, sheet, !turned);
  std::optional<OutputRun> out;
  try {
    out = RunOutput(fields, turned, ban, sai, adjust, std::nullopt);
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

// The paper fields as the window reads them: the texts typed for the
// figures read back as those figures.
void CheckPaperRead(const PaperInput& paper, const std::string& weight,
                    const std::string& price) {
  PaperInput read;
  try {
    read = ReadPaperInput(weight, paper.unit, price);
  } catch (const Exception& e) {
    Fail("the paper \"" + weight + "\", \"" + price +
         "\" is refused: " + e.what());
  }
  Check(read == paper, "the paper fields do not read as typed");
}

// The weight in the other units, as shown beside its field: 連量 w of 1,000
// sheets of b mm² is a 坪量 of w 10^6 / b, and a 坪量 g a 連量 of g b / 10^6
// on sheets of b mm², each from the exact figure and rounded half up. The
// text is empty without a weight or when a figure passes int64.
void CheckWeightConversion(const PaperInput& paper) {
  bool threw = false;
  std::optional<WeightInUnits> got;
  try {
    got = ConvertWeight(paper);
  } catch (const EPaperTooLarge&) {
    threw = true;
  }
  const std::string text = WeightConversionText(paper);
  if (!paper.weight_tenths) {
    Check(!threw && !got && text.empty(), "a weight converted without one");
    return;
  }
  const u128 w = static_cast<u128>(*paper.weight_tenths);
  const u128 own = BasisAreaByHand(paper.unit);  // 0 for a 坪量
  const u128 shiroku = BasisAreaByHand(WeightUnit::kShirokuKg);
  const u128 kiku = BasisAreaByHand(WeightUnit::kKikuKg);
  // 坪量 = num / den exactly, in tenths of g/m².
  const u128 num = own == 0 ? w : w * 1'000'000;
  const u128 den = own == 0 ? 1 : own;
  const u128 gsm = RoundHalfUp(num, den);
  const u128 to_shiroku = RoundHalfUp(num * shiroku, den * 1'000'000);
  const u128 to_kiku = RoundHalfUp(num * kiku, den * 1'000'000);
  const bool fits =
      gsm <= kInt64Max && to_shiroku <= kInt64Max && to_kiku <= kInt64Max;
  if (!fits) {
    Check(threw && text.empty(), "a weight beyond 64 bits is converted");
    return;
  }
  Check(!threw && got.has_value(), "a weight within 64 bits is not converted");
  if (static_cast<u128>(got->gsm_tenths) != gsm ||
      static_cast<u128>(got->shiroku_kg_tenths) != to_shiroku ||
      static_cast<u128>(got->kiku_kg_tenths) != to_kiku) {
    Fail("weight " + ToString(w) + " converted to " +
         std::to_string(got->gsm_tenths) + ", " +
         std::to_string(got->shiroku_kg_tenths) + ", " +
         std::to_string(got->kiku_kg_tenths) + " instead of " + ToString(gsm) +
         ", " + ToString(to_shiroku) + ", " + ToString(to_kiku));
  }
  const auto tenths = [](u128 t) {
    return ToString(t / 10) + "." + ToString(t % 10);
  };
  const std::string g = tenths(gsm) + " g/m²";
  const std::string a = "四六判 " + tenths(to_shiroku) + " kg";
  const std::string k = "菊判 " + tenths(to_kiku) + " kg";
  const std::string want = paper.unit == WeightUnit::kGsm ? "＝ " + a + "・" + k
                           : paper.unit == WeightUnit::kShirokuKg
                               ? "＝ " + g + "・" + k
                               : "＝ " + g + "・" + a;
  if (text != want) Fail("the weight's conversion reads " + text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const FieldTexts fields = fuzz::ReadFieldTexts(rest);
  // The run fields' texts as typed: 部数, 予備 %, 予備 枚.
  std::array<std::string, 3> run_texts;
  for (std::string& text : run_texts) text = fuzz::NextText(rest);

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
  const std::optional<int> column =
      rest.size() > 1 && byte(1, 0) % 17 < kColumnCount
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
  const std::string weight_text =
      paper.weight_tenths ? TypedTenths(*paper.weight_tenths) : "";
  const std::string price_text =
      paper.price_tenths ? TypedTenths(*paper.price_tenths) : "";
  CheckPaperRead(paper, weight_text, price_text);
  CheckWeightConversion(paper);

  // The run fields as their validators leave them, then read.
  const RunFields run_fields{Validate(run_texts[0], false),
                             Validate(run_texts[1], true),
                             Validate(run_texts[2], false)};
  const RunRead read = ReadRun(run_fields);
  if (read.run && count) CheckOneRun(read, *count, sheet, paper);

  if (write_texts) {
    // The line above the table.
    bool texts_valid = true;
    for (const FieldName& f : kFieldNames) {
      texts_valid &= IsValidUtf8(fields.*f.text);
    }
    size_t reduced = 0;
    for (const AdjustPair& p : adjust) reduced += p != AdjustPair{};
    const std::string compared = ComparedFor(fields, adjust);
    if (texts_valid) {
      Check(IsValidUtf8(compared), "the request line is not UTF-8");
    }
    // It ends with the margins' unit, or with the reductions' count.
    Check(reduced == 0 ? compared.ends_with(" mm")
                       : compared.ends_with("　寸法調整 " +
                                            std::to_string(reduced) + " 件"),
          "the request line miscounts the reductions");
  }

  // A field that cannot be read: the window says which and shows no rows;
  // the comparison itself raises the same error or gives no rows.
  if (const auto problem = CheckFields(fields, turned)) {
    const std::string name(NameOf(problem->text));
    Check(!name.empty() && ProblemText(*problem).starts_with(name),
          "the problem does not name its field");
    try {
      const auto rows =
          CompareSheets(fields, turned, adjust, std::nullopt, grain);
      Check(problem->kind == FieldProblem::Kind::kNotPositive && rows.empty(),
            "the comparison gives rows for fields that do not read");
    } catch (const Exception& e) {
      Check(problem->kind != FieldProblem::Kind::kNotPositive &&
                problem->message == e.what(),
            "the comparison's error is not the field's problem");
    }
    return 0;
  }

  std::vector<ComparisonRow> rows;
  if (every_sheet) {
    try {
      rows = CompareSheets(fields, turned, adjust, OptimumFor(hash), grain);
    } catch (const Exception& e) {
      Fail(std::string("the comparison raises an error for fields that "
                       "read: ") +
           e.what());
    }
    CheckRows(rows, adjust, grain);
    CheckOptimumGrain(rows, grain);
    for (const int s : sheets) {
      for (const bool t : {false, true}) {
        Check(SameRow(RowOf(rows, s, t), RowOn(fields, s, t, adjust, grain)),
              "a row of the comparison differs from the row made alone");
      }
    }
  } else {
    for (const int s : sheets) {
      for (const bool t : {false, true}) {
        rows.push_back(RowOn(fields, s, t, adjust, grain));
        CheckRow(rows.back(), s, t, adjust, grain);
      }
    }
  }
  CheckOutputRun(rows, fields, turned, sheet, adjust, write_texts);
  // The fields' bleeds and margins, the same on every sheet.
  if (const auto in = ReadLayoutInput(fields, turned, 0, 0, adjust)) {
    CheckUsage(rows, *in);
  } else {
    Fail("fields that read give no layout input");
  }

  bool run_given = false;
  if (read.run) {
    run_given = read.run->given();
    SetAndCheckRun(rows, read, paper);
  }

  // Refused rows always (their message is seen), rows where nothing fits
  // only when asked for, rows against the grain unless hidden, and the main
  // window's own row whatever its grain; all only in the series ticked.
  filter.marked_order = sheet * 2 + (turned ? 1 : 0);
  std::vector<ComparisonRow> shown;
  for (const ComparisonRow& r : rows) {
    bool want = filter.series[r.ban];
    if (r.outcome != Outcome::kRefused) {
      want &= r.outcome != Outcome::kNoFit || filter.show_no_fit;
      want &= !filter.hide_against_grain || r.grain_fit != GrainFit::kAgainst ||
              r.order() == filter.marked_order;
    }
    Check(IsShown(r, filter) == want,
          "a row shown against the series ticked, the no-fit switch or the "
          "grain");
    if (want) shown.push_back(r);
  }
  const SortOrder order =
      column ? SortOrder{static_cast<Column>(*column), ascending}
             : DefaultSortOrder(run_given);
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
                       .grain = grain,
                       .created = "2001-02-03 04:05"};
    CheckTexts(first, fields, adjust, job);
  }
  return 0;
}
