// The imposition calculation in extended precision.
#include "core/layout.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"

namespace mironea {

PieceList::PieceList(int32_t cols, int32_t rows, Extended pitch_across,
                     Extended pitch_down, double left_final, double tail_final)
    : cols_(cols),
      rows_(rows),
      pitch_across_(pitch_across),
      pitch_down_(pitch_down),
      left_final_(left_final),
      tail_final_(tail_final) {}

int32_t PieceList::ColumnX(int32_t k) const {
  return TruncToInt32((k * pitch_across_) + left_final_);
}

int32_t PieceList::RowY(int32_t l) const {
  return TruncToInt32((l * pitch_down_) + tail_final_);
}

Piece PieceList::operator[](int64_t i) const {
  const auto col = static_cast<int32_t>(i / rows_);
  const auto row = static_cast<int32_t>(i % rows_);
  return {col, row, ColumnX(col), RowY(row)};
}

namespace {

// A number that the count of pieces below surely exceeds (negative when
// perhaps none fits). Every stored step adds the pitch plus at most one ulp
// of the running extent, whose magnitude stays below max(|sheet|, |extent|)
// plus a pitch; so the count is more than span / (pitch * (1 + eps)).
Extended CountLowerBound(int32_t sheet, Extended pitch, double extent) {
  if (!(pitch > 0)) return -1;
  const Extended span = static_cast<Extended>(sheet) - extent;
  const Extended magnitude =
      std::max(std::fabs(static_cast<Extended>(sheet)),
               std::fabs(static_cast<Extended>(extent))) +
      pitch;
  const Extended eps = std::ldexp(magnitude, -51) / pitch;
  return span / (pitch * (1 + eps));
}

// One step of the count: the pitch added in extended precision, the sum
// stored as a double.
double Step(Extended pitch, double extent) {
  return StoreDouble(pitch + extent);
}

// Takes many steps of the count at once where that changes nothing. While
// the extent and every sum stay inside one binade of doubles, a step adds
// the pitch rounded to that binade's extended grid (the same amount for
// every extent, since each lies on the grid with an even index) and then
// rounds to the double grid. There only a tie depends on the extent: it
// goes to the even neighbour, so after one step the extent is even and
// every later step adds the same amount c again. So after the first step,
// j more steps add j * c exactly. The jump stays short of the binade's end
// by more than a step, short of the sheet, and within max_steps. Returns
// the steps taken (0 when none was taken).
int64_t Jump(int32_t sheet, Extended pitch, double& extent, int64_t max_steps) {
  if (!std::isnormal(extent) || !(pitch < 1e300L) || max_steps < 8) return 0;
  int exp = 0;
  std::frexp(extent, &exp);  // |extent| lies in [2^(exp-1), 2^exp)
  const Extended ulp = std::ldexp(1.0L, exp - 53);
  // The binade's end in the direction of growth: 2^exp above a positive
  // extent, -2^(exp-1) (still inside) above a negative one.
  const Extended end =
      extent > 0 ? std::ldexp(1.0L, exp) : -std::ldexp(1.0L, exp - 1);
  const Extended last =
      std::min<Extended>(end - (2 * pitch) - (4 * ulp), sheet);
  const double e1 = Step(pitch, extent);
  if (!(e1 <= last)) return 0;
  const Extended c = static_cast<Extended>(Step(pitch, e1)) - e1;  // exact
  if (!(c > 0)) return 0;
  Extended more = std::floor((last - e1) / c);
  more = std::min<Extended>(more, static_cast<Extended>(max_steps - 1));
  // The division may round up by one.
  while (more > 0 && e1 + (more * c) > last) more -= 1;
  if (!(more >= 1)) return 0;
  extent = static_cast<double>(e1 + (more * c));  // exact
  return 1 + static_cast<int64_t>(more);
}

// Counts the pieces that fit: the running extent is stored as a double after
// every step and compared exactly with the sheet. Returns limit + 1 once the
// count is known to pass limit, so the loop always ends quickly. Long runs
// of steps are taken by Jump, with the same result.
int32_t Count(int32_t sheet, Extended pitch, double& extent, int64_t limit) {
  if (!(pitch > 0)) return 0;
  const auto over = static_cast<int32_t>(limit + 1);
  if (CountLowerBound(sheet, pitch, extent) > limit) return over;
  int32_t n = 0;
  while (sheet >= extent) {
    n += static_cast<int32_t>(Jump(sheet, pitch, extent, limit - n));
    if (!(sheet >= extent)) break;
    ++n;
    extent = Step(pitch, extent);
    if (n > limit) return over;
  }
  // Step back by subtracting from the value that failed the test.
  extent = StoreDouble(extent - pitch);
  return n;
}

}  // namespace

LayoutResult ComputeLayout(const LayoutInput& in) {
  LayoutResult r;
  r.pitch_across = (static_cast<Extended>(in.bleed_across) * 2) + in.across;
  r.extent_across =
      StoreDouble((static_cast<Extended>(in.left) + in.across) + in.right);
  r.pitch_down = (static_cast<Extended>(in.bleed_down) * 2) + in.down;
  r.extent_down =
      StoreDouble((static_cast<Extended>(in.gripper) + in.down) + in.tail);

  // Refuse at once a layout that surely holds more pieces than the bound.
  const Extended lower_cols =
      CountLowerBound(in.sheet_long, r.pitch_across, r.extent_across);
  const Extended lower_rows =
      CountLowerBound(in.sheet_short, r.pitch_down, r.extent_down);
  if (lower_cols >= 0 && lower_rows >= 0 &&
      lower_cols * lower_rows >= kMaxPieces) {
    throw ETooManyPieces();
  }

  r.cols = Count(in.sheet_long, r.pitch_across, r.extent_across, kMaxPieces);

  // Rows beyond what the columns leave room for under the bound are not
  // counted one by one.
  r.rows = Count(in.sheet_short, r.pitch_down, r.extent_down,
                 kMaxPieces / std::max<int32_t>(r.cols, 1));

  r.fits = r.cols != 0 && r.rows != 0;
  if (!r.fits) return r;
  if (int64_t{r.cols} * r.rows > kMaxPieces) throw ETooManyPieces();

  const Extended spare_across =
      static_cast<Extended>(in.sheet_long) - r.extent_across;
  r.left_final = StoreDouble((spare_across * 0.5L) + in.left);
  r.right_final = StoreDouble((spare_across * 0.5L) + in.right);
  r.tail_final = StoreDouble(
      (static_cast<Extended>(in.sheet_short) - r.extent_down) + in.tail);
  r.pieces = PieceList(r.cols, r.rows, r.pitch_across, r.pitch_down,
                       r.left_final, r.tail_final);
  return r;
}

FieldReading ReadFields(const FieldTexts& f, bool turned) {
  FieldReading reading;
  using Text = std::string FieldTexts::*;
  // Converts one field, or keeps why it could not and the error raised.
  auto read = [&](Text text, double& value) {
    try {
      value = StrToFloat(f.*text);
      return true;
    } catch (const Exception& e) {
      reading.problem =
          FieldProblem{text,
                       (f.*text).empty() ? FieldProblem::Kind::kEmpty
                                         : FieldProblem::Kind::kNotANumber,
                       e.what()};
      reading.error = std::current_exception();
      return false;
    }
  };
  // The product's sides first, and only when both are above 0 the bleeds
  // and the margins.
  LayoutInput in;
  const Text across = turned ? &FieldTexts::s_tate : &FieldTexts::s_yoko;
  const Text down = turned ? &FieldTexts::s_yoko : &FieldTexts::s_tate;
  if (!read(across, in.across) || !read(down, in.down)) return reading;
  if (!(in.across > 0) || !(in.down > 0)) {
    reading.problem = FieldProblem{in.across > 0 ? down : across,
                                   FieldProblem::Kind::kNotPositive, ""};
    return reading;
  }
  for (const auto& [text, value] :
       {std::pair{&FieldTexts::d_yoko, &in.bleed_across},
        {&FieldTexts::d_tate, &in.bleed_down},
        {&FieldTexts::k, &in.gripper},
        {&FieldTexts::kj, &in.tail},
        {&FieldTexts::left, &in.left},
        {&FieldTexts::right, &in.right}}) {
    if (!read(text, *value)) return reading;
  }
  reading.input = in;
  return reading;
}

std::optional<LayoutInput> ReadLayoutInput(const FieldTexts& f, bool turned,
                                           int ban, int sai,
                                           const AdjustTable& adjust) {
  FieldReading reading = ReadFields(f, turned);
  if (reading.error) std::rethrow_exception(reading.error);
  if (!reading.input) return std::nullopt;
  LayoutInput& in = *reading.input;
  const int sheet = FindSheet(ban, sai);
  if (sheet < 0) return std::nullopt;
  const SheetSize size = EffectiveSheetSize(sheet, adjust[sheet].adj_long,
                                            adjust[sheet].adj_short);
  in.sheet_long = size.long_mm;
  in.sheet_short = size.short_mm;
  return in;
}

std::string_view NameOf(std::string FieldTexts::*text) {
  for (const FieldName& f : kFieldNames) {
    if (f.text == text) return f.name;
  }
  return {};
}

std::optional<FieldProblem> CheckFields(const FieldTexts& f, bool turned) {
  return ReadFields(f, turned).problem;
}

}  // namespace mironea
