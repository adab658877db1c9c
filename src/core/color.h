// Colour values as the settings file and the diagram store them.
#pragma once

#include <cstdint>

namespace mironea {

// Colour value 0x00BBGGRR: red in the low byte.
using Color = uint32_t;
inline constexpr Color kWhite = 0x00FFFFFF;
inline constexpr Color kBlack = 0x00000000;
inline constexpr Color kRed = 0x000000FF;

}  // namespace mironea
