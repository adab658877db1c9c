// The interface fonts: the design's Windows faces first, then the IPA faces
// that stand in for them on Linux.
#pragma once

#include <QFont>

namespace mironea {

// Proportional Gothic ("ＭＳ Ｐゴシック", else IPAPGothic) at a pixel height.
QFont ProportionalGothic(int pixel_height);
// Fixed-pitch Gothic ("ＭＳ ゴシック", else IPAGothic) at a pixel height.
QFont FixedGothic(int pixel_height);

}  // namespace mironea
