// The plates and passes of a job's sides, set by set.
#include "core/sides.h"

#include <algorithm>

namespace mironea {

namespace {

// The plates of the i-th set of a side of n colours, c at a time.
int32_t SetPlates(int32_t n, int32_t i, int32_t c) {
  return std::clamp(n - i * c, int32_t{0}, c);
}

int32_t CeilDiv(int32_t a, int32_t b) { return (a + b - 1) / b; }

}  // namespace

Printing ComputePrinting(SideColours colours, PrintMethod method,
                         int32_t press_colours) {
  const int32_t c = std::max(press_colours, int32_t{1});
  const int32_t front = std::clamp(colours.front, int32_t{0}, kMostSideColours);
  const int32_t back = std::clamp(colours.back, int32_t{0}, kMostSideColours);
  const int32_t most = std::max(front, back);
  Printing p;
  // Sets of one side (or of the larger side, turned) printed `passes` times.
  auto side = [&](int32_t n, int32_t passes) {
    for (int32_t i = 0; i < CeilDiv(n, c); ++i) {
      p.sets.push_back({SetPlates(n, i, c), passes});
    }
  };
  if (back == 0) {
    side(front, 1);
  } else {
    switch (method) {
      case PrintMethod::kSheetwise:
        side(front, 1);
        side(back, 1);
        break;
      case PrintMethod::kTurn:
      case PrintMethod::kTumble:
        side(most, 2);
        break;
      case PrintMethod::kPerfector:
        // Each pass prints up to c colours on the front and on the back.
        for (int32_t i = 0; i < CeilDiv(most, c); ++i) {
          p.sets.push_back({SetPlates(front, i, c) + SetPlates(back, i, c), 1});
        }
        break;
    }
  }
  for (const PlateSet& s : p.sets) {
    p.plates += s.plates;
    p.passes += s.passes;
  }
  return p;
}

bool MethodApplies(PrintMethod method, SideColours colours, int64_t count,
                   bool perfector) {
  if (!colours.two_sided()) return true;
  switch (method) {
    case PrintMethod::kSheetwise:
      return true;
    case PrintMethod::kTurn:
    case PrintMethod::kTumble:
      return count > 0 && count % 2 == 0;
    case PrintMethod::kPerfector:
      return perfector;
  }
  return false;
}

std::string_view MethodKey(PrintMethod method) {
  switch (method) {
    case PrintMethod::kSheetwise:
      return "sheetwise";
    case PrintMethod::kTurn:
      return "turn";
    case PrintMethod::kTumble:
      return "tumble";
    case PrintMethod::kPerfector:
      return "perfector";
  }
  return "";
}

std::string_view MethodName(PrintMethod method, SideColours colours) {
  if (!colours.two_sided()) return "片面";
  switch (method) {
    case PrintMethod::kSheetwise:
      return "表裏別版";
    case PrintMethod::kTurn:
      return "打ち返し";
    case PrintMethod::kTumble:
      return "くわえ替え";
    case PrintMethod::kPerfector:
      return "両面機";
  }
  return "";
}

std::string ColoursText(SideColours colours) {
  return std::to_string(colours.front) + "/" + std::to_string(colours.back);
}

std::string SidesText(SideColours colours, PrintMethod method) {
  if (colours.front + colours.back <= 0) return "";
  return "色数 " + ColoursText(colours) + "・" +
         std::string(MethodName(method, colours));
}

}  // namespace mironea
