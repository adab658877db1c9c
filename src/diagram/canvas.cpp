// The bitmap's exact pixel primitives and the canvas's drawing state.
#include "diagram/canvas.h"

#include <algorithm>
#include <cstring>

namespace mironea {

namespace {

// A half-open span [lo, hi) cut down to [0, size); empty when lo >= hi.
struct Span {
  int lo;
  int hi;
  bool empty() const { return lo >= hi; }
};

// Works in 64 bits so that rectangles near the int limits clip correctly.
Span Clip(int64_t lo, int64_t hi, int size) {
  lo = std::max<int64_t>(lo, 0);
  hi = std::min<int64_t>(hi, size);
  if (hi < lo) hi = lo;
  return {static_cast<int>(lo), static_cast<int>(hi)};
}

}  // namespace

Bitmap::Bitmap(int width, int height, Color fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_),
              ToRaw(fill)) {}

uint32_t Bitmap::ToRaw(Color c) {
  const uint32_t r = c & 0xFF;
  const uint32_t g = (c >> 8) & 0xFF;
  const uint32_t b = (c >> 16) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

Color Bitmap::FromRaw(uint32_t raw) {
  const uint32_t r = (raw >> 16) & 0xFF;
  const uint32_t g = (raw >> 8) & 0xFF;
  const uint32_t b = raw & 0xFF;
  return r | (g << 8) | (b << 16);
}

Color Bitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return FromRaw(pixels_[static_cast<size_t>(y) * width_ + x]);
}

void Bitmap::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = ToRaw(c);
}

void Bitmap::Fill(const Rect& r, Color c) {
  const Span xs = Clip(r.l, r.r, width_);
  const Span ys = Clip(r.t, r.b, height_);
  if (xs.empty() || ys.empty()) return;
  // Fill the first row, then copy it down: the library's block copy is
  // much faster than a pixel loop on the large fills (the whole picture).
  const size_t n = static_cast<size_t>(xs.hi - xs.lo);
  uint32_t* first =
      pixels_.data() + static_cast<size_t>(ys.lo) * width_ + xs.lo;
  std::fill(first, first + n, ToRaw(c));
  for (int y = ys.lo + 1; y < ys.hi; ++y) {
    uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_ + xs.lo;
    std::memcpy(row, first, n * sizeof(uint32_t));
  }
}

void Bitmap::Rectangle(const Rect& r, Color pen, Color brush) {
  if (r.r <= r.l || r.b <= r.t) return;
  // Wholly outside the picture: every part would clip to nothing. Dense
  // layouts draw millions of such pieces.
  if (r.r <= 0 || r.b <= 0 || r.l >= width_ || r.t >= height_) return;
  // r > l and b > t here, so r - 1, b - 1, l + 1 and t + 1 cannot overflow.
  Fill({r.l, r.t, r.r, r.t + 1}, pen);          // top row
  Fill({r.l, r.b - 1, r.r, r.b}, pen);          // bottom row
  Fill({r.l, r.t + 1, r.l + 1, r.b - 1}, pen);  // left column
  Fill({r.r - 1, r.t + 1, r.r, r.b - 1}, pen);  // right column
  Fill({r.l + 1, r.t + 1, r.r - 1, r.b - 1}, brush);
}

void Bitmap::Copy(int x, int y, const Bitmap& src, const Rect& src_rect) {
  if (&src == this) {  // overlapping rows: copy from a snapshot
    const Bitmap snapshot = src;
    Copy(x, y, snapshot, src_rect);
    return;
  }
  // Cut the source rectangle to the source picture, moving the destination
  // corner along with it, then cut the result to this picture.
  const Span sx = Clip(src_rect.l, src_rect.r, src.width_);
  const Span sy = Clip(src_rect.t, src_rect.b, src.height_);
  if (sx.empty() || sy.empty()) return;
  const int64_t dx = int64_t{x} + (sx.lo - int64_t{src_rect.l});
  const int64_t dy = int64_t{y} + (sy.lo - int64_t{src_rect.t});
  const Span dxs = Clip(dx, dx + (sx.hi - sx.lo), width_);
  const Span dys = Clip(dy, dy + (sy.hi - sy.lo), height_);
  if (dxs.empty() || dys.empty()) return;
  const int64_t off_x = sx.lo - dx;  // source column = destination + off_x
  const int64_t off_y = sy.lo - dy;
  for (int yy = dys.lo; yy < dys.hi; ++yy) {
    const uint32_t* from = src.pixels_.data() +
                           static_cast<size_t>(yy + off_y) * src.width_ +
                           static_cast<size_t>(dxs.lo + off_x);
    uint32_t* to = pixels_.data() + static_cast<size_t>(yy) * width_;
    std::copy(from, from + (dxs.hi - dxs.lo), to + dxs.lo);
  }
}

}  // namespace mironea
