// Fuzz target: shop.ini, the shop's presses and sheets, a file the shop
// edits by hand and may share between desks. Any bytes are read with
// ReadShop, which must neither fail nor hang.
//
// Input layout: the whole file, any length.
//
// Every entry read must be one the file could hold: a name that is valid
// UTF-8 without control characters or blanks at either end, unique within
// its kind; sizes long by short within 1..3000 mm, a press's minimum within
// its maximum, margins within 0..3000 mm in tenths, 1..99 colours, rates
// (when a press has them) within 0..kMostRate, a bought
// sheet no smaller than its press sheet and at most as many press sheets
// per bought sheet as its area holds to the nearest whole. Every problem
// names a line of the file (or the file, as 0), in order, with a reason
// in valid UTF-8. The text the program writes for the entries must read
// back as the same entries without a problem, also with a byte-order mark
// and CR LF; a press added at the end must be read after the others and
// change none of them. Each press takes its largest sheet and not one 1 mm
// longer or wider.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "checks.h"
#include "core/shop.h"

using namespace mironea;
using mironea::fuzz::Check;
using mironea::fuzz::IsValidUtf8;

namespace {

void CheckName(const std::string& name, std::set<std::string>& seen) {
  Check(!name.empty(), "an entry without a name");
  Check(IsValidUtf8(name), "a name that is not UTF-8");
  for (const char c : name) {
    Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F,
          "a name with a control character");
  }
  Check(name.front() != ' ' && name.front() != '\t' && name.back() != ' ' &&
            name.back() != '\t',
        "a name with a blank at an end");
  Check(seen.insert(name).second, "two entries of one name");
}

bool IsSize(SheetSize s) {
  return s.short_mm >= 1 && s.short_mm <= s.long_mm &&
         s.long_mm <= kLongestShopLength;
}

bool IsMargin(int32_t tenths) {
  return tenths >= 0 && tenths <= kLongestShopLength * 10;
}

void CheckEntries(const Shop& shop) {
  std::set<std::string> presses;
  for (const Press& p : shop.presses) {
    CheckName(p.name, presses);
    Check(IsSize(p.max), "a press's largest sheet out of range");
    if (p.min) {
      Check(IsSize(*p.min), "a press's smallest sheet out of range");
      Check(
          p.min->long_mm <= p.max.long_mm && p.min->short_mm <= p.max.short_mm,
          "a press's smallest sheet above its largest");
    }
    for (const int32_t m :
         {p.gripper_tenths, p.tail_tenths, p.left_tenths, p.right_tenths}) {
      Check(IsMargin(m), "a press's margin out of range");
    }
    Check(p.colours >= 1 && p.colours <= kMostColours,
          "a press's colours out of range");
    if (p.rates) {
      for (const int32_t rate :
           {p.rates->plate_yen, p.rates->setup_yen, p.rates->setup_sheets,
            p.rates->per_thousand_yen, p.rates->cutting_yen}) {
        Check(rate >= 0 && rate <= kMostRate, "a press's rate out of range");
      }
    }
    // The fit rule at its largest sheet.
    Check(PressTakes(p, p.max), "a press does not take its largest sheet");
    Check(!PressTakes(p, {p.max.long_mm + 1, p.max.short_mm}) &&
              !PressTakes(p, {p.max.long_mm, p.max.short_mm + 1}),
          "a press takes a sheet 1 mm over its largest");
    if (p.min) {
      Check(PressTakes(p, *p.min), "a press does not take its smallest sheet");
      Check(!PressTakes(p, {p.min->long_mm - 1, p.min->short_mm}) &&
                !PressTakes(p, {p.min->long_mm, p.min->short_mm - 1}),
            "a press takes a sheet 1 mm under its smallest");
    }
  }
  std::set<std::string> sheets;
  for (const ShopSheet& s : shop.sheets) {
    CheckName(s.name, sheets);
    Check(IsSize(s.size) && IsSize(s.whole), "a sheet's size out of range");
    Check(s.size.long_mm <= s.whole.long_mm &&
              s.size.short_mm <= s.whole.short_mm,
          "a bought sheet smaller than its press sheet");
    // Areas in 64 bits: at most 3000 x 3000 each.
    const int64_t whole = int64_t{s.whole.long_mm} * s.whole.short_mm;
    const int64_t size = int64_t{s.size.long_mm} * s.size.short_mm;
    Check(s.per_whole >= 1 && 2 * s.per_whole * size <= 2 * whole + size,
          "more press sheets per bought sheet than its area holds");
  }
}

// The text with every line ended by CR LF, after a byte-order mark.
std::string WithCrLf(std::string_view text) {
  std::string out = "\xEF\xBB\xBF";
  out.reserve(3 + text.size() + text.size() / 8);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ShopReading r = ReadShop(bytes);
  CheckEntries(r.shop);
  const int64_t lines =
      1 + static_cast<int64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  int previous = 0;
  for (const ShopProblem& p : r.problems) {
    Check(p.line >= previous && p.line <= lines,
          "a problem names no line of the file, or out of order");
    previous = p.line;
    Check(!p.reason.empty() && IsValidUtf8(p.reason),
          "a problem's reason is empty or not UTF-8");
  }

  // What the program writes for it reads back the same.
  const std::string text = ShopText(r.shop);
  Check(IsValidUtf8(text), "the shop text is not valid UTF-8");
  const ShopReading again{r.shop, {}};
  Check(ReadShop(text) == again, "the shop text reads otherwise");
  Check(ReadShop(WithCrLf(text)) == again,
        "the shop text with CR LF reads otherwise");

  // A press added at the end is read after the others, which stay.
  constexpr std::string_view kAdded = "追加の印刷機";
  // (Unless the file names it already: a second section of a name is
  // skipped.)
  if (bytes.find(kAdded) == std::string_view::npos) {
    std::string added;
    added.reserve(bytes.size() + 64);
    added.append(bytes)
        .append("\n[press ")
        .append(kAdded)
        .append("]\nmax=939x636\ngripper=10\n");
    const ShopReading more = ReadShop(added);
    Shop want = r.shop;
    Press p;
    p.name = kAdded;
    p.max = {939, 636};
    p.gripper_tenths = 100;
    want.presses.push_back(p);
    Check(more.shop == want,
          "a press added at the end is not read, or changes another entry");
  }
  return 0;
}
