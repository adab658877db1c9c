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
#include "core/optimum.h"
#include "diagram/canvas.h"
#include "diagram/optimum_sheet.h"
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

// The same for a layout of blocks: one block as the grid above, and two
// blocks of millions of pieces, 0.7 x 0.4 mm as typed and turned.
TEST(DrawOptimumSheetTest, MillionsOfPiecesDrawOnlyWhatShows) {
  struct Case {
    const char* name;
    double across, down;
    size_t blocks;
  };
  const Case cases[] = {{"one block of 3000 x 3000", 0.4, 0.3, 1},
                        {"two blocks", 0.7, 0.4, 2}};
  for (const Case& c : cases) {
    LayoutInput in;
    in.across = c.across;
    in.down = c.down;
    in.sheet_long = 1200;
    in.sheet_short = 900;
    const OptimumLayout layout = ComputeOptimum(in, false);
    ASSERT_EQ(layout.blocks.size(), c.blocks) << c.name;
    ASSERT_GT(layout.count, 3'000'000) << c.name;

    DrawOptions options;
    options.product_color = kProduct;
    CountingCanvas canvas;
    ClearSheet(canvas);
    g_allocated_bytes = 0;
    g_count_allocations = true;
    DrawOptimumSheet(canvas, in, layout, options);
    g_count_allocations = false;

    // At most one piece per pixel, one gutter text per row of pixels and
    // one mark per column.
    EXPECT_LE(canvas.rectangles, 3 + (680 * 510)) << c.name;
    EXPECT_LE(canvas.texts, 2 + 4 + 510 + 680) << c.name;
    EXPECT_LE(canvas.glyphs, 4 + 2 + 680) << c.name;
    EXPECT_EQ(canvas.brush_color(), kWhite) << c.name;
    EXPECT_LT(g_allocated_bytes.load(), 64 * 1024) << c.name;
    if (layout.blocks.size() == 1) {
      // The grid's drawing, call for call.
      CountingCanvas grid;
      ClearSheet(grid);
      DrawSheet(grid, in, ComputeLayout(in), options);
      EXPECT_EQ(canvas.rectangles, grid.rectangles) << c.name;
      EXPECT_EQ(canvas.pieces, grid.pieces) << c.name;
      EXPECT_EQ(canvas.glyphs, grid.glyphs) << c.name;
      EXPECT_EQ(canvas.texts, grid.texts) << c.name;
    }
  }
}

}  // namespace
}  // namespace mironea
