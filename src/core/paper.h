// The paper a run uses: the area of the whole sheets ordered, their weight
// from the paper's 坪量 (g/m²) or 連量 (kg per 1,000 whole sheets of 四六判
// or 菊判), and its price, all in whole-number arithmetic.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/errors.h"

namespace mironea {

// How the paper's weight is given.
enum class WeightUnit {
  kGsm,
  kShirokuKg,
  kKikuKg
};  // g/m², 四六判 kg, 菊判 kg

// The paper: its weight and price per kg, each in tenths as typed (one
// decimal at most); none when not given.
struct PaperInput {
  std::optional<int64_t> weight_tenths;
  WeightUnit unit = WeightUnit::kGsm;
  std::optional<int64_t> price_tenths;  // 円/kg
  bool operator==(const PaperInput&) const = default;
};

// The paper of a run on one sheet: exact area, and weight and price
// rounded half up (weight to 0.1 kg, price to the yen).
struct PaperFigures {
  int64_t area_mm2 = 0;  // 全紙枚数 x the whole sheet's area
  std::optional<int64_t> weight_tenths;  // kg, when the weight is given
  std::optional<int64_t> price_yen;      // when the price is given too
  bool operator==(const PaperFigures&) const = default;
};

// Paper figures that do not fit in 64 bits.
class EPaperTooLarge : public Exception {
 public:
  EPaperTooLarge();
};

// The whole sheets' figures for a series (its 全紙 as in the catalogue,
// before any reduction). The weight comes from the area and the 坪量, or
// from the 連量: on a 四六判 or 菊判 sheet from that series' 連量 as
// merchants list it (ConvertWeight), as the merchant's invoice weighs it;
// on a sheet of any other series from the exact ratio of its area to the
// 連量's basis. The price comes from the weight before it is rounded.
// Throws EPaperTooLarge rather than let a figure wrap.
PaperFigures ComputePaper(const PaperInput& paper, int64_t whole_sheets,
                          int ban);
// The same for whole sheets of any area (mm², above 0), such as a sheet
// the shop buys in a size of its own.
PaperFigures ComputePaperOfArea(const PaperInput& paper, int64_t whole_sheets,
                                int64_t whole_area_mm2);

// The paper as weighed on a sheet named in the series ban (a catalogue
// series, or -1 for none): a 連量 of 四六判 or 菊判 on a sheet of the other
// becomes that series' 連量 as merchants list it; else the paper itself.
PaperInput ListedPaper(const PaperInput& paper, int ban);

// The weight in the other units: 坪量 in tenths of g/m², rounded half up,
// and 連量 in tenths of kg for 四六判 and for 菊判 as merchants list them:
// the typed 連量 itself in its own series, in the other (and from a 坪量)
// to 0.5 kg, a fraction of a kg below 0.3 dropped, from 0.3 to below 0.8
// made 0.5 and from 0.8 made a whole kg (四六判 110 kg is 菊判 76.5 kg).
// Nothing without a weight.
struct WeightInUnits {
  int64_t gsm_tenths;
  int64_t shiroku_kg_tenths;
  int64_t kiku_kg_tenths;
};
std::optional<WeightInUnits> ConvertWeight(const PaperInput& paper);

// What the typed weight is in the other units, for beside the field:
// "＝ 104.7 g/m²・菊判 62.5 kg" for 90 kg 四六判; "" without a weight.
std::string WeightConversionText(const PaperInput& paper);

// Texts of the figures as the table shows them: "34.40" (m²), "3601.2"
// (kg), "12,345" (円).
std::string AreaText(int64_t area_mm2);
std::string WeightText(int64_t weight_tenths);
std::string YenText(int64_t yen);

}  // namespace mironea
