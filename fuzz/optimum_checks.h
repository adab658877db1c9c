// What every layout of 最適面付 must satisfy, worked out here from the job
// alone: the job's hundredths, the room, the single grids, every piece on
// the sheet, the cuts, the counts and the search's status, and the counts
// of small rooms against a search of every guillotine layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/layout.h"
#include "core/optimum.h"

namespace mironea::fuzz {

// A value in mm cut toward zero to whole hundredths of the shortest
// decimal that reads back as it: the largest k whose decimal k / 100 reads
// as a double not above |mm|. Nothing when mm is not finite or beyond
// kMaxOptimumFieldMm.
std::optional<int64_t> HundredthsByHand(double mm);

// The job of what ReadLayoutInput read with the rotation switch turned, the
// product put back as typed. Nothing when a value is out of range.
std::optional<OptimumProblem> ProblemByHand(const LayoutInput& in, bool turned);

// A layout's worth: the most pieces, then the fewest blocks.
struct OptimumBest {
  int64_t pieces = 0;
  int64_t blocks = 0;
  bool operator==(const OptimumBest&) const = default;
};

// The best guillotine layout of blocks of the usable orientations (those
// allowed whose footprint fits in the room), found by trying every cut at
// every length the footprints add up to. Nothing when either direction has
// more than max_lengths such lengths.
std::optional<OptimumBest> BruteForceOptimum(const OptimumProblem& p,
                                             Orientations allowed,
                                             size_t max_lengths);

// The best layout of at most two blocks: one grid, or the room cut once
// into a grid on either side. Nothing when that takes trying more than
// max_tries ways of sharing out one direction.
std::optional<OptimumBest> BestOfTwoByHand(const OptimumProblem& p,
                                           Orientations allowed,
                                           int64_t max_tries);

// Whether the rectangles can be parted by straight cuts from edge to edge
// down to single ones.
bool GuillotineCuttable(const std::vector<OptimumRect>& rects);

// How much of the layout the checks go through.
struct OptimumCheckLimits {
  // Pieces walked one by one (ForEachPiece and Piece); 0 walks them all.
  // Beyond it, the corner and middle pieces of every block.
  int64_t pieces_walked = 0;
  // Pieces compared pair by pair for overlaps (blocks are always).
  int64_t pieces_paired = 256;
  // Lengths per direction of the rooms also searched in full.
  size_t brute_force_lengths = 40;
  // Ways of sharing out one direction tried for the best of two blocks.
  int64_t two_block_tries = 100'000;
};

// The first rule the layout computed for the job (nothing when out of
// range) with these options breaks, or "" when it breaks none.
std::string OptimumFault(const std::optional<OptimumProblem>& p,
                         const OptimumOptions& options, const OptimumLayout& o,
                         const OptimumCheckLimits& limits);

// Fails with the rule broken, if any.
void CheckOptimum(const std::optional<OptimumProblem>& p,
                  const OptimumOptions& options, const OptimumLayout& o,
                  const OptimumCheckLimits& limits);

// The first field in which two layouts differ, or "" when none does.
std::string OptimumDifference(const OptimumLayout& a, const OptimumLayout& b);

// The job in one line, for a failure's message.
std::string Describe(const OptimumProblem& p);

}  // namespace mironea::fuzz
