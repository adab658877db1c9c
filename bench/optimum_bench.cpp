// Speed of 最適面付: the card's comparison with the optimum of every row, the
// slowest single jobs within the default budget, and the exact search of a
// small label on the largest sheet without a budget.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/comparison.h"
#include "core/comparison_table.h"
#include "core/optimum.h"
#include "core/test_fields.h"

namespace mironea {
namespace {

// A job on ハトロン判 全紙 (1200 × 900) with the start margins, lengths in
// hundredths.
OptimumProblem OnWholeHatoron(int64_t across, int64_t down,
                              int64_t bleed_across, int64_t bleed_down) {
  return {.sheet_across = 120000,
          .sheet_down = 90000,
          .across = across,
          .down = down,
          .bleed_across = bleed_across,
          .bleed_down = bleed_down,
          .gripper = 1500,
          .tail = 100,
          .left = 100,
          .right = 100};
}

void Label(benchmark::State& state, const OptimumLayout& o) {
  state.SetLabel(std::to_string(o.count) + " pieces, " +
                 std::to_string(o.blocks.size()) + " blocks, " +
                 std::to_string(o.steps) + " steps, " +
                 (o.exact() ? "exact" : "two blocks at most"));
}

// The card's comparison as the comparison window computes it: the 260
// layouts with each sheet's optimum (searched once per sheet, with the
// comparison's budget), the run figures from 最適面付数, sorted.
void BM_CardComparisonWithOptimum(benchmark::State& state) {
  const FieldTexts fields = Fields("91", "55");
  const AdjustTable adjust{};
  const RunInput run = ReadRunInput("5000", "3", "");
  int64_t paying = 0;
  int64_t cut_short = 0;
  for (auto _ : state) {
    auto rows = CompareSheets(fields, false, adjust, kComparisonOptimum);
    SetRunFigures(rows, run, true);
    SortRows(rows, DefaultSortOrder(true));
    benchmark::DoNotOptimize(rows.data());
    paying = cut_short = 0;
    for (const ComparisonRow& row : rows) {
      paying += row.optimum_pays();
      cut_short += !row.optimum->exact();
    }
  }
  state.SetLabel("260 layouts with their optimum (" + std::to_string(paying) +
                 " rows pay, " + std::to_string(cut_short) +
                 " cut short), run figures, sorted");
}
BENCHMARK(BM_CardComparisonWithOptimum)->Unit(benchmark::kMillisecond);

// The job nearest the default budget found among 9,000 random products from
// 5 to 64.5 mm in steps of 0.5 with bleeds of 0 to 3 on the largest sheet:
// 33.5 × 32 mm with bleeds 1.5 and 0, whose exact search just fits
// (9,994,681 steps).
void BM_OptimumNearTheBudget(benchmark::State& state) {
  const OptimumProblem p = OnWholeHatoron(3350, 3200, 150, 0);
  OptimumLayout o;
  for (auto _ : state) {
    o = ComputeOptimum(p);
    benchmark::DoNotOptimize(o.count);
  }
  Label(state, o);
}
BENCHMARK(BM_OptimumNearTheBudget)->Unit(benchmark::kMillisecond);

// The slowest of the 609 among 30,000 random jobs (sheets up to 2000 × 1500
// mm, products up to 300 mm with bleeds of -5 to 5 mm that leave a
// footprint, no margins) whose exact search takes from a third of the
// default budget to all of it: 42.12 × 11.12 mm with bleeds -2.19 and 1.95
// on 996.54 × 438.47 mm (9,576,731 steps).
void BM_OptimumSlowestRandomJob(benchmark::State& state) {
  const OptimumProblem p = {.sheet_across = 99654,
                            .sheet_down = 43847,
                            .across = 4212,
                            .down = 1112,
                            .bleed_across = -219,
                            .bleed_down = 195};
  OptimumLayout o;
  for (auto _ : state) {
    o = ComputeOptimum(p);
    benchmark::DoNotOptimize(o.count);
  }
  Label(state, o);
}
BENCHMARK(BM_OptimumSlowestRandomJob)->Unit(benchmark::kMillisecond);

// The 15 × 10 mm label on the largest sheet within the default budget: the
// rasters are listed, found too large, and the best two blocks given.
void BM_OptimumLabelWithinTheBudget(benchmark::State& state) {
  const OptimumProblem p = OnWholeHatoron(1500, 1000, 300, 300);
  OptimumLayout o;
  for (auto _ : state) {
    o = ComputeOptimum(p);
    benchmark::DoNotOptimize(o.count);
  }
  Label(state, o);
}
BENCHMARK(BM_OptimumLabelWithinTheBudget)->Unit(benchmark::kMillisecond);

// The longest enumeration of two blocks: a sheet enlarged to 2^31 mm by a
// damaged settings file and two footprints of about its square root in
// hundredths, with no common divisor, so that every count of one of them is
// tried.
void BM_OptimumTwoBlocksOnAHugeSheet(benchmark::State& state) {
  OptimumProblem p = OnWholeHatoron(460000, 460001, 0, 0);
  p.sheet_across = int64_t{2147483647} * 100;
  p.sheet_down = 470000;
  OptimumLayout o;
  for (auto _ : state) {
    o = ComputeOptimum(p);
    benchmark::DoNotOptimize(o.count);
  }
  Label(state, o);
}
BENCHMARK(BM_OptimumTwoBlocksOnAHugeSheet)->Unit(benchmark::kMillisecond);

// The same label searched exactly, as the comparison window will do in the
// background.
void BM_OptimumLabelExact(benchmark::State& state) {
  const OptimumProblem p = OnWholeHatoron(1500, 1000, 300, 300);
  OptimumLayout o;
  for (auto _ : state) {
    o = ComputeOptimum(p, {.budget = kNoOptimumBudget});
    benchmark::DoNotOptimize(o.count);
  }
  Label(state, o);
}
BENCHMARK(BM_OptimumLabelExact)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mironea
