// The price of a print job on one sheet from its press's rates: plates,
// press time, cutting and paper, added up and spread over the copies, in
// whole-number arithmetic.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/errors.h"
#include "core/run.h"
#include "core/shop.h"
#include "core/sides.h"

namespace mironea {

// The prices of a job, in whole yen; 単価 in hundredths of a yen.
struct Prices {
  int64_t plates_yen = 0;                 // 刷版代
  int64_t printing_yen = 0;               // 印刷代
  int64_t cutting_yen = 0;                // 断裁代
  std::optional<int64_t> paper_yen = {};  // 用紙代, when the paper's is known
  int64_t total_yen = 0;                  // 合計: all of the above
  int64_t unit_hundredths = 0;            // 単価: 合計 / 部数, rounded up
  bool operator==(const Prices&) const = default;
};

// Prices that do not fit in 64 bits.
class EPriceTooLarge : public Exception {
 public:
  // 「部数・料金が大きすぎて見積金額を計算できません」.
  EPriceTooLarge();
};

// The press sheets charged at the press: 通し数 with its spares, or the
// sheets the copies need (⌈部数 / count⌉) when the press charges no spares.
int64_t ChargedSheets(const RunInput& run, const RunFigures& figures,
                      int64_t count, const PressRates& rates);

// The prices of a run of the printing (count pieces a sheet, above 0; the
// run given) on a press of these rates:
//   刷版代 = 版数 × plate;
//   印刷代 = Σ over the plate sets of plates × (setup + per_thousand ×
//            ⌈max(0, impressions − setup_sheets) / 1000⌉), a set's
//            impressions the sheets charged × its passes;
//   断裁代 = cutting × ⌈通し数 / 1000⌉ (every press sheet is cut, spares
//            or not);
//   用紙代 as given; 合計 their sum;
//   単価 = 合計 / 部数 in hundredths of a yen, rounded up, so that 単価 ×
//          部数 never falls short of 合計.
// Throws EPriceTooLarge rather than let a figure wrap.
Prices ComputePrices(const Printing& printing, const PressRates& rates,
                     const RunInput& run, const RunFigures& figures,
                     int64_t count, std::optional<int64_t> paper_yen);

// 単価 as the table writes it: "4.10", "1,234.56".
std::string UnitPriceText(int64_t hundredths);

}  // namespace mironea
