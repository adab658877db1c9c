// Tests of the job sheet as data: its job lines, its three groups of
// figures, the layout it draws and its scale.
#include "core/job_sheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/test_fields.h"

namespace mironea {
namespace {

using testing::ElementsAre;

JobSheetRequest Card() {
  JobSheetRequest r;
  r.layout.fields = Fields("91", "55");
  r.run.copies = "5000";
  r.run.spare_percent = "3";
  r.job.date = "2026-12-19";
  return r;
}

// The request with its row as 用紙比較 computes it, the exact optimum
// included.
JobSheetRequest WithRow(JobSheetRequest r) {
  if (const auto row = CompareRequested(r.layout, r.grain, r.run, r.use_optimum,
                                        {.budget = kNoOptimumBudget})) {
    r.row = *row;
  }
  return r;
}

// The page of the request's row; nothing when its fields do not read.
std::optional<JobSheet> Build(const JobSheetRequest& r) {
  const auto row = CompareRequested(r.layout, r.grain, r.run, r.use_optimum,
                                    {.budget = kNoOptimumBudget});
  if (!row) return std::nullopt;
  JobSheetRequest with_row = r;
  with_row.row = *row;
  return BuildJobSheet(with_row);
}

// The items of a group by title.
std::vector<JobSheetItem> Group(const JobSheet& s, const std::string& title) {
  for (const JobSheetGroup& g : s.groups) {
    if (g.title == title) return g.items;
  }
  ADD_FAILURE() << "no group " << title;
  return {};
}

std::string Value(const JobSheet& s, const std::string& title,
                  const std::string& name) {
  for (const JobSheetItem& i : Group(s, title)) {
    if (i.name == name) return i.value;
  }
  return "(none)";
}

TEST(JobSheetTest, Cases) {
  struct Case {
    const char* name;
    JobSheetRequest request;
    bool fits, mixed;
    int scale;
    std::vector<std::pair<std::string, std::string>> layout;  // 面付・通し
  };
  JobSheetRequest grid = Card();
  grid.use_optimum = false;
  JobSheetRequest none = Card();
  none.layout.fields = Fields("2000", "55");
  JobSheetRequest tall = Card();
  tall.layout.ban = 0;
  tall.layout.sai = 5;  // 長３切 1091 x 262
  tall.use_optimum = false;
  // The card's optimum, and the same with the paper's weight and price.
  const std::vector<std::pair<std::string, std::string>> mixed = {
      {"面付数", "142"},
      {"構成", "90°回転 17×1 / そのまま 5×11 / 90°回転 10×7"},
      {"用紙使用率", "82.7%"},
      {"部数", "5000"},
      {"予備", "3 %"},
      {"通し数", "38"},
      {"全紙枚数", "38"},
      {"用紙面積", "32.67 m²"}};
  auto with_paper = mixed;
  with_paper.insert(with_paper.end(),
                    {{"用紙重量", "3.4 kg"}, {"用紙代", "855 円"}});
  JobSheetRequest paper = Card();
  paper.run.weight = "90";
  paper.run.weight_unit = WeightUnit::kShirokuKg;
  paper.run.price_per_kg = "250";
  const Case cases[] = {
      {.name = "the card, mixed",
       .request = Card(),
       .fits = true,
       .mixed = true,
       .scale = 8,
       .layout = mixed},
      {.name = "the card, its grid",
       .request = grid,
       .fits = true,
       .mixed = false,
       .scale = 8,
       .layout = {{"面付数", "132"},
                  {"列×行", "11×12"},
                  {"用紙使用率", "76.8%"},
                  {"部数", "5000"},
                  {"予備", "3 %"},
                  {"通し数", "40"},
                  {"全紙枚数", "40"},
                  {"用紙面積", "34.39 m²"}}},
      {.name = "nothing fits",
       .request = none,
       .fits = false,
       .mixed = false,
       .scale = 8,
       .layout = {{"面付数", "面付不可"}, {"部数", "5000"}, {"予備", "3 %"}}},
      {.name = "a long narrow sheet",
       .request = tall,
       .fits = true,
       .mixed = false,
       .scale = 8,
       .layout = {{"面付数", "44"},
                  {"列×行", "11×4"},
                  {"用紙使用率", "77.0%"},
                  {"部数", "5000"},
                  {"予備", "3 %"},
                  {"通し数", "118"},
                  {"全紙枚数", "40"},
                  {"用紙面積", "34.39 m²"}}},
      {.name = "with the paper",
       .request = paper,
       .fits = true,
       .mixed = true,
       .scale = 8,
       .layout = with_paper},
  };
  for (const Case& c : cases) {
    const auto s = Build(c.request);
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->fits, c.fits) << c.name;
    EXPECT_EQ(s->optimum != nullptr, c.mixed) << c.name;
    EXPECT_EQ(s->scale, c.scale) << c.name;
    EXPECT_EQ(s->scale_text, "縮尺 1/" + std::to_string(c.scale)) << c.name;
    std::vector<std::pair<std::string, std::string>> got;
    for (const JobSheetItem& i : Group(*s, "面付・通し")) {
      got.emplace_back(i.name, i.value);
    }
    std::string text;
    for (const auto& [name, value] : got) text += name + "=" + value + "; ";
    EXPECT_EQ(got, c.layout) << c.name << ": " << text;
  }
}

// The page shows the row it is handed, never one of its own: the 15 x 10
// label on 四六判 全紙, whose search the comparison's budget cuts short,
// gives the page of the two-block row or of the exact one, as handed.
TEST(JobSheetTest, ThePageIsTheRowItIsHanded) {
  JobSheetRequest r;
  r.layout.fields = Fields("15", "10");
  r.run.copies = "1000000";
  r.run.spare_percent = "2";
  const struct {
    OptimumOptions options;
    const char* count;
    const char* press_sheets;
    const char* area;
  } cases[] = {
      {kComparisonOptimum, "2528", "404", "347.32 m²"},
      {{.budget = kNoOptimumBudget}, "2534", "403", "346.46 m²"},
  };
  for (const auto& c : cases) {
    const auto row =
        CompareRequested(r.layout, r.grain, r.run, r.use_optimum, c.options);
    ASSERT_TRUE(row);
    JobSheetRequest with_row = r;
    with_row.row = *row;
    const auto s = BuildJobSheet(with_row);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->optimum, row->optimum) << c.count;
    EXPECT_EQ(Value(*s, "面付・通し", "面付数"), c.count);
    EXPECT_EQ(Value(*s, "面付・通し", "通し数"), c.press_sheets);
    EXPECT_EQ(Value(*s, "面付・通し", "用紙面積"), c.area);
  }
}

TEST(JobSheetTest, SheetProductAndMargins) {
  JobSheetRequest r = Card();
  r.layout.adjust[0] = {10, 5};
  r.grain = {SheetGrain::kT, ProductGrain::kHeight};
  const auto s = Build(r);
  ASSERT_TRUE(s);
  EXPECT_THAT(
      Group(*s, "用紙"),
      ElementsAre(JobSheetItem{"判", "四六判"}, JobSheetItem{"切", "全紙"},
                  JobSheetItem{"寸法",
                               "1091 × 788 mm（調整 長辺 -10・短辺 -5 → "
                               "1081 × 783 mm）"},
                  JobSheetItem{"紙の目", "T目"}));
  // The grain required: 順目 blocks only, so the card's grid as typed, 逆目.
  EXPECT_EQ(s->optimum, nullptr);
  EXPECT_EQ(s->fibres_across, true);
  EXPECT_EQ(Value(*s, "製品・余白", "製品"), "天地 55 × 左右 91 mm");
  EXPECT_EQ(Value(*s, "製品・余白", "向き"), "そのまま");
  EXPECT_EQ(Value(*s, "製品・余白", "目の向き"), "逆目");
  EXPECT_EQ(Value(*s, "製品・余白", "ドブ"), "天地 3・左右 3 mm");
  EXPECT_EQ(Value(*s, "製品・余白", "クワエ"), "15 mm");
  // The margins as the grid places them: what is left shared out.
  const LayoutResult grid = ComputeLayout(s->input);
  EXPECT_EQ(Value(*s, "製品・余白", "左"),
            HundredthsToStr(grid.left_final) + " mm");
  EXPECT_EQ(Value(*s, "製品・余白", "尻"),
            HundredthsToStr(grid.tail_final) + " mm");
  // The optimum's own margins where it is drawn.
  const auto mixed = Build(Card());
  ASSERT_TRUE(mixed && mixed->optimum);
  EXPECT_EQ(Value(*mixed, "製品・余白", "向き"), "そのまま・90°回転");
  EXPECT_EQ(
      Value(*mixed, "製品・余白", "右"),
      HundredthsToStr(OptimumUnitsToMm(mixed->optimum->right_final)) + " mm");
  EXPECT_EQ(Value(*mixed, "用紙", "紙の目"), "指定なし");
}

TEST(JobSheetTest, JobFields) {
  JobSheetRequest r = Card();
  // Every optional field empty: 日付 alone.
  EXPECT_THAT(Build(r)->job, ElementsAre(JobSheetItem{"日付", "2026-12-19"}));
  const std::string long_note(400, 'x');
  r.job = {"山田印刷", "名刺", "佐藤", long_note, "2026-12-20"};
  EXPECT_THAT(Build(r)->job, ElementsAre(JobSheetItem{"得意先", "山田印刷"},
                                         JobSheetItem{"品名", "名刺"},
                                         JobSheetItem{"担当", "佐藤"},
                                         JobSheetItem{"備考", long_note},
                                         JobSheetItem{"日付", "2026-12-20"}));
  EXPECT_EQ(JobSheetFileName(WithRow(r)), "面付指示書_名刺_四六判全紙.pdf");
  r.job.product = "a/b\\c:d*e?f\"g<h>i|j\n";
  EXPECT_EQ(JobSheetFileName(WithRow(r)),
            "面付指示書_a_b_c_d_e_f_g_h_i_j__四六判全紙.pdf");
  r.job.product.clear();
  EXPECT_EQ(JobSheetFileName(WithRow(r)), "面付指示書_四六判全紙.pdf");
  // Fields that do not read give no sheet; errors propagate.
  r.layout.fields = Fields("0", "55");
  EXPECT_FALSE(Build(r));
  r.layout.fields = Fields("9a", "55");
  EXPECT_THROW(Build(r), Exception);
  r.layout.fields = Fields("91", "55");
  r.run.copies = "abc";
  EXPECT_THROW(Build(r), Exception);
}

TEST(JobSheetTest, TheLargestScaleThatFits) {
  struct Case {
    int64_t across, down;
    int scale;
  } cases[] = {
      {1091, 788, 8},   // 四六判 全紙: 1/6 is 197 mm across
      {1200, 900, 10},  // ハトロン判 全紙
      {394, 272, 4},    // ８切: 1/3 is 121 mm down
      {272, 262, 3},    {100, 50, 2}, {1091, 262, 8},  // long and narrow
      {262, 1091, 10},                                 // tall
      {5000, 5000, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseScale(c.across, c.down, kJobSheetDrawingWidthMm,
                          kJobSheetDrawingHeightMm),
              c.scale)
        << c.across << " x " << c.down;
  }
}

}  // namespace
}  // namespace mironea
