// Paper grain from the catalogue's sizes, in whole-number arithmetic.
#include "core/grain.h"

#include <cstdint>
#include <cstdlib>

#include "core/catalogue.h"

namespace mironea {

namespace {

__extension__ typedef __int128 Wide;

// How well a cut of side p along the whole's side P and q along Q divides
// the whole into pieces: whether the rounded counts multiply to pieces, and
// the summed relative misfit |P / p - n| / n + |Q / q - m| / m as a
// fraction.
struct Fit {
  bool divides = false;
  Wide misfit_num = 0;
  Wide misfit_den = 1;
};

Fit FitOfCut(int64_t P, int64_t Q, int64_t p, int64_t q, int pieces) {
  const int64_t n = (2 * P + p) / (2 * p);  // P / p to the nearest
  const int64_t m = (2 * Q + q) / (2 * q);
  Fit f;
  f.divides = n >= 1 && m >= 1 && n * m == pieces;
  if (!f.divides) return f;
  // |P - n p| / (p n) + |Q - m q| / (q m)
  const Wide a = std::llabs(P - n * p), b = Wide{p} * n;
  const Wide c = std::llabs(Q - m * q), d = Wide{q} * m;
  f.misfit_num = a * d + c * b;
  f.misfit_den = b * d;
  return f;
}

}  // namespace

SheetCut CatalogueCut(int sheet_index) {
  const SheetEntry& cut = size_table.at(static_cast<size_t>(sheet_index));
  const SheetEntry& whole =
      size_table.at(static_cast<size_t>(cut.ban * kSaiCount));
  return {whole.long_mm, whole.short_mm, cut.long_mm, cut.short_mm,
          kPiecesPerWholeSheet.at(static_cast<size_t>(cut.sai))};
}

bool CutAcrossAlongWholeAcross(const SheetCut& c) {
  const Fit along =
      FitOfCut(c.whole_long, c.whole_short, c.cut_long, c.cut_short, c.pieces);
  const Fit turned =
      FitOfCut(c.whole_long, c.whole_short, c.cut_short, c.cut_long, c.pieces);
  if (along.divides != turned.divides) return along.divides;
  // Both or neither divide: the closer fit, along when equal.
  return turned.misfit_num * along.misfit_den >=
         along.misfit_num * turned.misfit_den;
}

bool CutAcrossAlongWholeAcross(int sheet_index) {
  return CutAcrossAlongWholeAcross(CatalogueCut(sheet_index));
}

std::optional<bool> FibresAcross(const SheetCut& c, SheetGrain whole) {
  if (whole == SheetGrain::kNone) return std::nullopt;
  // The fibres along the whole sheet's longer side (T目) or shorter one.
  const bool whole_across_is_long = c.whole_long >= c.whole_short;
  const bool fibres_along_whole_across =
      (whole == SheetGrain::kT) == whole_across_is_long;
  return fibres_along_whole_across == CutAcrossAlongWholeAcross(c);
}

std::optional<bool> FibresAcross(int sheet_index, SheetGrain whole) {
  return FibresAcross(CatalogueCut(sheet_index), whole);
}

std::string_view GrainName(const SheetCut& c, SheetGrain whole) {
  const std::optional<bool> across = FibresAcross(c, whole);
  if (!across) return "";
  if (c.cut_long == c.cut_short) return "正方形";
  const bool across_is_long = c.cut_long > c.cut_short;
  return *across == across_is_long ? "T目" : "Y目";
}

std::string_view GrainName(int sheet_index, SheetGrain whole) {
  return GrainName(CatalogueCut(sheet_index), whole);
}

GrainFit FitOf(const SheetCut& c, SheetGrain whole, ProductGrain product,
               bool turned) {
  const std::optional<bool> across = FibresAcross(c, whole);
  if (!across || product == ProductGrain::kNone) return GrainFit::kUnknown;
  // As typed 左右 lies across; turned, 天地 does.
  const bool needed_across = (product == ProductGrain::kWidth) != turned;
  return needed_across == *across ? GrainFit::kWith : GrainFit::kAgainst;
}

GrainFit FitOf(int sheet_index, SheetGrain whole, ProductGrain product,
               bool turned) {
  return FitOf(CatalogueCut(sheet_index), whole, product, turned);
}

std::string_view GrainFitName(GrainFit fit) {
  switch (fit) {
    case GrainFit::kWith:
      return "順目";
    case GrainFit::kAgainst:
      return "逆目";
    case GrainFit::kUnknown:
      break;
  }
  return "";
}

}  // namespace mironea
