// The allocation test of the diagram's drawing: a binary of its own, since
// it replaces the global operator new to count what a drawing allocates,
// and the other diagram tests run with the normal allocator.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>

#include "core/color.h"
#include "core/layout.h"
#include "diagram/canvas.h"
#include "diagram/sheet.h"

// Counts the bytes allocated while a drawing runs, to show that drawing
// does not keep the pieces. GCC takes the free() in the replaced delete for
// a mismatch once it inlines both; the pair is malloc/free throughout.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<bool> g_count_allocations{false};
std::atomic<int64_t> g_allocated_bytes{0};
}  // namespace

void* operator new(size_t size) {
  if (g_count_allocations.load(std::memory_order_relaxed)) {
    g_allocated_bytes.fetch_add(static_cast<int64_t>(size),
                                std::memory_order_relaxed);
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace mironea {
namespace {

constexpr Color kProduct = 0x00A0D0F0;  // a fill that is not white

// Counts primitives and keeps nothing.
class CountingCanvas : public Canvas {
 public:
  int Width() const override { return 680; }
  int Height() const override { return 510; }
  void FillRect(const Rect&) override { ++fills; }
  void Rectangle(const Rect& r) override {
    ++rectangles;
    if (brush_color() == kProduct) ++pieces;
    last = r;
  }
  void CopyGlyph(const Rect&, const Bitmap&, const Rect&) override { ++glyphs; }
  void TextOut(int, int, std::string_view) override { ++texts; }

  int64_t fills = 0, rectangles = 0, pieces = 0, glyphs = 0, texts = 0;
  Rect last;
};

TEST(DrawSheetTest, NineMillionPiecesDrawOnlyWhatShows) {
  // 0.4 x 0.3 mm on ハトロン判 全紙 (1200 x 900) with no bleed or margins:
  // sheet at (40, 30). Every piece is less than a pixel wide, so its
  // rectangle covers no pixel, and the gutters fall many times on one spot.
  LayoutInput in;
  in.across = 0.4;
  in.down = 0.3;
  in.sheet_long = 1200;
  in.sheet_short = 900;
  const LayoutResult res = ComputeLayout(in);
  ASSERT_EQ(res.cols, 3000);
  ASSERT_EQ(res.rows, 3000);

  DrawOptions options;  // every annotation
  options.product_color = kProduct;
  CountingCanvas canvas;
  ClearSheet(canvas);
  g_allocated_bytes = 0;
  g_count_allocations = true;
  DrawSheet(canvas, in, res, options);
  g_count_allocations = false;

  EXPECT_EQ(canvas.pieces, 0);
  EXPECT_EQ(canvas.rectangles, 1 + 2);
  // Row gutters at trunc(0.3 i) mm: 0..899, halved to 450 rows of the
  // picture; column gutters at trunc(0.4 i): 0..1199, halved to 600.
  EXPECT_EQ(canvas.glyphs, 4 + 2 + 600);
  EXPECT_EQ(canvas.texts, 2 + 4 + 450 + 600);
  EXPECT_EQ(canvas.brush_color(), kWhite);
  // Far less than one byte per piece.
  EXPECT_LT(g_allocated_bytes.load(), 64 * 1024);
}

}  // namespace
}  // namespace mironea
