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

// Sets n pixels from p on to raw. White (every byte 0xFF) goes through the
// library's memset, the fastest fill there is.
void FillPixels(uint32_t* p, size_t n, uint32_t raw) {
  if ((raw & 0xFF) * 0x01010101u == raw) {
    std::memset(p, static_cast<int>(raw & 0xFF), n * sizeof(uint32_t));
  } else {
    std::fill(p, p + n, raw);
  }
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
  // Fill the first row, then copy it: the library's block copy is much
  // faster than a pixel loop on the large fills.
  const size_t n = static_cast<size_t>(xs.hi - xs.lo);
  uint32_t* first =
      pixels_.data() + static_cast<size_t>(ys.lo) * width_ + xs.lo;
  const uint32_t raw = ToRaw(c);
  if (xs.lo == 0 && xs.hi == width_ && (raw & 0xFF) * 0x01010101u == raw) {
    // Whole white rows one after another (the clear of the picture).
    FillPixels(first, n * static_cast<size_t>(ys.hi - ys.lo), raw);
    return;
  }
  FillPixels(first, n, raw);
  if (xs.lo == 0 && xs.hi == width_) {
    // Whole rows lie one after another: copy what is filled onto what
    // follows, doubling it each time.
    const size_t total = n * static_cast<size_t>(ys.hi - ys.lo);
    for (size_t done = n; done < total;) {
      const size_t k = std::min(done, total - done);
      std::memcpy(first + done, first, k * sizeof(uint32_t));
      done += k;
    }
    return;
  }
  uint32_t* row = first;
  for (int y = ys.lo + 1; y < ys.hi; ++y) {
    row += width_;
    std::memcpy(row, first, n * sizeof(uint32_t));
  }
}

void Bitmap::Rectangle(const Rect& r, Color pen, Color brush) {
  if (r.r <= r.l || r.b <= r.t) return;
  // Wholly outside the picture: every part would clip to nothing.
  if (r.r <= 0 || r.b <= 0 || r.l >= width_ || r.t >= height_) return;
  // r > l and b > t here, so r - 1, b - 1, l + 1 and t + 1 cannot overflow.
  // Row by row, each pixel set once: the top and bottom rows in the pen
  // colour, the rows between as a pen pixel on each side (where that side
  // lies in the picture) around a span of the brush. The first row of each
  // kind is set pixel by pixel, the others are copies of it.
  const Span xs = Clip(r.l, r.r, width_);
  const Span ys = Clip(r.t, r.b, height_);
  const Span inside = Clip(int64_t{r.l} + 1, int64_t{r.r} - 1, width_);
  const size_t n = static_cast<size_t>(xs.hi - xs.lo);
  const uint32_t p = ToRaw(pen);
  const uint32_t b = ToRaw(brush);
  const uint32_t* edge = nullptr;     // a finished top or bottom row
  const uint32_t* between = nullptr;  // a finished row between them
  uint32_t* row = pixels_.data() + static_cast<size_t>(ys.lo) * width_;
  for (int y = ys.lo; y < ys.hi; ++y, row += width_) {
    if (y == r.t || y == r.b - 1) {
      if (edge != nullptr) {
        std::memcpy(row + xs.lo, edge + xs.lo, n * sizeof(uint32_t));
      } else {
        std::fill(row + xs.lo, row + xs.hi, p);
        edge = row;
      }
    } else if (between != nullptr) {
      std::memcpy(row + xs.lo, between + xs.lo, n * sizeof(uint32_t));
    } else {
      if (r.l >= 0) row[r.l] = p;
      if (!inside.empty()) std::fill(row + inside.lo, row + inside.hi, b);
      if (r.r <= width_) row[r.r - 1] = p;
      between = row;
    }
  }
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
