// Paper grain (紙の目): which way the fibres of a catalogue sheet run, given
// the grain of the whole sheets as bought, and whether a product laid out
// on it runs with the grain (順目) or against it (逆目).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mironea {

// The grain of the whole sheets as bought: T目 (縦目) has the fibres along
// the sheet's long side, Y目 (横目) along its short side.
enum class SheetGrain { kNone, kT, kY };

// Which side of the product must run with the grain: 天地 (the height as
// typed) or 左右 (the width as typed).
enum class ProductGrain { kNone, kHeight, kWidth };

// How a product lies against the grain of a sheet.
enum class GrainFit { kUnknown, kWith, kAgainst };  // —, 順目, 逆目

// A sheet as it is cut from the whole sheet it is bought as: both sizes,
// long side first (drawn across), in whole mm, and how many of it one whole
// sheet gives. A whole sheet is its own cut, one per whole.
struct SheetCut {
  int32_t whole_long = 0;
  int32_t whole_short = 0;
  int32_t cut_long = 0;
  int32_t cut_short = 0;
  int32_t pieces = 1;
};

// A catalogue sheet's cut: its catalogue size (before any reduction), its
// series' 全紙 and its cut's pieces per whole sheet. sheet_index must be
// 0..129.
SheetCut CatalogueCut(int sheet_index);

// Whether a cut's side drawn across (the catalogue's first size) lay along
// the whole sheet's first size when it was cut out, found from the sizes
// alone: the way the whole sheet divides into the cut's number of pieces,
// the closer of the two when both do. A square cut counts as lying along.
// sheet_index must be 0..129; a cut given by its sizes must have sides
// above 0 and at least one piece.
bool CutAcrossAlongWholeAcross(int sheet_index);
bool CutAcrossAlongWholeAcross(const SheetCut& cut);

// Whether the fibres of the catalogue sheet run across it (along the side
// drawn across), for whole sheets of the given grain; nothing when the
// grain is not given. Reductions never change it.
std::optional<bool> FibresAcross(int sheet_index, SheetGrain whole);
std::optional<bool> FibresAcross(const SheetCut& cut, SheetGrain whole);

// The sheet's grain by its own sizes: "T目", "Y目", "正方形" for a square
// sheet, or "" when the grain is not given.
std::string_view GrainName(int sheet_index, SheetGrain whole);
std::string_view GrainName(const SheetCut& cut, SheetGrain whole);

// 順目 when the product's side that must run with the grain lies along the
// fibres, as typed (左右 across, 天地 down) or turned (天地 across);
// kUnknown unless both grains are given. Exactly one of the two
// orientations is 順目 on each sheet.
GrainFit FitOf(int sheet_index, SheetGrain whole, ProductGrain product,
               bool turned);
GrainFit FitOf(const SheetCut& cut, SheetGrain whole, ProductGrain product,
               bool turned);

// "順目", "逆目" or "".
std::string_view GrainFitName(GrainFit fit);

}  // namespace mironea
