// Tests of the paper a run uses: area, weight and price, exactly rounded.
#include "core/paper.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace mironea {
namespace {

constexpr int kShiroku = 0, kKiku = 2, kHatoron = 4;
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(PaperTest, WeightInTheOtherUnits) {
  struct Case {
    const char* name;
    PaperInput paper;
    int64_t gsm, shiroku, kiku;
    const char* text;
  } cases[] = {
      // 90 kg per 1,000 sheets of 1091 x 788: 104.686 g/m².
      {"四六判 90 kg",
       {900, WeightUnit::kShirokuKg, {}},
       1047,
       900,
       625,
       "＝ 104.7 g/m²・菊判 62.5 kg"},
      {"104.7 g/m²",
       {1047, WeightUnit::kGsm, {}},
       1047,
       900,
       625,
       "＝ 四六判 90.0 kg・菊判 62.5 kg"},
      {"菊判 62.5 kg",
       {625, WeightUnit::kKikuKg, {}},
       1047,
       900,
       625,
       "＝ 104.7 g/m²・四六判 90.0 kg"},
      // 0.086 and 0.060 kg: below 0.3 of a kg, listed as 0.
      {"0.1 g/m²",
       {1, WeightUnit::kGsm, {}},
       1,
       0,
       0,
       "＝ 四六判 0.0 kg・菊判 0.0 kg"},
      // A 連量 of its own series is kept as typed, off the half kg too.
      {"四六判 90.2 kg",
       {902, WeightUnit::kShirokuKg, {}},
       1049,
       902,
       625,
       "＝ 104.9 g/m²・菊判 62.5 kg"},
  };
  for (const Case& c : cases) {
    const auto w = ConvertWeight(c.paper);
    ASSERT_TRUE(w) << c.name;
    EXPECT_EQ(w->gsm_tenths, c.gsm) << c.name;
    EXPECT_EQ(w->shiroku_kg_tenths, c.shiroku) << c.name;
    EXPECT_EQ(w->kiku_kg_tenths, c.kiku) << c.name;
    EXPECT_EQ(WeightConversionText(c.paper), c.text) << c.name;
  }
  EXPECT_FALSE(ConvertWeight({}));
  EXPECT_EQ(WeightConversionText({}), "");
  EXPECT_EQ(WeightConversionText({kMax, WeightUnit::kShirokuKg, {}}), "");
}

// Merchants list a 連量 of another series to 0.5 kg: of the exact figure's
// fraction of a kg, up to .2 is dropped, .3 to .7 made .5, .8 and .9 made
// a whole kg.
TEST(PaperTest, ReamWeightsAsMerchantsListThem) {
  struct Case {
    const char* name;
    PaperInput paper;
    int64_t listed;  // in the other series, tenths of a kg
  } cases[] = {
      {"四六判 110 kg (76.41)", {1100, WeightUnit::kShirokuKg, {}}, 765},
      {"四六判 135 kg (93.78)", {1350, WeightUnit::kShirokuKg, {}}, 935},
      {"四六判 70 kg (48.63)", {700, WeightUnit::kShirokuKg, {}}, 485},
      {"四六判 90 kg (62.52)", {900, WeightUnit::kShirokuKg, {}}, 625},
      {"四六判 52.2 kg (36.26): .2 dropped",
       {522, WeightUnit::kShirokuKg, {}},
       360},
      {"四六判 52.3 kg (36.33): .3 made .5",
       {523, WeightUnit::kShirokuKg, {}},
       365},
      {"四六判 50 kg (34.73): .7 made .5",
       {500, WeightUnit::kShirokuKg, {}},
       345},
      {"四六判 50.2 kg (34.87): .8 made a kg",
       {502, WeightUnit::kShirokuKg, {}},
       350},
      {"菊判 62.5 kg (89.97)", {625, WeightUnit::kKikuKg, {}}, 900},
      {"菊判 76.5 kg (110.13)", {765, WeightUnit::kKikuKg, {}}, 1100},
  };
  for (const Case& c : cases) {
    const auto w = ConvertWeight(c.paper);
    ASSERT_TRUE(w) << c.name;
    const bool to_kiku = c.paper.unit == WeightUnit::kShirokuKg;
    EXPECT_EQ(to_kiku ? w->kiku_kg_tenths : w->shiroku_kg_tenths, c.listed)
        << c.name;
    // The sheet of the other series is weighed from the listed figure: 1,000
    // of them weigh it.
    const PaperFigures f =
        ComputePaper(c.paper, 1000, to_kiku ? kKiku : kShiroku);
    EXPECT_EQ(f.weight_tenths, c.listed) << c.name;
  }
}

TEST(PaperTest, FiguresAtTheirBoundaries) {
  struct Case {
    const char* name;
    PaperInput paper;
    int64_t whole_sheets;
    int ban;
    PaperFigures figures;
    const char *area, *weight, *price;
  } cases[] = {
      // 31 x 1200 x 900 mm² = 33.48 m², at 100 g/m² 3.348 kg, at 250 円/kg
      // exactly 837 円.
      {"31 ハトロン判",
       {1000, WeightUnit::kGsm, 2500},
       31,
       kHatoron,
       {33'480'000, 33, 837},
       "33.48",
       "3.3",
       "837"},
      {"40 四六判", {}, 40, kShiroku, {34'388'320, {}, {}}, "34.39", "", ""},
      // 125 x 1.08 m² x 10 g/m² is 1.35 kg exactly: half up to 1.4, and at
      // 1 円/kg 1.35 円 is 1 円, at 10 円/kg 13.5 円 is 14 円.
      {"half a tenth up",
       {100, WeightUnit::kGsm, 100},
       125,
       kHatoron,
       {135'000'000, 14, 14},
       "135.00",
       "1.4",
       "14"},
      {"just below half",
       {99, WeightUnit::kGsm, 10},
       125,
       kHatoron,
       {135'000'000, 13, 1},
       "135.00",
       "1.3",
       "1"},
      // A 連量 weighs its own basis sheets exactly: 1,000 四六判 at 90 kg.
      {"四六判 90 kg, 1,000 sheets",
       {900, WeightUnit::kShirokuKg, 2505},
       1000,
       kShiroku,
       {859'708'000, 900, 22545},
       "859.71",
       "90.0",
       "22,545"},
      {"菊判 62.5 kg, 1,000 sheets",
       {625, WeightUnit::kKikuKg, {}},
       1000,
       kKiku,
       {597'204'000, 625, {}},
       "597.20",
       "62.5",
       ""},
      // 1,000 菊判 of 四六判 110 kg weigh the listed 76.5 kg, not the exact
      // 76.41, and cost 76.5 x 250 円.
      {"四六判 110 kg on 菊判",
       {1100, WeightUnit::kShirokuKg, 2500},
       1000,
       kKiku,
       {597'204'000, 765, 19125},
       "597.20",
       "76.5",
       "19,125"},
      // A series whose 連量 is not listed is weighed by its area: 1,000
      // ハトロン判 of 四六判 90 kg, 1.08 / 0.859708 x 90 kg.
      {"四六判 90 kg on ハトロン判",
       {900, WeightUnit::kShirokuKg, {}},
       1000,
       kHatoron,
       {1'080'000'000, 1131, {}},
       "1080.00",
       "113.1",
       ""},
      // 0.3 円/kg of 90 kg is 27 円, where binary fractions give
      // 26.999999999999996.
      {"a price in tenths",
       {900, WeightUnit::kShirokuKg, 3},
       1000,
       kShiroku,
       {859'708'000, 900, 27},
       "859.71",
       "90.0",
       "27"},
      // 3.24 m² of 0.1 g/m² weigh 0.324 g.
      {"less than a tenth of a kg",
       {1, WeightUnit::kGsm, 30},
       3,
       kHatoron,
       {3'240'000, 0, 0},
       "3.24",
       "0.0",
       "0"},
      {"no sheets",
       {1000, WeightUnit::kGsm, 2500},
       0,
       kHatoron,
       {0, 0, 0},
       "0.00",
       "0.0",
       "0"},
  };
  for (const Case& c : cases) {
    const PaperFigures f = ComputePaper(c.paper, c.whole_sheets, c.ban);
    EXPECT_EQ(f, c.figures) << c.name;
    EXPECT_EQ(AreaText(f.area_mm2), c.area) << c.name;
    EXPECT_EQ(f.weight_tenths ? WeightText(*f.weight_tenths) : "", c.weight)
        << c.name;
    EXPECT_EQ(f.price_yen ? YenText(*f.price_yen) : "", c.price) << c.name;
  }
}

TEST(PaperTest, TextsRoundHalfUp) {
  EXPECT_EQ(AreaText(0), "0.00");
  EXPECT_EQ(AreaText(4'999), "0.00");
  EXPECT_EQ(AreaText(5'000), "0.01");
  EXPECT_EQ(AreaText(1'095'000), "1.10");
  EXPECT_EQ(AreaText(kMax), "9223372036854.78");
  EXPECT_EQ(WeightText(0), "0.0");
  EXPECT_EQ(WeightText(36012), "3601.2");
  EXPECT_EQ(YenText(0), "0");
  EXPECT_EQ(YenText(999), "999");
  EXPECT_EQ(YenText(1000), "1,000");
  EXPECT_EQ(YenText(1234567), "1,234,567");
  EXPECT_EQ(YenText(kMax), "9,223,372,036,854,775,807");
}

TEST(PaperTest, TooLargeIsSaidNotWrapped) {
  const PaperInput heavy{kMax, WeightUnit::kGsm, kMax};
  // The area of more whole sheets than 64 bits hold.
  EXPECT_THROW(ComputePaper({}, kMax, kHatoron), EPaperTooLarge);
  // A weight beyond 64 bits, and a price beyond 128-bit intermediates.
  EXPECT_THROW(
      ComputePaper({kMax, WeightUnit::kGsm, {}}, 1'000'000'000'000, kHatoron),
      EPaperTooLarge);
  EXPECT_THROW(ComputePaper(heavy, kMax / 1'080'000, kHatoron), EPaperTooLarge);
  // The largest whole sheets whose area fits.
  EXPECT_EQ(ComputePaper({}, kMax / 1'080'000, kHatoron).area_mm2,
            kMax / 1'080'000 * 1'080'000);
  try {
    ComputePaper({}, kMax, kHatoron);
  } catch (const EPaperTooLarge& e) {
    EXPECT_STREQ(e.what(), "用紙の量が大きすぎて重量・用紙代を計算できません");
  }
}

}  // namespace
}  // namespace mironea
