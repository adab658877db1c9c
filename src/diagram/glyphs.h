// The fixed pictures: the marker glyph sheet and the 13 cut thumbnails.
#pragma once

#include "diagram/canvas.h"

namespace mironea {

// The 16 x 24 black-and-white glyph sheet.
const Bitmap& YajiBitmap();

// Source rectangles of the five glyphs in the glyph sheet.
inline constexpr Rect kYajiLeft{0, 0, 8, 7};
inline constexpr Rect kYajiRight{8, 0, 16, 7};
inline constexpr Rect kYajiTop{0, 8, 7, 16};
inline constexpr Rect kYajiBottom{8, 8, 15, 16};
inline constexpr Rect kYajiMark{0, 16, 7, 24};

inline constexpr int kThumbWidth = 69;
inline constexpr int kThumbHeight = 49;
inline constexpr Color kThumbBackground = 0x0080FF80;  // RGB 128, 255, 128

// The 69 x 49 thumbnail of cut 0..12, showing how the whole sheet is
// divided; nullptr for any other index.
const Bitmap* CutThumbnail(int cut);

// The holder name of cut 0..12's thumbnail ("Img0", "ImgN3", ...).
const char* CutThumbnailName(int cut);

}  // namespace mironea
