// Tests of the run summary and its texts.
#include "core/summary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/test_fields.h"

namespace mironea {
namespace {

using testing::ElementsAreArray;

FieldTexts With(FieldTexts f, void (*edit)(FieldTexts&)) {
  edit(f);
  return f;
}

// Tiny pieces: 3636 x 2627 pieces as entered, 10910 x 1576 (beyond the
// piece-count bound) turned, because only the bleed down is set.
FieldTexts Specks() {
  FieldTexts f;
  f.s_yoko = "0.3";
  f.s_tate = "0.1";
  f.d_tate = "0.1";
  f.d_yoko = "0";
  f.k = f.kj = f.left = f.right = "0";
  return f;
}

struct SummaryCase {
  const char* name;
  FieldTexts fields;
  bool turned;
  int ban, sai;
  int32_t adj_long, adj_short;
  // Expected.
  std::vector<std::string> lines;
  double usage;  // percent, when lines show it
  std::string file_name;
};

std::vector<SummaryCase> Cases() {
  return {
      {"card",
       Fields("91", "55"),
       false,
       0,
       0,
       0,
       0,
       {"132面（11列×12行）", "用紙使用率 76.8%", "90°回転: 136面（17列×8行）",
        "最適面付: 142面（そのまま 55 + 90°回転 87）"},
       132.0 * 91 * 55 / (1091 * 788) * 100,
       "四六判全紙_55x91.png"},
      // A turned run offers the unturned layout under its own name.
      {"card turned",
       Fields("91", "55"),
       true,
       0,
       0,
       0,
       0,
       {"136面（17列×8行）", "用紙使用率 79.2%", "回転なし: 132面（11列×12行）",
        "最適面付: 142面（そのまま 55 + 90°回転 87）"},
       136.0 * 91 * 55 / (1091 * 788) * 100,
       "四六判全紙_55x91.png"},
      // The use is measured against the sheet less its reductions.
      {"card on a reduced sheet",
       Fields("91", "55"),
       false,
       0,
       0,
       10,
       10,
       {"132面（11列×12行）", "用紙使用率 78.6%", "90°回転: 119面（17列×7行）",
        "最適面付: 139面（そのまま 57 + 90°回転 82）"},
       132.0 * 91 * 55 / (1081 * 778) * 100,
       "四六判全紙_55x91.png"},
      {"A4 upright on 菊判 全紙",
       Fields("210", "297"),
       false,
       2,
       0,
       0,
       0,
       {"8面（4列×2行）", "用紙使用率 83.5%", "90°回転: 6面（3列×2行）"},
       8.0 * 210 * 297 / (939 * 636) * 100,
       "菊判全紙_297x210.png"},
      {"no fit, turned fits",
       Fields("200", "300"),
       false,
       0,
       4,
       0,
       0,
       {"面付不可", "90°回転: 1面（1列×1行）"},
       0,
       "四六判８切_300x200.png"},
      {"no fit either way",
       Fields("300", "300"),
       false,
       0,
       4,
       0,
       0,
       {"面付不可", "90°回転: 面付不可"},
       0,
       "四六判８切_300x300.png"},
      {"turned refused by the piece-count bound",
       Specks(),
       false,
       0,
       0,
       0,
       0,
       {"9551772面（3636列×2627行）", "用紙使用率 33.3%",
        "90°回転: 面付数が多すぎます（1000万面まで）"},
       9551772.0 * 0.3 * 0.1 / (1091 * 788) * 100,
       "四六判全紙_0.1x0.3.png"},
      // The side margins entered as 1e308: turned, the 天地 of 1e308 lies
      // across and their sum overflows a double.
      {"turned refused by an overflow",
       With(Fields("91", "1e308"), [](FieldTexts& f) { f.left = "1e308"; }),
       false,
       0,
       0,
       0,
       0,
       {"面付不可", "90°回転: 浮動小数点数のオーバーフロー"},
       0,
       "四六判全紙_1E308x91.png"},
      // A damaged reduction leaves no sheet width; negative margins still
      // let a column fit, but there is no area to measure the use against.
      {"sheet without area",
       With(Fields("91", "55"),
            [](FieldTexts& f) { f.left = f.right = "-50"; }),
       false,
       0,
       0,
       1091,
       0,
       {"12面（1列×12行）", "90°回転: 8面（1列×8行）"},
       0,
       "四六判全紙_55x91.png"},
  };
}

TEST(SummaryTest, Cases) {
  for (const SummaryCase& c : Cases()) {
    AdjustTable adjust{};
    adjust[FindSheet(c.ban, c.sai)] = {c.adj_long, c.adj_short};
    const auto run = RunOutput(c.fields, c.turned, c.ban, c.sai, adjust);
    ASSERT_TRUE(run) << c.name;
    const RunSummary& s = run->summary;
    EXPECT_THAT(SummaryLines(s), ElementsAreArray(c.lines)) << c.name;
    EXPECT_EQ(PictureFileName(s), c.file_name) << c.name;
    // The run's own layout is the one the output command draws.
    EXPECT_EQ(s.fits, run->result.fits) << c.name;
    const auto expected = ComputeLayout(run->input);
    EXPECT_EQ(run->result.cols, expected.cols) << c.name;
    EXPECT_EQ(run->result.rows, expected.rows) << c.name;
    EXPECT_EQ(s.usage_percent.has_value(), c.usage != 0) << c.name;
    if (s.usage_percent) {
      EXPECT_NEAR(static_cast<double>(*s.usage_percent), c.usage, 1e-9)
          << c.name;
    }
  }
}

TEST(SummaryTest, TheAlternativeIsTheRunWithTheSwitchFlipped) {
  // Each orientation's alternative is the other orientation's own count.
  const AdjustTable adjust{};
  for (const bool turned : {false, true}) {
    const auto run = RunOutput(Fields("91", "55"), turned, 0, 0, adjust);
    const auto other = RunOutput(Fields("91", "55"), !turned, 0, 0, adjust);
    ASSERT_TRUE(run && other) << turned;
    const Alternative& alt = run->summary.alternative;
    EXPECT_EQ(alt.turned, !turned);
    EXPECT_EQ(alt.outcome, Outcome::kFits);
    EXPECT_EQ(alt.cols, other->summary.cols) << turned;
    EXPECT_EQ(alt.rows, other->summary.rows) << turned;
    EXPECT_EQ(run->input.across, other->input.down) << turned;
  }
}

// One layout tried: the counts as computed, also when nothing fits, and an
// error of the calculation as a refusal with its message.
TEST(SummaryTest, TryLayoutKeepsTheCountsOrTheRefusal) {
  LayoutInput in;
  in.sheet_long = 1200;
  in.sheet_short = 900;
  struct Case {
    const char* name;
    double across, down;
    Outcome outcome;
    int32_t cols, rows;
    std::string refusal;
  } cases[] = {
      {"fits", 100, 100, Outcome::kFits, 12, 9, ""},
      {"too wide", 1300, 100, Outcome::kNoFit, 0, 9, ""},
      {"too many pieces", 0.1, 0.1, Outcome::kRefused, 0, 0,
       ETooManyPieces().what()},
  };
  for (const Case& c : cases) {
    in.across = c.across;
    in.down = c.down;
    const LayoutTry t = TryLayout(in);
    EXPECT_EQ(t.outcome, c.outcome) << c.name;
    EXPECT_EQ(t.cols, c.cols) << c.name;
    EXPECT_EQ(t.rows, c.rows) << c.name;
    EXPECT_EQ(t.refusal, c.refusal) << c.name;
  }
}

TEST(SummaryTest, EarlyStopsLeaveNoSummary) {
  const AdjustTable adjust{};
  struct Stop {
    const char* name;
    FieldTexts fields;
  } stops[] = {
      {"product width 0", Fields("0", "55")},
      {"product height negative", Fields("91", "-1")},
      // The bleed is not even read once the product is not positive.
      {"width 0 and a bad bleed",
       With(Fields("0", "55"), [](FieldTexts& f) { f.d_yoko = "1.2.3"; })},
  };
  for (const Stop& s : stops) {
    EXPECT_FALSE(RunOutput(s.fields, false, 0, 0, adjust)) << s.name;
    EXPECT_FALSE(RunOutput(s.fields, true, 0, 0, adjust)) << s.name;
  }
  // The run's own errors stop it as they stop the output command.
  EXPECT_THROW(RunOutput(With(Fields("91", "55"),
                              [](FieldTexts& f) { f.d_yoko = "1.2.3"; }),
                         false, 0, 0, adjust),
               EConvertError);
  FieldTexts specks = Specks();
  EXPECT_THROW(RunOutput(specks, true, 0, 0, adjust), ETooManyPieces);
}

TEST(SummaryTest, InfoLinesListTheSummaryAndTheInputs) {
  AdjustTable adjust{};
  adjust[FindSheet(0, 0)] = {10, 0};
  const auto run = RunOutput(Fields("91", "55"), false, 0, 0, adjust);
  ASSERT_TRUE(run);
  EXPECT_THAT(InfoLines(run->summary), ElementsAreArray<std::string>({
                                           "132面（11列×12行）",
                                           "用紙使用率 77.6%",
                                           "90°回転: 136面（17列×8行）",
                                           "最適面付: 141面（そのまま 33 + "
                                           "90°回転 108）",
                                           "用紙: 四六判 全紙（1081×788mm）",
                                           "製品: 天地 55mm × 左右 91mm",
                                           "ドブ: 天地 3mm、左右 3mm",
                                           "クワエ: 15mm",
                                           "クワエ尻: 1mm",
                                           "左余白: 1mm",
                                           "右余白: 1mm",
                                       }));

  // Turned, the product is still named as entered, and each bleed keeps its
  // own direction.
  FieldTexts f = Fields("91.5", "55");
  f.d_tate = "2";
  f.d_yoko = "4.5";
  f.k = "12";
  f.kj = "0";
  f.left = "3";
  f.right = "7";
  const auto turned = RunOutput(f, true, 3, 4, AdjustTable{});
  ASSERT_TRUE(turned);
  const auto lines = InfoLines(turned->summary);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_THAT(std::vector<std::string>(lines.begin() + 3, lines.end()),
              ElementsAreArray<std::string>({
                  "用紙: Ａ判 ８切（312×220mm）",
                  "製品: 天地 55mm × 左右 91.5mm（90°回転）",
                  "ドブ: 天地 2mm、左右 4.5mm",
                  "クワエ: 12mm",
                  "クワエ尻: 0mm",
                  "左余白: 3mm",
                  "右余白: 7mm",
              }));
  EXPECT_EQ(PictureFileName(turned->summary), "Ａ判８切_55x91.5.png");

  // Fields not yet left (a row chosen in 用紙比較 runs the output command
  // on them as they stand): the tail and the sides to the hundredth, as the
  // diagram writes them, the gripper as typed.
  FieldTexts unrounded = Fields("91", "55");
  unrounded.k = "15.25";
  unrounded.kj = "1.23456789012345";
  unrounded.left = "0.005";
  unrounded.right = "2.999";
  const auto raw = RunOutput(unrounded, false, 0, 0, AdjustTable{});
  ASSERT_TRUE(raw);
  const auto margins = InfoLines(raw->summary);
  EXPECT_THAT(std::vector<std::string>(margins.end() - 4, margins.end()),
              ElementsAreArray<std::string>({
                  "クワエ: 15.25mm",
                  "クワエ尻: 1.23mm",
                  "左余白: 0.01mm",
                  "右余白: 3mm",
              }));
}

TEST(SummaryTest, JoinLines) {
  EXPECT_EQ(JoinLines({}), "");
  EXPECT_EQ(JoinLines({"a"}), "a");
  EXPECT_EQ(JoinLines({"a", "b", "c"}), "a\nb\nc");
}

}  // namespace
}  // namespace mironea
