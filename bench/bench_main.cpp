// The benchmarks' main: repeated, interleaved runs, and each figure's ratio
// to its floor printed after the usual table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A figure and what it is compared with: the floor benchmark it should
// approach, or a budget in milliseconds when there is none; a ratio goal
// says how many times its floor the figure may take. The windows' figures
// are wall-clock times (their work spans threads), the rest CPU times.
struct Comparison {
  const char* name;
  const char* floor;  // benchmark name, or nullptr
  double goal;        // highest acceptable ratio, or budget in ms
  bool ratio_goal = false;
  bool wall = false;
};

const Comparison kComparisons[] = {
    {"BM_DrawCard", "BM_DrawCardFloor", 1.0, true},
    {"BM_AnswerCard", nullptr, 20.0},
    {"BM_AnswerDenseRows", "BM_AnswerCard", 20.0},
    {"BM_AnswerDenseColumns", "BM_AnswerCard", 20.0},
    {"BM_AnswerSevenMillionPieces", "BM_AnswerCard", 20.0},
    {"BM_AnswerPiecesOfAPixel", "BM_AnswerCard", 20.0},
    {"BM_CardComparison", nullptr, 2.0},
    {"BM_CardComparisonWithOptimum", nullptr, 5.0},
    {"BM_OptimumNearTheBudget", nullptr, 20.0},
    {"BM_OptimumSlowestRandomJob", nullptr, 20.0},
    {"BM_OptimumLabelWithinTheBudget", nullptr, 20.0},
    {"BM_OptimumTwoBlocksOnAHugeSheet", nullptr, 20.0},
    {"BM_OpenComparison/Card", "BM_OpenComparisonFloor/Card", 2.0, true, true},
    {"BM_OpenComparison/Label", "BM_OpenComparisonFloor/Label", 3.0, true,
     true},
    {"BM_KeyInMainWindow/Card", "BM_KeyInMainWindowFloor/Card", 2.0, true,
     true},
    {"BM_KeyInMainWindow/Label", "BM_KeyInMainWindowFloor/Label", 3.0, true,
     true},
    {"BM_EveryRowExact/Label", nullptr, 200.0, false, true},
};

// The console table as usual; keeps each benchmark's median (or its only
// run) CPU time in seconds and its peak memory counter.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median =
          run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single =
          run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!median && !single) continue;
      Figure& f = figures_[run.run_name.function_name];
      const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
      f.seconds = run.GetAdjustedCPUTime() / unit;
      f.wall_seconds = run.GetAdjustedRealTime() / unit;
      const auto peak = run.counters.find("peak_MiB");
      if (peak != run.counters.end()) f.peak_mib = peak->second.value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf(
        "\nRatios (medians of the same run; CPU time, wall time "
        "for the windows):\n");
    for (const Comparison& c : kComparisons) {
      const auto it = figures_.find(c.name);
      if (it == figures_.end()) continue;
      const Figure& f = it->second;
      std::printf("  %-32s %10.3f ms", c.name, f.time(c.wall) * 1e3);
      if (f.peak_mib > 0) std::printf("  peak %6.1f MiB", f.peak_mib);
      if (c.floor != nullptr) {
        const auto floor = figures_.find(c.floor);
        if (floor != figures_.end() && floor->second.time(c.wall) > 0) {
          std::printf("  %6.2f x %s (%.3f ms)",
                      f.time(c.wall) / floor->second.time(c.wall), c.floor,
                      floor->second.time(c.wall) * 1e3);
        }
      }
      if (c.ratio_goal) {
        std::printf("  goal <= %.2f x\n", c.goal);
      } else {
        std::printf("  goal <= %.0f ms\n", c.goal);
      }
    }
  }

 private:
  struct Figure {
    double seconds = 0;
    double wall_seconds = 0;
    double peak_mib = 0;
    double time(bool wall) const { return wall ? wall_seconds : seconds; }
  };
  std::map<std::string, Figure> figures_;
};

}  // namespace

int main(int argc, char** argv) {
  // Unless told otherwise: five repetitions of each benchmark, interleaved
  // in random order so that a busy moment of the machine does not fall on
  // one benchmark only, and only the aggregates shown.
  std::vector<char*> args(argv, argv + argc);
  bool repetitions_given = false;
  for (int i = 1; i < argc; ++i) {
    repetitions_given |=
        std::strncmp(argv[i], "--benchmark_repetitions",
                     std::strlen("--benchmark_repetitions")) == 0;
  }
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  if (!repetitions_given) {
    args.insert(args.begin() + 1, {repetitions, interleave, aggregates});
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
