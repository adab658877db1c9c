// A print run and its paper: the texts of 用紙比較's run and paper fields,
// what they read as, and the press and whole sheets a run needs, in exact
// integer arithmetic.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/paper.h"

namespace mironea {

// Press sheets and whole sheets of a run on one sheet.
struct RunFigures {
  int64_t press_sheets = 0;  // 通し数: copies over the count, with spares
  int64_t whole_sheets = 0;  // 全紙枚数: press sheets over the cut's pieces
  bool operator==(const RunFigures&) const = default;
};

// How many sheets of a cut one whole sheet gives: 全紙 1, ２切 2, ...
// 長１２切 12.
int PiecesPerWholeSheet(int sai);

// A run: copies, spares as a percentage in tenths of a percent, and spare
// sheets. No copies means no run.
struct RunInput {
  int64_t copies = 0;
  int64_t spare_tenths = 0;  // 3.5 % is 35
  int64_t spare_sheets = 0;
  bool given() const { return copies > 0; }
  bool operator==(const RunInput&) const = default;
};

// A run whose figures do not fit in 64 bits, or a field whose number does
// not.
class ERunTooLarge : public Exception {
 public:
  // The run's figures: 「部数・予備が大きすぎて枚数を計算できません」.
  ERunTooLarge();
  // A field's number, named with the figures it leaves out:
  // 「坪量が大きすぎて重量・用紙代を計算できません」.
  ERunTooLarge(std::string_view field, std::string_view figures);
};

// A run field's text as typed or pasted, made plain: full-width digits and
// point become ASCII ones, and thousands separators ("," or "，") between
// groups of three digits are dropped. kUnfinished is a text on its way to a
// number ("1,00" while typing 1,000; kept as typed, made ASCII); kRefused a
// text that never becomes one (a letter, a space, a misplaced separator, a
// second point or decimal, or any point without tenths).
struct RunText {
  enum class State { kPlain, kUnfinished, kRefused } state;
  std::string text;
};
RunText NormaliseRunText(std::string_view text, bool tenths);

// The run and paper fields' texts as 用紙比較 holds them, each read as its
// field reads it: 部数, 予備 %, 予備 枚, 坪量 or 連量 in its unit, キロ単価.
struct RunPaperTexts {
  std::string copies = {};
  std::string spare_percent = {};
  std::string spare_sheets = {};
  std::string weight = {};
  WeightUnit weight_unit = WeightUnit::kGsm;
  std::string price_per_kg = {};
  bool operator==(const RunPaperTexts&) const = default;
};

// Reads the three run fields: copies and spare sheets as whole numbers,
// the spare percentage with one decimal at most; an empty text is none.
// Throws Exception naming the field for any other text, and ERunTooLarge
// naming it for a number beyond 64 bits.
RunInput ReadRunInput(std::string_view copies, std::string_view spare_percent,
                      std::string_view spare_sheets);
RunInput ReadRunInput(const RunPaperTexts& texts);

// Reads the paper fields: the weight (坪量 or 連量 in its unit) and the
// price per kg, each with one decimal at most; an empty text is none.
// Throws Exception naming the field for any other text, and ERunTooLarge
// naming it for a number beyond 64 bits.
PaperInput ReadPaperInput(std::string_view weight, WeightUnit unit,
                          std::string_view price_per_kg);
PaperInput ReadPaperInput(const RunPaperTexts& texts);

// The run's figures on a sheet of the cut holding count pieces, in exact
// integer arithmetic: press = ceil(N / count) + ceil(ceil(N / count) * p /
// 100) + s, whole = ceil(press / pieces per whole sheet). Nothing when no
// run is given or the count is not positive. Throws ERunTooLarge rather
// than let a figure wrap.
std::optional<RunFigures> ComputeRun(const RunInput& run, int64_t count,
                                     int sai);
// The same for a sheet of which one whole sheet gives pieces_per_whole
// (above 0), such as a sheet of the shop's own.
std::optional<RunFigures> ComputeRunOfPieces(const RunInput& run, int64_t count,
                                             int64_t pieces_per_whole);

// The spares as the run fields hold them: "3 % ＋ 10 枚", "3 %", "10 枚"
// or "".
std::string SparesText(const std::string& percent, const std::string& sheets);

}  // namespace mironea
