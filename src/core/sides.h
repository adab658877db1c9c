// Both sides of a sheet: the colours of each side and how the back is
// printed, and what follows from them on a press: the plates, the passes
// of one sheet and the plate sets the press is made ready for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mironea {

// The most colours one side of a job may have.
inline constexpr int32_t kMostSideColours = 8;

// How the back of a two-sided sheet is printed. A sheet without a back is
// printed on one side whatever the method says.
enum class PrintMethod {
  kSheetwise,  // 表裏別版: a plate set for the front and one for the back
  kTurn,       // 打ち返し: one set, the sheet turned left to right
  kTumble,     // くわえ替え: one set, the sheet turned top to bottom
  kPerfector,  // 両面機: both sides in one pass
};

// The colours of each side, 0 to kMostSideColours; back 0 is 片面.
struct SideColours {
  int32_t front = 0;
  int32_t back = 0;
  bool two_sided() const { return back > 0; }
  bool operator==(const SideColours&) const = default;
};

// The plates on the press together for one make-ready, and how many times
// each sheet goes through the press with them.
struct PlateSet {
  int32_t plates = 0;
  int32_t passes = 0;
  bool operator==(const PlateSet&) const = default;
};

// The printing of one sheet: 版数 (plates), 通し回数 (passes of one sheet)
// and the plate sets they are made of.
struct Printing {
  int32_t plates = 0;
  int32_t passes = 0;
  std::vector<PlateSet> sets;
  bool operator==(const Printing&) const = default;
};

// The printing of a job on a press of press_colours (above 0) colours a
// pass, colours clamped to 0..kMostSideColours:
//   片面 (back 0): F plates, ⌈F/c⌉ passes;
//   表裏別版: F + B plates, ⌈F/c⌉ + ⌈B/c⌉ passes;
//   打ち返し and くわえ替え: max(F, B) plates, 2⌈max(F, B)/c⌉ passes;
//   両面機: F + B plates, ⌈max(F, B)/c⌉ passes (c colours a side a pass).
// A press takes at most c colours a side at once, so a side of more
// colours than c is printed with several plate sets, one after the other:
// each holds up to c plates of a side (of each side on a perfector), and
// each set of a turned sheet prints twice, once on either side. The sets'
// plates and passes add up to the figures above. No colours, no sets.
Printing ComputePrinting(SideColours colours, PrintMethod method,
                         int32_t press_colours);

// Whether the method can print the job: any method for one side; 打ち返し
// and くわえ替え when the pieces on the sheet are an even number (half of
// them carry the fronts and half the backs); 両面機 only on a perfector.
bool MethodApplies(PrintMethod method, SideColours colours, int64_t count,
                   bool perfector);

// The method as mironea.ini writes it: "sheetwise", "turn", "tumble",
// "perfector"; and as the window and the page name it: "表裏別版",
// "打ち返し", "くわえ替え", "両面機" (and "片面" for one side).
std::string_view MethodKey(PrintMethod method);
std::string_view MethodName(PrintMethod method, SideColours colours);

// The colours as the page writes them: "4/4", "4/0".
std::string ColoursText(SideColours colours);

// The colours and the method together, as the line above 用紙比較's table
// names the printing every row is figured for: "色数 4/4・打ち返し",
// "色数 4/0・片面"; "" without colours.
std::string SidesText(SideColours colours, PrintMethod method);

}  // namespace mironea
