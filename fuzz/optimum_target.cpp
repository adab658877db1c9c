// Fuzz target: 最適面付. Bytes become the main window's fields, the rotation
// switch, the sheet and its reductions, and the optimiser's options; every
// layout it returns is checked on the sheet (optimum_checks.cpp).
//
// Input layout: the eight field texts, each ended by '\n', in the order
// s_tate, s_yoko, d_tate, d_yoko, k, kj, left, right (missing ones are
// empty); then, all optional:
//   byte 0   bit 0 the rotation switch; bits 1-2 the orientations (1 typed
//            only, 2 turned only, 0 and 3 both); bits 3-5 the budget:
//            kBudgets below, the optimiser's default when missing; bits 6-7
//            not read (seeds.py sets them to pick the second search)
//   byte 1   the series picker index, signed (default 0)
//   byte 2   the cut picker index, signed (default 0)
//   then up to 1051 bytes laid over the default settings image, from which
//   the reductions are taken.
//
// The search costs up to its budget, which for the default takes a few
// hundred milliseconds under the sanitizers. A budget above kSearchSteps (a
// build setting: the comparison's budget in the libFuzzer build, the
// optimiser's default in the replay) is first tried as kSearchSteps: when
// that search is exact, the larger budget must give the very same layout;
// when it is not, the larger search would be slow, and the layout of
// kSearchSteps is the one checked.
//
// Every layout is also computed with the rotation switch the other way,
// which must change nothing, when its search was cheap or else for one
// input in four by a hash of its bytes.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "checks.h"
#include "core/catalogue.h"
#include "core/comparison.h"
#include "core/comparison_table.h"
#include "core/errors.h"
#include "core/optimum.h"
#include "core/settings.h"
#include "optimum_checks.h"

using namespace mironea;
using mironea::fuzz::Check;
using mironea::fuzz::Fail;

namespace {

// The largest budget searched as asked; see above.
constexpr int64_t kSearchSteps = MIRONEA_FUZZ_SEARCH_STEPS;
static_assert(kSearchSteps > 0);

constexpr std::array<int64_t, 8> kBudgets = {
    kDefaultOptimumBudget,
    0,
    1,
    1'000,
    100'000,
    kComparisonOptimumBudget,
    kNoOptimumBudget,
    std::numeric_limits<int64_t>::max(),
};

constexpr std::array<Orientations, 4> kOrientations = {
    Orientations::kBoth, Orientations::kTypedOnly, Orientations::kTurnedOnly,
    Orientations::kBoth};

// Below this many steps a search is cheap enough to do twice.
constexpr int64_t kCheapSteps = 20'000;

fuzz::OptimumCheckLimits Limits() {
  fuzz::OptimumCheckLimits limits;
  limits.pieces_walked = fuzz::kPieceBudget;
  return limits;
}

// The layout for the options wanted, searched at most kSearchSteps steps;
// *used says with which options it was computed.
OptimumLayout Compute(const LayoutInput& in, bool turned,
                      const OptimumOptions& wanted, OptimumOptions* used) {
  *used = wanted;
  if (wanted.budget != kNoOptimumBudget && wanted.budget <= kSearchSteps) {
    return ComputeOptimum(in, turned, wanted);
  }
  OptimumOptions first = wanted;
  first.budget = kSearchSteps;
  OptimumLayout o = ComputeOptimum(in, turned, first);
  if (!o.exact()) {
    *used = first;
    return o;
  }
  const OptimumLayout again = ComputeOptimum(in, turned, wanted);
  if (const std::string d = fuzz::OptimumDifference(o, again); !d.empty()) {
    Fail("最適面付: a larger budget than an exact search's changes its " + d);
  }
  return again;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const FieldTexts fields = fuzz::ReadFieldTexts(rest);

  const auto byte = [&](size_t i, uint8_t fallback) -> uint8_t {
    return i < rest.size() ? static_cast<uint8_t>(rest[i]) : fallback;
  };
  const uint8_t flags = byte(0, 0);
  const bool turned = flags & 1;
  OptimumOptions options;
  options.orientations = kOrientations[(flags >> 1) & 3];
  options.budget = kBudgets[(flags >> 3) & 7];
  const int ban = static_cast<int8_t>(byte(1, 0));
  const int sai = static_cast<int8_t>(byte(2, 0));
  auto image = EncodeSettings(SettingsRecord{});
  if (rest.size() > 3) {
    const size_t n = std::min(rest.size() - 3, image.size());
    std::copy_n(rest.data() + 3, n, image.begin());
  }
  const AdjustTable adjust = DecodeSettings(image).adjust;

  std::optional<LayoutInput> in;
  try {
    in = ReadLayoutInput(fields, turned, ban, sai, adjust);
  } catch (const Exception&) {
    return 0;  // the fields target checks the reading
  }
  if (!in) return 0;
  const int sheet = FindSheet(ban, sai);
  Check(sheet >= 0, "a layout input for a sheet outside the catalogue");
  Check(in->sheet_long == fuzz::ReducedSide(size_table[sheet].long_mm,
                                            adjust[sheet].adj_long) &&
            in->sheet_short == fuzz::ReducedSide(size_table[sheet].short_mm,
                                                 adjust[sheet].adj_short),
        "the sheet is not the catalogue's less its reductions");

  const std::optional<OptimumProblem> problem =
      fuzz::ProblemByHand(*in, turned);
  const std::optional<OptimumProblem> read = ToOptimumProblem(*in, turned);
  if (read != problem) {
    Fail("最適面付: the job read is " +
         (read ? fuzz::Describe(*read) : std::string("out of range")) +
         ", expected " +
         (problem ? fuzz::Describe(*problem) : std::string("out of range")));
  }

  OptimumOptions used;
  const OptimumLayout o = Compute(*in, turned, options, &used);
  fuzz::CheckOptimum(problem, used, o, Limits());

  // The rotation switch the other way reads the same job and gives the
  // same layout.
  if (o.steps <= kCheapSteps || (fuzz::InputHash(data, size) & 3) == 0) {
    std::optional<LayoutInput> other;
    try {
      other = ReadLayoutInput(fields, !turned, ban, sai, adjust);
    } catch (const Exception& e) {
      Fail(std::string("fields that read with one switch throw with the "
                       "other: ") +
           e.what());
    }
    Check(other.has_value(), "fields that read with one switch not the other");
    Check(fuzz::ProblemByHand(*other, !turned) == problem,
          "the rotation switch changes the job");
    const OptimumLayout flipped = ComputeOptimum(*other, !turned, used);
    if (const std::string d = fuzz::OptimumDifference(o, flipped); !d.empty()) {
      Fail("最適面付: the rotation switch changes the layout's " + d);
    }
  }
  return 0;
}
