// The job of 最適面付 in whole units as the fuzz checks work it out by hand,
// shared by the checks of a layout and the searches by hand.
#pragma once

#include <cstdint>

#include "core/optimum.h"

namespace mironea::fuzz {

// Products of lengths and counts, which a broken layout may push past 64
// bits.
__extension__ typedef __int128 Wide;

constexpr int kTyped = static_cast<int>(Orientation::kTyped);
constexpr int kTurned = static_cast<int>(Orientation::kTurned);

// The job in hundredths, and the room on the sheet in units of 0.005 mm.
struct Job {
  int64_t room_across = 0;  // U
  int64_t room_down = 0;    // V
  int64_t trim_w[2] = {0, 0};
  int64_t trim_h[2] = {0, 0};
  int64_t foot_w[2] = {0, 0};
  int64_t foot_h[2] = {0, 0};
  bool fits[2] = {false, false};    // the footprint fits in the room
  bool usable[2] = {false, false};  // it fits and is allowed
  bool too_many = false;
  // Both orientations usable and different: a search is needed.
  bool mixing = false;
  // The room's edges on the sheet in units: the sheet less the margins,
  // plus one bleed on every side.
  Wide left = 0, right = 0, top = 0, bottom = 0;
};

// The job of a problem with the orientations allowed.
Job Work(const OptimumProblem& p, Orientations allowed);

// Whether a holds more pieces than b, or as many in fewer blocks.
inline bool Better(const OptimumBest& a, const OptimumBest& b) {
  return a.pieces != b.pieces ? a.pieces > b.pieces : a.blocks < b.blocks;
}

}  // namespace mironea::fuzz
