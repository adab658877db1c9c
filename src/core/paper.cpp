// Paper area, weight and price: exact fractions in 128 bits, rounded once.
#include "core/paper.h"

#include <limits>

#include "core/catalogue.h"

namespace mironea {

namespace {

// Exact products of 64-bit figures; GCC and clang both have the type.
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UnsignedWide;
constexpr Wide kWideMax = static_cast<Wide>(~UnsignedWide{0} >> 1);

// a x b for a, b >= 0, or EPaperTooLarge.
Wide Mul(Wide a, Wide b) {
  if (a != 0 && b > kWideMax / a) throw EPaperTooLarge();
  return a * b;
}

// num / den rounded half up, for num >= 0 and den > 0, as a 64-bit figure.
int64_t RoundDiv(Wide num, Wide den) {
  const Wide q = num / den;
  const Wide r = num % den;
  const Wide rounded = q + (r >= den - r ? 1 : 0);
  if (rounded > std::numeric_limits<int64_t>::max()) throw EPaperTooLarge();
  return static_cast<int64_t>(rounded);
}

// num / den tenths of a kg as merchants list a 連量: to 0.5 kg, a fraction
// of a kg below 0.3 dropped, from 0.3 to below 0.8 made 0.5, from 0.8 made
// a whole kg (二捨三入・七捨八入). For num >= 0 and den > 0.
int64_t ListedRoundDiv(Wide num, Wide den) {
  const Wide tens = Mul(den, 10);
  const Wide kg = num / tens;
  const Wide rest = num % tens;  // rest / den tenths, from 0 to below 10
  Wide tenths = Mul(kg, 10);
  if (rest >= 8 * den) {
    tenths += 10;
  } else if (rest >= 3 * den) {
    tenths += 5;
  }
  if (tenths > std::numeric_limits<int64_t>::max()) throw EPaperTooLarge();
  return static_cast<int64_t>(tenths);
}

// The catalogue area of a series' whole sheet, in mm².
int64_t WholeSheetArea(int ban) {
  const SheetEntry& e = size_table.at(static_cast<size_t>(ban * kSaiCount));
  return int64_t{e.long_mm} * e.short_mm;
}

constexpr int kShiroku = 0;  // 四六判
constexpr int kKiku = 2;     // 菊判

// The basis sheet's area in mm² of a 連量, or 0 for 坪量.
int64_t BasisArea(WeightUnit unit) {
  switch (unit) {
    case WeightUnit::kShirokuKg:
      return WholeSheetArea(kShiroku);
    case WeightUnit::kKikuKg:
      return WholeSheetArea(kKiku);
    case WeightUnit::kGsm:
      break;
  }
  return 0;
}

// The weight in kg of area_mm2 of the paper as a fraction num / den:
// 坪量 w g/m² gives area x w / 10^10 (w in tenths), 連量 w kg per 1,000
// basis sheets area x w / (10^4 x basis).
struct Fraction {
  Wide num;
  Wide den;
};
Fraction WeightKg(Wide area_mm2, int64_t weight_tenths, WeightUnit unit) {
  const Wide num = Mul(area_mm2, weight_tenths);
  const int64_t basis = BasisArea(unit);
  if (basis == 0) return {num, Wide{10'000'000'000}};
  return {num, Wide{10'000} * basis};
}

// A figure in tenths as "104.7", with its tenth always shown.
std::string TenthsText(int64_t tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// The 連量 in the unit `to` (a 連量) of the paper, in tenths of a kg: the
// typed one itself in its own unit, else as merchants list it.
int64_t ListedReamTenths(const PaperInput& paper, WeightUnit to) {
  const Wide w = *paper.weight_tenths;
  if (paper.unit == to) return *paper.weight_tenths;
  const int64_t basis = BasisArea(paper.unit);
  // w x to / 10^6 of a 坪量, w x to / basis of another 連量.
  return ListedRoundDiv(Mul(w, BasisArea(to)),
                        basis == 0 ? Wide{1'000'000} : Wide{basis});
}

}  // namespace

EPaperTooLarge::EPaperTooLarge()
    : Exception("用紙の量が大きすぎて重量・用紙代を計算できません") {}

PaperFigures ComputePaper(const PaperInput& paper, int64_t whole_sheets,
                          int ban) {
  return ComputePaperOfArea(ListedPaper(paper, ban), whole_sheets,
                            WholeSheetArea(ban));
}

PaperInput ListedPaper(const PaperInput& paper, int ban) {
  if (!paper.weight_tenths || paper.unit == WeightUnit::kGsm) return paper;
  WeightUnit own;
  if (ban == kShiroku) {
    own = WeightUnit::kShirokuKg;
  } else if (ban == kKiku) {
    own = WeightUnit::kKikuKg;
  } else {
    return paper;
  }
  return {ListedReamTenths(paper, own), own, paper.price_tenths};
}

PaperFigures ComputePaperOfArea(const PaperInput& paper, int64_t whole_sheets,
                                int64_t whole_area_mm2) {
  PaperFigures f;
  const Wide area = Mul(whole_sheets, whole_area_mm2);
  if (area > std::numeric_limits<int64_t>::max()) throw EPaperTooLarge();
  f.area_mm2 = static_cast<int64_t>(area);
  if (!paper.weight_tenths) return f;
  const Fraction kg = WeightKg(area, *paper.weight_tenths, paper.unit);
  f.weight_tenths = RoundDiv(Mul(kg.num, 10), kg.den);
  if (paper.price_tenths) {
    // kg x (price tenths / 10) yen.
    f.price_yen = RoundDiv(Mul(kg.num, *paper.price_tenths), Mul(kg.den, 10));
  }
  return f;
}

std::optional<WeightInUnits> ConvertWeight(const PaperInput& paper) {
  if (!paper.weight_tenths) return std::nullopt;
  // 坪量 in tenths of g/m²: 連量 w kg over 1,000 sheets of basis mm² is
  // w x 10^6 / basis, to one decimal.
  const int64_t basis = BasisArea(paper.unit);
  const int64_t gsm =
      basis == 0 ? *paper.weight_tenths
                 : RoundDiv(Mul(*paper.weight_tenths, 1'000'000), basis);
  return WeightInUnits{gsm, ListedReamTenths(paper, WeightUnit::kShirokuKg),
                       ListedReamTenths(paper, WeightUnit::kKikuKg)};
}

std::string WeightConversionText(const PaperInput& paper) {
  std::optional<WeightInUnits> w;
  try {
    w = ConvertWeight(paper);
  } catch (const EPaperTooLarge&) {
    return "";
  }
  if (!w) return "";
  const std::string gsm = TenthsText(w->gsm_tenths) + " g/m²";
  const std::string shiroku =
      "四六判 " + TenthsText(w->shiroku_kg_tenths) + " kg";
  const std::string kiku = "菊判 " + TenthsText(w->kiku_kg_tenths) + " kg";
  switch (paper.unit) {
    case WeightUnit::kGsm:
      return "＝ " + shiroku + "・" + kiku;
    case WeightUnit::kShirokuKg:
      return "＝ " + gsm + "・" + kiku;
    case WeightUnit::kKikuKg:
      return "＝ " + gsm + "・" + shiroku;
  }
  return "";
}

std::string AreaText(int64_t area_mm2) {
  // Hundredths of a m² are 10^4 mm².
  const int64_t hundredths = RoundDiv(area_mm2, 10'000);
  const int64_t cents = hundredths % 100;
  return std::to_string(hundredths / 100) + (cents < 10 ? ".0" : ".") +
         std::to_string(cents);
}

std::string WeightText(int64_t weight_tenths) {
  return TenthsText(weight_tenths);
}

std::string YenText(int64_t yen) {
  const std::string digits = std::to_string(yen);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator before every group of three from the right.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

}  // namespace mironea
