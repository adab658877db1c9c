// Conversions between field texts and numbers, and the extended-precision
// helpers that the layout and the drawing share.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace mironea {

// The layout arithmetic is done in x87 extended precision.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "long double must be the 80-bit extended type (64-bit "
              "significand)");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384);

// Converts a decimal text to a double: optional spaces, sign, digits with an
// optional point, optional exponent, optional spaces. At least one digit or
// the point must stand in the mantissa; a lone point reads as 0.
// Throws EConvertError for any other text or for a value beyond the extended
// range, and EOverflow for a value beyond the double range.
double StrToFloat(std::string_view text);

// Rounds an extended value to a double, as when it is stored. Throws
// EOverflow when a finite value becomes infinite.
double StoreDouble(Extended v);

// Truncation toward zero to a 32-bit integer. Values beyond the 32-bit range
// saturate, and NaN gives 0, so that no input can make the cast undefined.
int32_t TruncToInt32(Extended v);

// General format with 15 significant digits: plain notation from 0.0001 up
// to below 1E15, otherwise "d.dddE-n" scientific notation.
std::string FloatToStr(double v);

// A margin as the diagram writes it: the exact value rounded to hundredths,
// halves away from zero, in plain notation without trailing zeros ("36.2",
// "41.35", "0"). A value that rounds to zero is "0", never "-0"; infinities
// and NaN read as FloatToStr writes them.
std::string HundredthsToStr(double v);

// Round-down of a field value to one decimal: floor(x * 10) / 10 with the
// product rounded to a double first. Throws EOverflow when x * 10 overflows.
double RoundDownToTenth(double x);

}  // namespace mironea
