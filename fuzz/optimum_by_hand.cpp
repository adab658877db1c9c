// The searches of 最適面付 by hand that the checks compare the optimiser
// with: the job's hundredths read from the millimetres, every layout of a
// small job tried, and the best of two blocks.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "optimum_checks.h"
#include "optimum_job.h"

namespace mironea::fuzz {

Job Work(const OptimumProblem& p, Orientations allowed) {
  Job j;
  j.room_across = p.sheet_across - p.left - p.right + 2 * p.bleed_across;
  j.room_down = p.sheet_down - p.gripper - p.tail + 2 * p.bleed_down;
  j.trim_w[kTyped] = p.across;
  j.trim_h[kTyped] = p.down;
  j.trim_w[kTurned] = p.down;
  j.trim_h[kTurned] = p.across;
  for (int o = 0; o < 2; ++o) {
    j.foot_w[o] = j.trim_w[o] + 2 * p.bleed_across;
    j.foot_h[o] = j.trim_h[o] + 2 * p.bleed_down;
    j.fits[o] = j.foot_w[o] > 0 && j.foot_h[o] > 0 &&
                j.foot_w[o] <= j.room_across && j.foot_h[o] <= j.room_down;
    const bool allowed_o =
        allowed == Orientations::kBoth ||
        (allowed == Orientations::kTypedOnly ? o == kTyped : o == kTurned);
    j.usable[o] = j.fits[o] && allowed_o;
    // More than the bound might fit by area: U·V / (w·h) > kMaxPieces.
    if (j.fits[o] && Wide{j.room_across} * j.room_down >=
                         Wide{kMaxPieces + 1} * j.foot_w[o] * j.foot_h[o]) {
      j.too_many = true;
    }
  }
  j.mixing = j.usable[kTyped] && j.usable[kTurned] &&
             (j.foot_w[kTyped] != j.foot_w[kTurned] ||
              j.foot_h[kTyped] != j.foot_h[kTurned]);
  j.left = 2 * Wide{p.left - p.bleed_across};
  j.right = 2 * Wide{p.sheet_across - p.right + p.bleed_across};
  j.top = 2 * Wide{p.tail - p.bleed_down};
  j.bottom = 2 * Wide{p.sheet_down - p.gripper + p.bleed_down};
  return j;
}

namespace {

// The decimal k / 100 read as a double, correctly rounded.
double ReadHundredths(int64_t k) {
  char text[40];
  auto [end, ec] = std::to_chars(text, text + 30, k);
  *end++ = 'e';
  *end++ = '-';
  *end++ = '2';
  double value = 0;
  std::from_chars(text, end, value);
  return value;
}

OptimumBest Sum(const OptimumBest& a, const OptimumBest& b) {
  return {a.pieces + b.pieces, a.blocks + b.blocks};
}

// Every length i·w0 + j·w1 up to room of the usable footprints, ascending,
// 0 first. False when there are more than max.
bool Lengths(int64_t room, int64_t w0, bool use0, int64_t w1, bool use1,
             size_t max, std::vector<int64_t>& out) {
  out.assign(1, 0);
  if (room <= 0) return true;
  const int64_t most0 = use0 ? room / w0 : 0;
  const int64_t most1 = use1 ? room / w1 : 0;
  if (most0 >= static_cast<int64_t>(max) ||
      most1 >= static_cast<int64_t>(max)) {
    return false;
  }
  for (int64_t i = 0; i <= most0; ++i) {
    for (int64_t k = 0; k <= most1; ++k) {
      const int64_t length = (use0 ? i * w0 : 0) + (use1 ? k * w1 : 0);
      if (length > 0 && length <= room) out.push_back(length);
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out.size() <= max;
}

}  // namespace

std::optional<int64_t> HundredthsByHand(double mm) {
  if (!std::isfinite(mm) || std::fabs(mm) > kMaxOptimumFieldMm) {
    return std::nullopt;
  }
  // x · 100 is within one of the answer; the decimals settle it.
  const double x = std::fabs(mm);
  auto k = static_cast<int64_t>(x * 100);
  while (k > 0 && ReadHundredths(k) > x) --k;
  while (ReadHundredths(k + 1) <= x) ++k;
  return std::signbit(mm) ? -k : k;
}

std::optional<OptimumProblem> ProblemByHand(const LayoutInput& in,
                                            bool turned) {
  // As typed, 左右 lies across the sheet and 天地 down it; the switch lays
  // them the other way, and the job takes them as typed.
  double across = in.across;
  double down = in.down;
  if (turned) std::swap(across, down);
  // The product, the bleeds and the margins, in the job's order.
  const std::array<double, 8> mm = {across,        down,       in.bleed_across,
                                    in.bleed_down, in.gripper, in.tail,
                                    in.left,       in.right};
  std::array<int64_t, 8> h{};
  for (size_t k = 0; k < mm.size(); ++k) {
    const std::optional<int64_t> v = HundredthsByHand(mm[k]);
    if (!v) return std::nullopt;
    h[k] = *v;
  }
  return OptimumProblem{.sheet_across = int64_t{in.sheet_long} * 100,
                        .sheet_down = int64_t{in.sheet_short} * 100,
                        .across = h[0],
                        .down = h[1],
                        .bleed_across = h[2],
                        .bleed_down = h[3],
                        .gripper = h[4],
                        .tail = h[5],
                        .left = h[6],
                        .right = h[7]};
}

std::optional<OptimumBest> BruteForceOptimum(const OptimumProblem& p,
                                             Orientations allowed,
                                             size_t max_lengths) {
  const Job j = Work(p, allowed);
  if (j.too_many) return std::nullopt;
  std::vector<int64_t> xs;
  std::vector<int64_t> ys;
  if (!Lengths(j.room_across, j.foot_w[kTyped], j.usable[kTyped],
               j.foot_w[kTurned], j.usable[kTurned], max_lengths, xs) ||
      !Lengths(j.room_down, j.foot_h[kTyped], j.usable[kTyped],
               j.foot_h[kTurned], j.usable[kTurned], max_lengths, ys)) {
    return std::nullopt;
  }
  // best[ix][iy]: the best layout in xs[ix] × ys[iy]. Any layout pushed
  // towards the top-left corner has its cuts, its blocks' edges and its
  // extent on these lengths, so a rectangle is as good as the one of the
  // largest lengths inside it.
  const size_t nx = xs.size();
  const size_t ny = ys.size();
  std::vector<OptimumBest> best(nx * ny);
  const auto at = [&](size_t ix, size_t iy) -> OptimumBest& {
    return best[ix * ny + iy];
  };
  for (size_t ix = 1; ix < nx; ++ix) {
    for (size_t iy = 1; iy < ny; ++iy) {
      // A layout of a smaller rectangle fits in this one.
      OptimumBest b = at(ix - 1, iy);
      if (Better(at(ix, iy - 1), b)) b = at(ix, iy - 1);
      for (int o = 0; o < 2; ++o) {
        if (!j.usable[o]) continue;
        const int64_t n = (xs[ix] / j.foot_w[o]) * (ys[iy] / j.foot_h[o]);
        if (n > 0 && Better({n, 1}, b)) b = {n, 1};
      }
      // Cut across at every length: the rest is the largest length left.
      size_t rest = ix;
      for (size_t k = 1; k < ix; ++k) {
        while (xs[rest] > xs[ix] - xs[k]) --rest;
        const OptimumBest s = Sum(at(k, iy), at(rest, iy));
        if (Better(s, b)) b = s;
      }
      rest = iy;
      for (size_t k = 1; k < iy; ++k) {
        while (ys[rest] > ys[iy] - ys[k]) --rest;
        const OptimumBest s = Sum(at(ix, k), at(ix, rest));
        if (Better(s, b)) b = s;
      }
      at(ix, iy) = b;
    }
  }
  return best.back();
}

std::optional<OptimumBest> BestOfTwoByHand(const OptimumProblem& p,
                                           Orientations allowed,
                                           int64_t max_tries) {
  const Job j = Work(p, allowed);
  if (j.too_many) return std::nullopt;
  OptimumBest best;
  const auto consider = [&best](int64_t pieces, int64_t blocks) {
    if (pieces > 0 && Better({pieces, blocks}, best)) best = {pieces, blocks};
  };
  for (int o = 0; o < 2; ++o) {
    if (j.usable[o]) {
      consider((j.room_across / j.foot_w[o]) * (j.room_down / j.foot_h[o]), 1);
    }
  }
  if (!j.usable[kTyped] || !j.usable[kTurned]) return best;
  // One cut: n0 lines of one orientation and as many of the other as the
  // rest takes, each line as long as the room. Trying every count of the
  // orientation with fewer lines tries every cut.
  const auto share = [&](int64_t room, const int64_t(&w)[2], int64_t line0,
                         int64_t line1) {
    const int64_t most0 = room / w[kTyped];
    const int64_t most1 = room / w[kTurned];
    if (std::min(most0, most1) >= max_tries) return false;
    if (most0 <= most1) {
      for (int64_t n0 = 0; n0 <= most0; ++n0) {
        const int64_t n1 = (room - n0 * w[kTyped]) / w[kTurned];
        consider(n0 * line0 + n1 * line1, (n0 > 0) + (n1 > 0));
      }
    } else {
      for (int64_t n1 = 0; n1 <= most1; ++n1) {
        const int64_t n0 = (room - n1 * w[kTurned]) / w[kTyped];
        consider(n0 * line0 + n1 * line1, (n0 > 0) + (n1 > 0));
      }
    }
    return true;
  };
  // Side by side: columns as high as the room; stacked: rows as wide.
  if (!share(j.room_across, j.foot_w, j.room_down / j.foot_h[kTyped],
             j.room_down / j.foot_h[kTurned]) ||
      !share(j.room_down, j.foot_h, j.room_across / j.foot_w[kTyped],
             j.room_across / j.foot_w[kTurned])) {
    return std::nullopt;
  }
  return best;
}

}  // namespace mironea::fuzz
