// Checks shared by the tests of the diagram at a screen's scale: how wide
// a rectangle's outline came out, and whether a picture is another one
// with every pixel repeated.
#pragma once

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "diagram/canvas.h"
#include "platform/scaled_canvas.h"

namespace mironea::scale_checks {

inline bool InAny(const std::vector<Rect>& boxes, int x, int y) {
  for (const Rect& r : boxes) {
    if (x >= r.l && x < r.r && y >= r.t && y < r.b) return true;
  }
  return false;
}

// The number of pixels of colour c in a row from (x, y) on, stepping by
// (dx, dy) until another colour.
inline int RunLength(const Bitmap& b, int x, int y, int dx, int dy, Color c) {
  int n = 0;
  while (x >= 0 && y >= 0 && x < b.width() && y < b.height() &&
         b.Pixel(x, y) == c) {
    ++n;
    x += dx;
    y += dy;
  }
  return n;
}

// The widths in device pixels of the left, right, top and bottom sides of
// the outline (in colour pen) of a natural rectangle drawn at scale s,
// measured through the middle of each side, from the side's scaled
// position inward.
inline std::array<int, 4> OutlineWidths(const Bitmap& device, const Rect& r,
                                        double s, Color pen = kBlack) {
  const int l = ScalePosition(r.l, s);
  const int t = ScalePosition(r.t, s);
  const int right = ScalePosition(r.r - 1, s) + LineWidth(s) - 1;
  const int bottom = ScalePosition(r.b - 1, s) + LineWidth(s) - 1;
  const int mx = (l + right) / 2;
  const int my = (t + bottom) / 2;
  return {RunLength(device, l, my, 1, 0, pen),
          RunLength(device, right, my, -1, 0, pen),
          RunLength(device, mx, t, 0, 1, pen),
          RunLength(device, mx, bottom, 0, -1, pen)};
}

// Compares a device picture with the natural one with every pixel
// repeated k times across and down, outside the natural masks (scaled)
// and the device masks. Returns the number of differing pixels and
// describes the first few in *where.
inline int RepeatedDifferences(const Bitmap& natural, const Bitmap& device,
                               int k, const std::vector<Rect>& natural_masks,
                               const std::vector<Rect>& device_masks,
                               std::string* where) {
  // The masked device pixels, marked once.
  std::vector<char> masked(
      static_cast<size_t>(device.width()) * device.height(), 0);
  const auto mark = [&](const Rect& m) {
    for (int y = std::max(m.t, 0); y < std::min(m.b, device.height()); ++y) {
      for (int x = std::max(m.l, 0); x < std::min(m.r, device.width()); ++x) {
        masked[static_cast<size_t>(y) * device.width() + x] = 1;
      }
    }
  };
  for (const Rect& m : device_masks) mark(m);
  for (const Rect& m : natural_masks) {
    mark({m.l * k, m.t * k, m.r * k, m.b * k});
  }
  std::ostringstream out;
  int n = 0;
  if (device.width() != natural.width() * k ||
      device.height() != natural.height() * k) {
    if (where) *where = "sizes differ";
    return device.width() * device.height() + 1;
  }
  for (int y = 0; y < device.height(); ++y) {
    for (int x = 0; x < device.width(); ++x) {
      if (masked[static_cast<size_t>(y) * device.width() + x]) continue;
      const Color got = device.Pixel(x, y);
      const Color want = natural.Pixel(x / k, y / k);
      if (got != want && ++n <= 5) {
        out << " (" << x << ", " << y << ") is " << std::hex << got << " not "
            << want << std::dec;
      }
    }
  }
  if (where) *where = out.str();
  return n;
}

}  // namespace mironea::scale_checks
