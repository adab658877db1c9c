// What 用紙比較's run and paper must satisfy, worked out from the texts and
// the catalogue alone: the run fields through their validator and their
// reading, the press and whole sheets of every row and of any count, and
// the paper's reading, figures and weight in the other units.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "by_hand.h"
#include "core/comparison.h"
#include "core/paper.h"

namespace mironea::fuzz {

// The program's functions that the checks below call: the program's own,
// or in the checks' tests one made faulty, to see the fault found.
struct RunCalls {
  std::function<RunText(std::string_view, bool)> normalise = NormaliseRunText;
  std::function<RunInput(std::string_view, std::string_view, std::string_view)>
      read_run = static_cast<RunInput (*)(std::string_view, std::string_view,
                                          std::string_view)>(ReadRunInput);
  std::function<std::optional<RunFigures>(const RunInput&, int64_t, int)>
      compute_run = ComputeRun;
  std::function<PaperFigures(const PaperInput&, int64_t, int)> compute_paper =
      ComputePaper;
  std::function<void(std::vector<ComparisonRow>&, const RunInput&, bool,
                     const PaperInput&, const PrintJob&)>
      set_run_figures = SetRunFigures;
  std::function<PaperInput(std::string_view, WeightUnit, std::string_view)>
      read_paper = static_cast<PaperInput (*)(
          std::string_view, WeightUnit, std::string_view)>(ReadPaperInput);
  std::function<std::optional<WeightInUnits>(const PaperInput&)>
      convert_weight = ConvertWeight;
  std::function<std::string(const PaperInput&)> weight_conversion_text =
      WeightConversionText;
};

// The validator of a run field: what it makes of the typed text, and that
// it takes its own result again unchanged. Returns the text the field then
// holds; a refused text is kept as it was (the field would keep its old
// text, and the run's reading must cope with any text).
std::string ValidateRunText(const std::string& typed, bool tenths,
                            const RunCalls& calls = {});

// The run's three fields as the window reads them.
struct RunFields {
  std::string copies, percent, sheets;
};

// The run fields read by hand, and by the program when it read them.
struct RunRead {
  std::optional<RunInput> run;  // when the reading succeeded
  std::array<Reading, 3> by_hand;
  bool by_hand_ok() const {
    for (const Reading& r : by_hand) {
      if (r.kind != Reading::Kind::kValue) return false;
    }
    return true;
  }
};

// ReadRunInput against the reading by hand: the first field that does not
// read decides the error, which names that field.
RunRead ReadRun(const RunFields& fields, const RunCalls& calls = {});

// The figures of a run in 128 bits, none of which can overflow there: the
// inputs are at most 2^63.
struct Figures128 {
  u128 spare_product = 0;  // press sheets before spares x tenths
  u128 press = 0;
  u128 whole = 0;
  bool fits() const { return press <= kInt64Max; }
};

// The press sheets, ceil(copies / count) plus ceil of that times the spare
// tenths over 1000 plus the spare sheets, and the whole sheets, the press
// sheets over the pieces a whole sheet gives, read from the cut's name.
Figures128 RunByHand(u128 copies, u128 tenths, u128 spare_sheets, u128 count,
                     int sai);

// The figures given against the true ones; what and which name the row or
// the count for the message.
void CheckFigures(const RunFigures& got, const Figures128& want,
                  const char* what, int64_t which);

// The paper of a run's whole sheets, worked out again: the area exactly,
// the weight and the price as exact fractions rounded half up once. A
// figure past 128 bits is held as the largest u128, well past any int64.
struct Paper128 {
  u128 area = 0;
  std::optional<u128> weight;  // tenths of a kg
  std::optional<u128> price;   // yen
  // A product the program forms in signed 128 bits (the weight's fraction
  // times ten or times the price) would not fit there.
  bool wide_overflow = false;
  bool fits() const {
    return area <= kInt64Max && (!weight || *weight <= kInt64Max) &&
           (!price || *price <= kInt64Max) && !wide_overflow;
  }
};

// The paper of whole sheets of the series' 全紙 (the catalogue's size,
// never reduced). A weight w tenths of g/m² on a mm² is a w / 10^10 kg; w
// tenths of kg per 1,000 basis sheets is a w / (10^4 basis) kg; the price
// p tenths of a yen per kg on that is the weight times p / 10.
Paper128 PaperByHand(u128 whole, int ban, const PaperInput& paper);

// The paper given against the true one.
void CheckPaper(const PaperFigures& got, const Paper128& want, const char* what,
                int64_t which);

// The printing and prices of a row worked out again, in 128 bits, from the
// rules as the rate card states them rather than plate set by set: 版数 and
// 通し回数 by the method's closed forms, and, every plate set of one method
// passing the same number of times (twice a turned sheet, else once),
// 印刷代 = 版数 x (setup + per_thousand x ⌈max(0, sheets x that -
// setup_sheets) / 1000⌉).
struct Printing128 {
  u128 plates = 0, passes = 0;
};
std::optional<Printing128> PrintingByHand(const PrintJob& print, u128 count);
struct Prices128 {
  u128 impressions = 0;  // of one plate set
  u128 plates = 0, printing = 0, cutting = 0, total = 0, unit = 0;
  bool fits() const {
    return impressions <= kInt64Max && plates <= kInt64Max &&
           printing <= kInt64Max && cutting <= kInt64Max &&
           total <= kInt64Max && unit <= kInt64Max;
  }
};
Prices128 PricesByHand(const PrintJob& print, const Printing128& printing,
                       u128 copies, u128 count, u128 press_sheets,
                       std::optional<int64_t> paper_yen);

// Sets the run figures, the paper, the printing and the prices of the
// rows, and checks every row's against the computation by hand; when the
// run was too large, that some row's figures really pass 64 bits, when the
// paper was, that some row's paper does, the rows keeping their run
// figures, and when the prices were, that some row's do, the rows keeping
// all but their prices.
void SetAndCheckRun(std::vector<ComparisonRow>& rows, const RunRead& read,
                    const PaperInput& paper, const RunCalls& calls = {},
                    const PrintJob& print = {});

// One more run on a count given directly, which can be any int64, and the
// paper of its whole sheets on the series of the sheet given.
void CheckOneRun(const RunRead& read, int64_t count, int sheet,
                 const PaperInput& paper, const RunCalls& calls = {});

// The paper fields as the window reads them: the texts typed for the
// figures read back as those figures.
void CheckPaperRead(const PaperInput& paper, const std::string& weight,
                    const std::string& price, const RunCalls& calls = {});

// The weight in the other units, as shown beside its field: 連量 w of 1,000
// sheets of b mm² is a 坪量 of w 10^6 / b, and a 坪量 g a 連量 of g b / 10^6
// on sheets of b mm², each from the exact figure and rounded half up. The
// text is empty without a weight or when a figure passes int64.
void CheckWeightConversion(const PaperInput& paper, const RunCalls& calls = {});

}  // namespace mironea::fuzz
