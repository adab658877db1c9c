// The job's prices: every product and sum in 128 bits, checked against
// 64 bits once.
#include "core/estimate.h"

#include <algorithm>
#include <limits>

#include "core/paper.h"

namespace mironea {

namespace {

__extension__ typedef __int128 Wide;
constexpr Wide kMost = std::numeric_limits<int64_t>::max();

// A figure of at most 64 bits, or EPriceTooLarge. Every operand below is
// such a figure, so one product of two and the sum of a few never reach
// 128 bits.
Wide Checked(Wide value) {
  if (value > kMost) throw EPriceTooLarge();
  return value;
}

// a / b rounded up, for a >= 0 and b > 0.
Wide CeilDiv(Wide a, Wide b) { return a / b + (a % b != 0 ? 1 : 0); }

}  // namespace

EPriceTooLarge::EPriceTooLarge()
    : Exception("部数・料金が大きすぎて見積金額を計算できません") {}

int64_t ChargedSheets(const RunInput& run, const RunFigures& figures,
                      int64_t count, const PressRates& rates) {
  if (rates.charge_spares || count <= 0) return figures.press_sheets;
  return run.copies / count + (run.copies % count != 0 ? 1 : 0);
}

Prices ComputePrices(const Printing& printing, const PressRates& rates,
                     const RunInput& run, const RunFigures& figures,
                     int64_t count, std::optional<int64_t> paper_yen) {
  Prices p;
  p.plates_yen =
      static_cast<int64_t>(Checked(Wide{printing.plates} * rates.plate_yen));
  const Wide sheets = ChargedSheets(run, figures, count, rates);
  Wide printing_yen = 0;
  for (const PlateSet& set : printing.sets) {
    const Wide impressions = Checked(sheets * set.passes);
    const Wide beyond = std::max(Wide{0}, impressions - rates.setup_sheets);
    const Wide per_colour = Checked(
        rates.setup_yen + rates.per_thousand_yen * CeilDiv(beyond, 1000));
    printing_yen = Checked(printing_yen + Checked(per_colour * set.plates));
  }
  p.printing_yen = static_cast<int64_t>(printing_yen);
  p.cutting_yen = static_cast<int64_t>(
      Checked(Wide{rates.cutting_yen} * CeilDiv(figures.press_sheets, 1000)));
  p.paper_yen = paper_yen;
  p.total_yen =
      static_cast<int64_t>(Checked(Wide{p.plates_yen} + p.printing_yen +
                                   p.cutting_yen + paper_yen.value_or(0)));
  if (run.copies > 0) {
    p.unit_hundredths = static_cast<int64_t>(
        Checked(CeilDiv(Wide{p.total_yen} * 100, run.copies)));
  }
  return p;
}

std::string UnitPriceText(int64_t hundredths) {
  const int64_t cents = hundredths % 100;
  return YenText(hundredths / 100) + (cents < 10 ? ".0" : ".") +
         std::to_string(cents);
}

}  // namespace mironea
