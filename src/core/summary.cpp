// The run summary of the output command and the texts made from it.
#include "core/summary.h"

#include <iomanip>
#include <locale>
#include <sstream>
#include <utility>

#include "core/catalogue.h"
#include "core/errors.h"

namespace mironea {

namespace {

Alternative Flipped(const FieldTexts& fields, bool turned, int ban, int sai,
                    const AdjustTable& adjust) {
  Alternative alt;
  alt.turned = !turned;
  // The reading succeeded with the switch the other way, and flipping only
  // swaps the two product sides, so this reading succeeds as well.
  const auto in = ReadLayoutInput(fields, alt.turned, ban, sai, adjust);
  if (!in) return alt;
  LayoutTry t = TryLayout(*in);
  alt.outcome = t.outcome;
  if (t.outcome == Outcome::kFits) {
    alt.cols = t.cols;
    alt.rows = t.rows;
  }
  alt.refusal = std::move(t.refusal);
  return alt;
}

std::string CountText(int32_t cols, int32_t rows) {
  return std::to_string(int64_t{cols} * rows) + "面（" + std::to_string(cols) +
         "列×" + std::to_string(rows) + "行）";
}

// One decimal, with the point whatever the process's locale.
std::string OneDecimal(Extended v) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(1) << v;
  return out.str();
}

std::string Mm(double v) { return FloatToStr(v) + "mm"; }

}  // namespace

LayoutTry TryLayout(const LayoutInput& in) {
  LayoutTry t;
  try {
    const LayoutResult r = ComputeLayout(in);
    t.cols = r.cols;
    t.rows = r.rows;
    t.outcome = r.fits ? Outcome::kFits : Outcome::kNoFit;
  } catch (const Exception& e) {
    t.outcome = Outcome::kRefused;
    t.refusal = e.what();
  }
  return t;
}

std::optional<Extended> UsagePercent(const LayoutInput& in, int64_t count) {
  if (in.sheet_long <= 0 || in.sheet_short <= 0) return std::nullopt;
  const Extended covered = static_cast<Extended>(count) *
                           (static_cast<Extended>(in.across) * in.down);
  const Extended sheet = static_cast<Extended>(in.sheet_long) * in.sheet_short;
  return covered / sheet * 100;
}

std::string PercentText(Extended percent) { return OneDecimal(percent) + "%"; }

std::optional<OutputRun> RunOutput(
    const FieldTexts& fields, bool turned, int ban, int sai,
    const AdjustTable& adjust, const std::optional<OptimumOptions>& optimum) {
  const auto in = ReadLayoutInput(fields, turned, ban, sai, adjust);
  if (!in) return std::nullopt;
  OutputRun run{*in, ComputeLayout(*in), {}};
  RunSummary& s = run.summary;
  s.ban = ban;
  s.sai = sai;
  s.turned = turned;
  s.input = *in;
  s.fits = run.result.fits;
  if (s.fits) {
    s.cols = run.result.cols;
    s.rows = run.result.rows;
    s.usage_percent = UsagePercent(*in, s.count());
  }
  s.alternative = Flipped(fields, turned, ban, sai, adjust);
  if (optimum) {
    s.optimum = std::make_shared<const OptimumLayout>(
        ComputeOptimum(*in, turned, *optimum));
  }
  return run;
}

std::vector<std::string> SummaryLines(const RunSummary& s) {
  std::vector<std::string> lines;
  if (s.fits) {
    lines.push_back(CountText(s.cols, s.rows));
    if (s.usage_percent) {
      lines.push_back("用紙使用率 " + PercentText(*s.usage_percent));
    }
  } else {
    lines.push_back("面付不可");
  }
  const Alternative& alt = s.alternative;
  // Named after the switch as the alternative has it, so that a run made
  // turned offers the unturned layout under its own name.
  std::string line = alt.turned ? "90°回転: " : "回転なし: ";
  switch (alt.outcome) {
    case Outcome::kFits:
      line += CountText(alt.cols, alt.rows);
      break;
    case Outcome::kNoFit:
      line += "面付不可";
      break;
    case Outcome::kRefused:
      line += alt.refusal;
      break;
  }
  lines.push_back(line);
  if (s.optimum && s.optimum->pays()) {
    lines.push_back(OptimumSummaryLine(*s.optimum));
  }
  return lines;
}

std::vector<std::string> InfoLines(const RunSummary& s) {
  std::vector<std::string> lines = SummaryLines(s);
  const LayoutInput& in = s.input;
  const int sheet = FindSheet(s.ban, s.sai);
  std::string name;
  if (sheet >= 0) {
    name = std::string(ban_names[s.ban]) + " " + std::string(sai_names[s.sai]);
  }
  lines.push_back("用紙: " + name + "（" + std::to_string(in.sheet_long) + "×" +
                  std::to_string(in.sheet_short) + "mm）");
  // The product as entered: a turned run read 天地 across.
  const double tate = s.turned ? in.across : in.down;
  const double yoko = s.turned ? in.down : in.across;
  lines.push_back("製品: 天地 " + Mm(tate) + " × 左右 " + Mm(yoko) +
                  (s.turned ? "（90°回転）" : ""));
  lines.push_back("ドブ: 天地 " + Mm(in.bleed_down) + "、左右 " +
                  Mm(in.bleed_across));
  // As the diagram writes them: the gripper as typed, the tail and the
  // sides to the hundredth.
  lines.push_back("クワエ: " + Mm(in.gripper));
  lines.push_back("クワエ尻: " + HundredthsToStr(in.tail) + "mm");
  lines.push_back("左余白: " + HundredthsToStr(in.left) + "mm");
  lines.push_back("右余白: " + HundredthsToStr(in.right) + "mm");
  return lines;
}

std::string PictureFileName(const RunSummary& s) {
  std::string name;
  if (FindSheet(s.ban, s.sai) >= 0) {
    name = std::string(ban_names[s.ban]) + std::string(sai_names[s.sai]);
  }
  // 天地 by 左右 as entered, the order of the fields and of the copied
  // text; a turned run read 天地 across.
  const LayoutInput& in = s.input;
  const double tate = s.turned ? in.across : in.down;
  const double yoko = s.turned ? in.down : in.across;
  return name + "_" + FloatToStr(tate) + "x" + FloatToStr(yoko) + ".png";
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    text += lines[i];
  }
  return text;
}

}  // namespace mironea
