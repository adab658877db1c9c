// Speed of the layout calculation and of walking its pieces.
#include <benchmark/benchmark.h>

#include "core/errors.h"
#include "core/layout.h"

namespace mironea {
namespace {

void WalkPieces(const LayoutResult& r) {
  int64_t sum = 0;
  for (const Piece p : r.pieces) sum += p.x_mm + p.y_mm;
  benchmark::DoNotOptimize(sum);
}

void BM_CardLayoutAndPieces(benchmark::State& state) {
  const LayoutInput in{91, 55, 3, 3, 15, 1, 1, 1, 1091, 788};
  for (auto _ : state) {
    const LayoutResult r = ComputeLayout(in);
    WalkPieces(r);
  }
}
BENCHMARK(BM_CardLayoutAndPieces);

// 12,000 x 9,000 pieces: refused as soon as the count passes the bound.
void BM_TooManyPiecesRefused(benchmark::State& state) {
  const LayoutInput in{0.1, 0.1, 0, 0, 0, 0, 0, 0, 1200, 900};
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(ComputeLayout(in));
    } catch (const ETooManyPieces&) {
    }
  }
  state.SetLabel("108,000,000 pieces");
}
BENCHMARK(BM_TooManyPiecesRefused)->Unit(benchmark::kMicrosecond);

// 3,000 x 3,000 pieces, just under the bound.
void BM_NineMillionPieces(benchmark::State& state) {
  const LayoutInput in{0.4, 0.3, 0, 0, 0, 0, 0, 0, 1200, 900};
  for (auto _ : state) {
    const LayoutResult r = ComputeLayout(in);
    WalkPieces(r);
  }
}
BENCHMARK(BM_NineMillionPieces)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mironea
