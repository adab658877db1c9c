// The summary of one run of the output command: the piece count, the
// sheet's use and the layout with the product turned the other way, and
// the texts made from it for the diagram's tooltip, the clipboard and the
// name of a saved picture.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/layout.h"
#include "core/optimum.h"
#include "core/settings.h"

namespace mironea {

// What became of one layout: pieces fit, none fits, or the calculation was
// refused with an error (such as the piece-count bound).
enum class Outcome { kFits, kNoFit, kRefused };

// One layout as the summary's alternative and the sheet comparison offer
// it.
struct LayoutTry {
  Outcome outcome = Outcome::kNoFit;
  int32_t cols = 0;  // as counted, also when nothing fits; 0 when refused
  int32_t rows = 0;
  std::string refusal;  // the error's message when it was refused
};

// Computes the layout of an input; an error of the calculation becomes a
// refusal with its message instead of propagating.
LayoutTry TryLayout(const LayoutInput& in);

// The same fields read again with the rotation switch flipped.
struct Alternative {
  bool turned = false;  // the switch as the alternative reads it
  Outcome outcome = Outcome::kNoFit;
  int32_t cols = 0;  // only when it fits
  int32_t rows = 0;
  std::string refusal;  // the error's message when it was refused
};

struct RunSummary {
  int ban = 0;  // the sheet pickers' positions
  int sai = 0;
  bool turned = false;  // the rotation switch of the run
  LayoutInput input;    // what the run read
  bool fits = false;
  int32_t cols = 0;
  int32_t rows = 0;
  // Pieces x product area / effective sheet area x 100; only when something
  // fits on a sheet whose sides are both positive.
  std::optional<Extended> usage_percent;
  Alternative alternative;
  // The sheet's 最適面付 with the default budget; shown only when it holds
  // more pieces than both single grids.
  std::shared_ptr<const OptimumLayout> optimum;

  int64_t count() const { return int64_t{cols} * rows; }
};

// The share of the effective sheet the pieces cover, in percent: pieces x
// product area / sheet area x 100. Nothing for a sheet with a side not
// greater than 0.
std::optional<Extended> UsagePercent(const LayoutInput& in, int64_t count);

// A percentage as the tooltip writes it, with one decimal: "76.8%".
std::string PercentText(Extended percent);

// One run of the output command short of the drawing.
struct OutputRun {
  LayoutInput input;
  LayoutResult result;
  RunSummary summary;
};

// Reads the fields and computes the layout as the output command does, then
// reads and computes them again with the rotation switch flipped. Returns
// nothing when the reading stops early (a product side not greater than 0).
// Errors of the run's own reading and layout propagate; an error of the
// flipped layout (such as the piece-count bound) becomes the alternative's
// refusal.
// The sheet's 最適面付 is computed with the options given, or not at all
// without them.
std::optional<OutputRun> RunOutput(
    const FieldTexts& fields, bool turned, int ban, int sai,
    const AdjustTable& adjust,
    const std::optional<OptimumOptions>& optimum = OptimumOptions{});

// The summary one item per line: "132面（11列×12行）", "用紙使用率 76.8%" and
// "90°回転: 136面（17列×8行）"; after a no-fit "面付不可" and the alternative.
// Then, when the optimum mixing both orientations beats both single grids,
// "最適面付: 142面（そのまま 55 + 90°回転 87）".
std::vector<std::string> SummaryLines(const RunSummary& s);

// The summary followed by the sheet, the product size, the bleeds and the
// four margins (the tail and the sides to the hundredth, as the diagram
// writes them), one item per line, for pasting into a quote.
std::vector<std::string> InfoLines(const RunSummary& s);

// A file name for the picture from the sheet and the product as entered,
// 天地 by 左右 as the fields and the copied text give it:
// "四六判全紙_55x91.png".
std::string PictureFileName(const RunSummary& s);

// Lines joined by "\n", without a final line break.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace mironea
