// Tests of the job sheet as data: its job lines, its three groups of
// figures, the layout it draws and its scale.
#include "core/job_sheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/comparison_table.h"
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
  // Records the failure without stopping the test; the caller goes on with an empty list.
  ADD_FAILURE() << "no group " << title;
  return {};
}

// A missing item gives "(none)", which matches no real figure, so the comparison fails and shows
// that the line was absent.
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
  // 面付数 is the grid's, as the table's column has it, and 最適面付数 the
  // optimum's.
  const std::vector<std::pair<std::string, std::string>> mixed = {
      {"面付数", "132"},
      {"最適面付数", "142"},
      {"構成", "90°回転 17×1 / そのまま 5×11 / 90°回転 10×7"},
      {"用紙使用率", "82.7%"},
      {"部数", "5,000"},
      {"予備", "3 %"},
      {"通し数", "38"},
      {"全紙枚数", "38"},
      {"全紙寸法", "四六判 1091 × 788 mm"},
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
                  {"最適面付数", "142（未使用）"},
                  {"用紙使用率", "76.8%"},
                  {"部数", "5,000"},
                  {"予備", "3 %"},
                  {"通し数", "40"},
                  {"全紙枚数", "40"},
                  {"全紙寸法", "四六判 1091 × 788 mm"},
                  {"用紙面積", "34.39 m²"}}},
      {.name = "nothing fits",
       .request = none,
       .fits = false,
       .mixed = false,
       .scale = 8,
       .layout = {{"面付数", "面付不可"}, {"部数", "5,000"}, {"予備", "3 %"}}},
      {.name = "a long narrow sheet",
       .request = tall,
       .fits = true,
       .mixed = false,
       .scale = 8,
       .layout = {{"面付数", "44"},
                  {"列×行", "11×4"},
                  {"用紙使用率", "77.0%"},
                  {"部数", "5,000"},
                  {"予備", "3 %"},
                  {"通し数", "118"},
                  {"全紙枚数", "40"},
                  {"全紙寸法", "四六判 1091 × 788 mm"},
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
    EXPECT_EQ(Value(*s, "面付・通し", "最適面付数"), c.count);
    EXPECT_EQ(Value(*s, "面付・通し", "通し数"), c.press_sheets);
    EXPECT_EQ(Value(*s, "面付・通し", "用紙面積"), c.area);
  }
}

// What the paper order reads off the page: the paper the weight and price
// were figured from, the counts grouped by thousands as 用紙代 is, and the
// whole sheet of the series the sheets are counted in.
TEST(JobSheetTest, ThePaperOrdersFigures) {
  struct Case {
    const char* name;
    int ban, sai;
    std::string copies, weight = {};
    WeightUnit unit;
    std::string price = {};
    std::vector<JobSheetItem> paper = {};  // after 判, 切, 寸法 and 紙の目
    // 部数, 通し数, 全紙枚数 and 全紙寸法.
    std::string copies_text, press_sheets, whole_sheets, whole_size;
  };
  const Case cases[] = {
      {.name = "四六判 90 kg",
       .ban = 0,
       .sai = 0,
       .copies = "5000",
       .weight = "90",
       .unit = WeightUnit::kShirokuKg,
       .price = "250",
       .paper = {{"連量", "四六判 90 kg"}, {"キロ単価", "250 円/kg"}},
       .copies_text = "5,000",
       .press_sheets = "38",
       .whole_sheets = "38",
       .whole_size = "四六判 1091 × 788 mm"},
      {.name = "a million on 四六判",
       .ban = 0,
       .sai = 0,
       .copies = "1000000",
       .unit = WeightUnit::kGsm,
       .copies_text = "1,000,000",
       .press_sheets = "7,255",
       .whole_sheets = "7,255",
       .whole_size = "四六判 1091 × 788 mm"},
      {.name = "Ｌ判 ４切 in g/m²",
       .ban = 7,
       .sai = 3,
       .copies = "200000",
       .weight = "104.7",
       .unit = WeightUnit::kGsm,
       .paper = {{"坪量", "104.7 g/m²"}},
       .copies_text = "200,000",
       .press_sheets = "6,868",
       .whole_sheets = "1,717",
       .whole_size = "Ｌ判 1100 × 800 mm"},
      {.name = "菊判 ２切, the price alone",
       .ban = 2,
       .sai = 1,
       .copies = "999",
       .unit = WeightUnit::kKikuKg,
       .price = "312.5",
       .paper = {{"キロ単価", "312.5 円/kg"}},
       .copies_text = "999",
       .press_sheets = "23",
       .whole_sheets = "12",
       .whole_size = "菊判 939 × 636 mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobSheetRequest r = Card();
    r.layout.ban = c.ban;
    r.layout.sai = c.sai;
    r.run.copies = c.copies;
    r.run.weight = c.weight;
    r.run.weight_unit = c.unit;
    r.run.price_per_kg = c.price;
    const auto s = Build(r);
    ASSERT_TRUE(s);
    const std::vector<JobSheetItem> paper = Group(*s, "用紙");
    ASSERT_GE(paper.size(), 4u);
    EXPECT_EQ(std::vector<JobSheetItem>(paper.begin() + 4, paper.end()),
              c.paper);
    EXPECT_EQ(Value(*s, "面付・通し", "部数"), c.copies_text);
    EXPECT_EQ(Value(*s, "面付・通し", "通し数"), c.press_sheets);
    EXPECT_EQ(Value(*s, "面付・通し", "全紙枚数"), c.whole_sheets);
    EXPECT_EQ(Value(*s, "面付・通し", "全紙寸法"), c.whole_size);
    // 全紙寸法 right after 全紙枚数.
    const std::vector<JobSheetItem> layout = Group(*s, "面付・通し");
    const auto at = std::find_if(layout.begin(), layout.end(),
                                 [](auto& i) { return i.name == "全紙寸法"; });
    ASSERT_NE(at, layout.end());
    EXPECT_EQ((at - 1)->name, "全紙枚数");
  }
}

// A sheet of the shop's on the page as the catalogue's are, under its own
// name, with the sheet it is bought as; the press chosen beside the
// margins it set; the file named after the sheet.
TEST(JobSheetTest, AShopSheetAndThePress) {
  const ShopSheet half{"四六半才", {788, 546},      {1091, 788},
                       2,          Basis::kShiroku, SheetGrain::kT};
  const Press press{"菊全4色機", {939, 636}, std::nullopt, 100, 50, 50,
                    50,          4,          false};
  JobSheetRequest r = Card();
  r.layout.fields = WithPressMargins(r.layout.fields, press);
  r.grain = {SheetGrain::kNone, ProductGrain::kHeight};
  r.press = press;
  r.job.product = "名刺";
  const auto row =
      CompareRequested(r.layout, half, 0, r.grain, r.run, r.use_optimum,
                       {.budget = kNoOptimumBudget});
  ASSERT_TRUE(row);
  r.row = *row;
  const auto s = BuildJobSheet(r);
  ASSERT_TRUE(s);
  const std::vector<JobSheetItem> paper = Group(*s, "用紙");
  ASSERT_GE(paper.size(), 4u);
  EXPECT_EQ(std::vector<JobSheetItem>(paper.begin(), paper.begin() + 4),
            (std::vector<JobSheetItem>{{"判", "四六半才"},
                                       {"切", "特寸"},
                                       {"寸法", "788 × 546 mm"},
                                       {"紙の目", "Y目"}}));
  // The sheet's own grain through its cut: halved across its long side, a
  // T目 bought sheet gives Y目 press sheets.
  EXPECT_EQ(s->fibres_across, FibresAcross(half.cut(), SheetGrain::kT));
  EXPECT_EQ(Value(*s, "製品・余白", "印刷機"), "菊全4色機（クワエ 10 mm）");
  EXPECT_EQ(Value(*s, "製品・余白", "クワエ"), "10 mm");
  EXPECT_EQ(Value(*s, "面付・通し", "全紙寸法"), "1091 × 788 mm（2 枚取り）");
  // 通し数 are the rows' own; whole sheets from two press sheets each.
  EXPECT_EQ(Value(*s, "面付・通し", "通し数"),
            RowCells(*row)[static_cast<size_t>(Column::kPressSheets)]);
  EXPECT_EQ(s->input.sheet_long, 788);
  EXPECT_EQ(s->input.sheet_short, 546);
  EXPECT_EQ(JobSheetFileName(r), "面付指示書_名刺_四六半才.pdf");
  // Without a press, no line for one.
  r.press.reset();
  EXPECT_EQ(Value(*BuildJobSheet(r), "製品・余白", "印刷機"), "(none)");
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
  EXPECT_EQ(Value(*s, "製品・余白", "クワエ尻"),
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

// The A4 flyer 4/4, 10,000 部 on 菊判 全紙 8-up, with a press of rates:
// the page says how it is printed and what it costs, as the table does
// (打ち返し: 4 plates, 12,000 + 4 x 7,400 + 1,600 円 and the paper); without
// rates only how.
TEST(JobSheetTest, TheEstimate) {
  Press press;
  press.name = "菊全4色機";
  press.max = {1091, 788};
  press.gripper_tenths = 150;
  press.rates = PressRates{3000, 5000, 1000, 1200, 800, true};
  Press unrated = press;
  unrated.rates.reset();
  ComparisonPreferences inputs;
  inputs.run.copies = "10000";
  inputs.run.weight = "100";
  inputs.run.weight_unit = WeightUnit::kGsm;
  inputs.run.price_per_kg = "250";
  inputs.colours = {4, 4};
  inputs.method = PrintMethod::kTurn;
  LayoutRequest layout;
  layout.fields = Fields("210", "297");
  layout.ban = 2;
  layout.sai = 0;
  struct Case {
    const char* name;
    Press press;
    std::vector<JobSheetItem> items;
  } cases[] = {
      {"rated",
       press,
       {{"刷り方", "打ち返し"},
        {"色数", "4/4"},
        {"版数", "4"},
        {"通し回数", "2"},
        {"刷版代", "12,000 円"},
        {"印刷代", "29,600 円"},
        {"用紙代", "18,663 円"},
        {"断裁代", "1,600 円"},
        {"合計", "61,863 円"},
        {"単価", "6.19 円"}}},
      {"unrated",
       unrated,
       {{"刷り方", "打ち返し"},
        {"色数", "4/4"},
        {"版数", "4"},
        {"通し回数", "2"}}},
  };
  for (const Case& c : cases) {
    // The row of 菊判 全紙 that holds 8, as 用紙比較 computes it.
    std::optional<ComparisonRow> row;
    for (const bool turned : {false, true}) {
      layout.turned = turned;
      auto r = CompareRequested(
          layout, {}, inputs.run, false, {.budget = kNoOptimumBudget},
          MakePrintJob(inputs.colours, inputs.method, c.press));
      if (r && r->count() == 8) row = r;
    }
    ASSERT_TRUE(row) << c.name;
    const auto s =
        BuildJobSheet(MakeJobSheetRequest(layout, *row, inputs, c.press));
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(Group(*s, "見積"), c.items) << c.name;
  }
  // No colours, no estimate.
  const auto row = CompareRequested(layout, {}, inputs.run, false,
                                    {.budget = kNoOptimumBudget});
  ASSERT_TRUE(row);
  const auto s = BuildJobSheet(MakeJobSheetRequest(layout, *row, inputs));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->groups.size(), 3u);
}

TEST(JobSheetTest, TheLargestScaleThatFits) {
  struct Case {
    int64_t across, down;
    int scale;
  } cases[] = {
      // The sheet beside its texts' room, 25 mm across and 16 mm down: 155
      // by 104 mm.
      {1091, 788, 8},   // 四六判 全紙: 1/6 is 182 mm across
      {1200, 900, 10},  // ハトロン判 全紙: 1/8 is 113 mm down
      {394, 272, 3},    // ８切: 1/2 is 136 mm down
      {293, 156, 2},    // Ａ判 長１２切
      {272, 262, 3},    {100, 50, 2}, {1091, 262, 8},  // long and narrow
      {262, 1091, 20},                                 // tall: 1/10 is 109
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

namespace mironea {
namespace {

// A page of a job printed 打ち返し: the row is laid out mirrored as its
// drawing is, so that its 面付数 counts the pieces drawn.
TEST(JobSheetTest, ATurnedJobsPageCountsWhatItDraws) {
  JobSheetRequest r = Card();
  r.colours = {4, 4};
  r.method = PrintMethod::kTurn;
  const auto row = CompareRequested(r.layout, r.grain, r.run, r.use_optimum,
                                    {.budget = kNoOptimumBudget},
                                    MakePrintJob(r.colours, r.method, {}));
  ASSERT_TRUE(row);
  r.row = *row;
  const auto s = BuildJobSheet(r);
  ASSERT_TRUE(s);
  EXPECT_EQ(row->count() % 2, 0);
  EXPECT_EQ(row->count(), int64_t{s->grid.cols} * s->grid.rows);
  EXPECT_EQ(s->grid.left_final, s->grid.right_final);
  EXPECT_EQ(Value(*s, "面付・通し", "面付数"), std::to_string(row->count()));
  EXPECT_EQ(Value(*s, "見積", "版数"), "4");
}

}  // namespace
}  // namespace mironea
