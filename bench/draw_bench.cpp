// Speed of drawing a layout into the diagram with the raster canvas.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QtGlobal>
#include <memory>

#include "core/layout.h"
#include "diagram/sheet.h"
#include "platform/raster_canvas.h"

namespace mironea {
namespace {

// Text needs a running QGuiApplication; one is made on first use,
// headless unless the caller chose a platform.
void EnsureGuiApplication() {
  static std::unique_ptr<QGuiApplication> app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "mironea_bench";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
  }();
}

void DrawLayout(benchmark::State& state, const LayoutInput& in) {
  EnsureGuiApplication();
  const LayoutResult res = ComputeLayout(in);
  RasterCanvas canvas;
  const DrawOptions all;  // every annotation, white pieces
  for (auto _ : state) {
    ClearSheet(canvas);
    DrawSheet(canvas, in, res, all);
    benchmark::DoNotOptimize(canvas.bitmap().data());
  }
  state.counters["pieces"] = static_cast<double>(res.pieces.size());
}

// The card 91 x 55 on 四六判 全紙: 132 pieces and 27 texts.
void BM_DrawCard(benchmark::State& state) {
  DrawLayout(state, LayoutInput{91, 55, 3, 3, 15, 1, 1, 1, 1091, 788});
}
BENCHMARK(BM_DrawCard)->Unit(benchmark::kMicrosecond);

// 0.4 x 0.3 mm on ハトロン判 全紙 (1200 x 900) with no bleed or margins:
// 3,000 x 3,000 pieces and about 6,000 gutter texts.
void BM_DrawNineMillionPieces(benchmark::State& state) {
  DrawLayout(state, LayoutInput{0.4, 0.3, 0, 0, 0, 0, 0, 0, 1200, 900});
}
BENCHMARK(BM_DrawNineMillionPieces)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mironea
