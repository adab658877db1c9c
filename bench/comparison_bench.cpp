// Speed of the sheet comparison: every sheet both ways, the run figures and
// the table's order, as the comparison window computes them.
#include <benchmark/benchmark.h>

#include "core/comparison.h"
#include "core/comparison_table.h"
#include "core/test_fields.h"

namespace mironea {
namespace {

// The card (91 x 55, the start values of the other fields) on the 260
// layouts, the figures of a run of 5000 with 3 % spares, sorted by whole
// sheets; the grids alone, without 最適面付 (see BM_CardComparisonWithOptimum).
void BM_CardComparison(benchmark::State& state) {
  const FieldTexts fields = Fields("91", "55");
  const AdjustTable adjust{};
  const RunInput run = ReadRunInput("5000", "3", "");
  for (auto _ : state) {
    auto rows = CompareSheets(fields, false, adjust, std::nullopt);
    SetRunFigures(rows, run);
    SortRows(rows, DefaultSortOrder(true));
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetLabel("260 layouts, run figures, sorted");
}
BENCHMARK(BM_CardComparison)->Unit(benchmark::kMicrosecond);

// A new 部数 only: the figures and the order again, on layouts kept.
void BM_CardRunFiguresOnly(benchmark::State& state) {
  auto rows = CompareSheets(Fields("91", "55"), false, AdjustTable{});
  const RunInput run = ReadRunInput("5000", "3", "");
  for (auto _ : state) {
    SetRunFigures(rows, run);
    SortRows(rows, DefaultSortOrder(true));
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_CardRunFiguresOnly)->Unit(benchmark::kMicrosecond);

// The card's table as tab-separated text for the clipboard.
void BM_CardTableText(benchmark::State& state) {
  auto rows = CompareSheets(Fields("91", "55"), false, AdjustTable{});
  SetRunFigures(rows, ReadRunInput("5000", "3", ""));
  for (auto _ : state) {
    benchmark::DoNotOptimize(TabSeparatedText(rows));
  }
}
BENCHMARK(BM_CardTableText)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mironea
