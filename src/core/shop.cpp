// shop.ini read and written by hand: sections of a few keys, read line by
// line so that no byte sequence can make it fail or loop, every problem
// kept with its line for the window to name.
#include "core/shop.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "core/excerpt.h"

namespace mironea {

namespace {

// The result is a view into the argument, so it lives only as long as the text behind it. Only
// spaces and tabs go; a text of nothing else gives an empty view, which also keeps substr from
// being called with npos.
std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

namespace {

// The length of the showable character at the text's start: valid UTF-8
// in shortest form, not a surrogate, not a control character; 0 when there
// is none.
size_t ShowableLength(std::string_view s) {
  // The first byte is read unchecked, so the text must not be empty; both callers loop only while
  // bytes remain.
  const auto b = static_cast<unsigned char>(s[0]);
  if (b < 0x20 || b == 0x7F) return 0;
  if (b < 0x80) return 1;
  size_t more = 0;
  uint32_t cp = 0;
  // 0xC0 and 0xC1 are left out because they could only begin an overlong form, and leads above
  // 0xF4 because they lie past U+10FFFF. A stray continuation byte matches no branch and gives 0.
  if (b >= 0xC2 && b <= 0xDF) {
    more = 1;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    more = 2;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    more = 3;
    cp = b & 0x07;
  } else {
    return 0;
  }
  // A character needs its lead and all of its continuation bytes. One cut off by the end of the
  // text gives 0 here, before the loop could read past the view.
  if (more >= s.size()) return 0;
  for (size_t k = 1; k <= more; ++k) {
    const auto c = static_cast<unsigned char>(s[k]);
    if ((c & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 starts as 3, and 3 * 64 + 0x29 gives 0xE9.
    cp = (cp << 6) | (c & 0x3F);
  }
  // The least value each length may carry. E0 9F BF decodes to 0x7FF, which two bytes can hold, so
  // as three bytes it is refused.
  const uint32_t least = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  // C1 control characters.
  if (cp <= 0x9F) return 0;
  return more + 1;
}

// A text of the file as a reason quotes it: every byte that is no
// showable character made U+FFFD, and cut to its first characters.
std::string Quoted(std::string_view text) {
  std::string shown;
  while (!text.empty()) {
    // A bad byte is replaced and skipped alone, so reading picks up again at the very next byte
    // and each turn shortens the text. A three-byte character cut after two bytes shows as two
    // U+FFFD.
    const size_t n = ShowableLength(text);
    shown += n == 0 ? "\uFFFD" : std::string(text.substr(0, n));
    text.remove_prefix(n == 0 ? 1 : n);
  }
  return Excerpt(shown);
}

}  // namespace

// An empty text passes, so code that needs a name must test for emptiness itself, as Header and
// IsShopName do.
bool IsShowableName(std::string_view s) {
  while (!s.empty()) {
    const size_t n = ShowableLength(s);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

namespace {

// A whole number of ASCII digits from 0 to most; nothing for any other
// text. Digits beyond the bound stop the reading, so no text overflows.
std::optional<int32_t> ReadWhole(std::string_view text, int32_t most) {
  // Signs, blanks and an empty text give nothing, while leading zeros are accepted: "007" reads as
  // 7.
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after every digit, so value is at most the bound before the next multiplication, and
    // ten times a 32-bit bound plus 9 fits easily in 64 bits.
    if (value > most) return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

// A length of a sheet: whole mm from 1 to the longest.
std::optional<int32_t> ReadLength(std::string_view text) {
  const auto mm = ReadWhole(text, kLongestShopLength);
  // Zero is refused because ExactPieces and MostPerWhole divide by the sides of a sheet.
  if (!mm || *mm == 0) return std::nullopt;
  return mm;
}

// A sheet size "LxS" ('x', 'X' or '×' between, blanks around the sides),
// the larger side taken as the long one.
std::optional<SheetSize> ReadSize(std::string_view text) {
  size_t at = std::string_view::npos;
  size_t width = 0;
  // The separators are tried in this order and the first occurrence splits the text. A second one
  // stays in a side and fails there: "10x20x30" leaves "20x30", which is no whole number. The
  // width is kept because '×' takes more than one byte in UTF-8.
  for (const std::string_view sep : {"x", "X", "×"}) {
    if (const size_t f = text.find(sep); f != std::string_view::npos) {
      at = f;
      width = sep.size();
      break;
    }
  }
  if (at == std::string_view::npos) return std::nullopt;
  const auto a = ReadLength(Trim(text.substr(0, at)));
  const auto b = ReadLength(Trim(text.substr(at + width)));
  if (!a || !b) return std::nullopt;
  // Either order is accepted: "728x1030" gives 1030 by 728. Later comparisons rely on the long
  // side coming first.
  return SheetSize{std::max(*a, *b), std::min(*a, *b)};
}

// A margin in tenths of a mm: digits with at most one decimal, from 0 to
// the longest length.
std::optional<int32_t> ReadMargin(std::string_view text) {
  const size_t point = text.find('.');
  // Without a point, substr up to npos is the whole text. "10.5" gives 105, "10." fails for want
  // of a decimal, and ".5" fails because ReadWhole refuses the empty whole part.
  const std::string_view whole = text.substr(0, point);
  int32_t tenth = 0;
  if (point != std::string_view::npos) {
    const std::string_view decimal = text.substr(point + 1);
    if (decimal.size() != 1 || !IsDigit(decimal[0])) return std::nullopt;
    tenth = decimal[0] - '0';
  }
  const auto mm = ReadWhole(whole, kLongestShopLength);
  // The bound holds for the sum, not just the whole part: "3000.0" is taken and "3000.1" is not.
  if (!mm || (*mm == kLongestShopLength && tenth > 0)) return std::nullopt;
  return *mm * 10 + tenth;
}

// The match is exact and case-sensitive, so "True" gives nothing. Callers sort out the empty value
// first, since it means not given rather than wrong.
std::optional<bool> ReadBool(std::string_view text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

std::string SizeText(SheetSize s) {
  return std::to_string(s.long_mm) + "x" + std::to_string(s.short_mm);
}

// Widened before the multiplication, so that large sides passed through the public MostPerWhole do
// not overflow 32 bits.
int64_t Area(SheetSize s) { return int64_t{s.long_mm} * s.short_mm; }

// The number of press sheets in a bought sheet when they divide it
// exactly in one orientation, else 1.
int32_t ExactPieces(SheetSize size, SheetSize whole) {
  // A 788x545 sheet does not divide 1090x788 as it lies (1090 % 788 is 302), but turned it does:
  // 1090 / 545 is 2 and 788 / 788 is 1, giving 2 pieces. When both ways fit exactly, the count is
  // the ratio of the areas either way, so the first hit is enough.
  for (const auto& [a, b] : {std::pair{size.long_mm, size.short_mm},
                             std::pair{size.short_mm, size.long_mm}}) {
    if (whole.long_mm % a == 0 && whole.short_mm % b == 0) {
      return (whole.long_mm / a) * (whole.short_mm / b);
    }
  }
  return 1;
}

// Paired by position with kBases: FinishSheet goes from name to basis and ShopText back again, so
// both arrays must keep the same order and length. The empty name stands first, for no basis.
constexpr std::string_view kBasisNames[] = {"", "shiroku", "kiku", "a", "b"};
constexpr Basis kBases[] = {Basis::kNone, Basis::kShiroku, Basis::kKiku,
                            Basis::kA, Basis::kB};

enum class Kind { kPress, kSheet };

// The value is already trimmed and rid of its comment; the line is kept so that a problem found
// when the section ends can still name the line of its key.
struct KeyLine {
  int line;
  std::string value;
};

// A section as read: its kind, name, header line and first value of each
// key.
struct Section {
  Kind kind;
  std::string name;
  int line;
  // The transparent comparator lets Take look a key up by string_view without building a string.
  std::map<std::string, KeyLine, std::less<>> keys;
};

// Holds at most one open section. Read collects the keys, and the next header or the end of the
// text makes Finish turn them into an entry, so keys may come in any order. Read moves the result
// out at the end, so a Reader serves one text.
class Reader {
 public:
  ShopReading Read(std::string_view bytes);

 private:
  void Problem(int line, std::string reason) {
    reading_.problems.push_back({line, std::move(reason)});
  }
  void Header(int number, std::string_view line);
  void Finish();
  void FinishPress(Section& s);
  void FinishSheet(Section& s);
  // The key's value and line, taken out of the section; nothing when the
  // section has no such key.
  static std::optional<KeyLine> Take(Section& s, std::string_view key);
  // Names the keys left in a section: none of its kind.
  void UnknownKeys(const Section& s);

  ShopReading reading_;
  // Empty before the first accepted header and after a refused one; in_skipped_ tells the two
  // cases apart.
  std::optional<Section> section_;
  bool in_skipped_ = false;  // lines of a skipped section are its own
  // Each accepted name with the line of its header, kept apart by kind so that a press and a sheet
  // may share a name. A name stays taken even when Finish later drops its section.
  std::map<std::string, int, std::less<>> press_names_;
  std::map<std::string, int, std::less<>> sheet_names_;
};

std::optional<KeyLine> Reader::Take(Section& s, std::string_view key) {
  const auto it = s.keys.find(key);
  if (it == s.keys.end()) return std::nullopt;
  // Moved out before the erase, which destroys the map's element. Taking a key out is what lets
  // UnknownKeys treat whatever is left as foreign.
  KeyLine k = std::move(it->second);
  s.keys.erase(it);
  return k;
}

// Must run after every Take of the section, or known keys would be reported. A section dropped
// early never gets here, so its one problem is not followed by a list of keys.
void Reader::UnknownKeys(const Section& s) {
  for (const auto& [key, k] : s.keys) {
    Problem(k.line, "「" + Quoted(key) + "」は" +
                        (s.kind == Kind::kPress ? "印刷機" : "用紙") +
                        "のキーではないため使いません");
  }
}

void Reader::Header(int number, std::string_view line) {
  // The previous section is complete whatever this header turns out to be, so it is stored before
  // any check can return.
  Finish();
  // Set in advance so that every early return below leaves the section's lines skipped; only a
  // fully accepted header clears it.
  in_skipped_ = true;
  // A header's comment is not stripped, so "[press A] ; note" is refused here.
  if (!line.ends_with(']')) {
    Problem(number, "見出しが「]」で終わっていないため、この節を使いません");
    return;
  }
  // The line starts with '[' and ends with ']', so it has at least two characters and the length
  // cannot wrap around.
  const std::string_view inside = Trim(line.substr(1, line.size() - 2));
  // Only the first run of blanks separates, so "[press A B]" names the press "A B".
  const size_t blank = inside.find_first_of(" \t");
  const std::string_view word = inside.substr(0, blank);
  const std::string_view name =
      blank == std::string_view::npos ? "" : Trim(inside.substr(blank));
  Kind kind;
  if (word == "press") {
    kind = Kind::kPress;
  } else if (word == "sheet") {
    kind = Kind::kSheet;
  } else {
    Problem(number,
            "[press 名前] でも [sheet 名前] でもないため、この節を使いません");
    return;
  }
  const char* what = kind == Kind::kPress ? "印刷機" : "用紙";
  if (name.empty()) {
    Problem(number, std::string(what) + "の名前がないため、この節を使いません");
    return;
  }
  if (!IsShowableName(name)) {
    Problem(number, std::string(what) +
                        "の名前に使えない文字があるため、この節を使いません");
    return;
  }
  auto& names = kind == Kind::kPress ? press_names_ : sheet_names_;
  if (const auto it = names.find(name); it != names.end()) {
    Problem(number, std::string(what) + "「" + Quoted(name) + "」は " +
                        std::to_string(it->second) +
                        " 行目にもあるため、この節を使いません");
    return;
  }
  names.emplace(std::string(name), number);
  in_skipped_ = false;
  section_ = Section{kind, std::string(name), number, {}};
}

void Reader::FinishPress(Section& s) {
  const std::string whose = "印刷機「" + s.name + "」";
  // The required keys are checked one after another and the first failure returns, so a dropped
  // press gives one problem. An empty value counts as unreadable here, unlike in the optional keys
  // below.
  const auto max = Take(s, "max");
  const auto gripper = Take(s, "gripper");
  Press p;
  p.name = s.name;
  // The required keys: without them the press is not used.
  if (!max) {
    Problem(s.line, "max（最大の用紙）がないため、" + whose + "を使いません");
    return;
  }
  if (const auto size = ReadSize(max->value)) {
    p.max = *size;
  } else {
    Problem(max->line, "max「" + Quoted(max->value) +
                           "」が長辺x短辺（1〜3000 mm の整数）ではないため、" +
                           whose + "を使いません");
    return;
  }
  if (!gripper) {
    Problem(s.line, "gripper（クワエ）がないため、" + whose + "を使いません");
    return;
  }
  if (const auto tenths = ReadMargin(gripper->value)) {
    p.gripper_tenths = *tenths;
  } else {
    Problem(gripper->line, "gripper「" + Quoted(gripper->value) +
                               "」が 0〜3000 mm（小数1桁まで）ではないため、" +
                               whose + "を使いません");
    return;
  }
  // An empty value means not given and raises no problem; ShopText writes a press without a
  // minimum that way.
  if (const auto min = Take(s, "min"); min && !min->value.empty()) {
    const auto size = ReadSize(min->value);
    if (!size) {
      Problem(min->line,
              "min「" + Quoted(min->value) +
                  "」が長辺x短辺（1〜3000 mm の整数）ではないため、最小の"
                  "用紙なしとします");
    } else if (size->long_mm > p.max.long_mm ||
               size->short_mm > p.max.short_mm) {
      Problem(min->line, "min「" + Quoted(min->value) + "」が max「" +
                             Quoted(max->value) +
                             "」より大きいため、最小の用紙なしとします");
    } else {
      p.min = *size;
    }
  }
  // A failed read leaves the field alone, so the message quotes the default still in it: 10
  // tenths, shown as "1 mm".
  for (const auto& [key, field] : {std::pair{"tail", &Press::tail_tenths},
                                   std::pair{"left", &Press::left_tenths},
                                   std::pair{"right", &Press::right_tenths}}) {
    const auto k = Take(s, key);
    if (!k || k->value.empty()) continue;
    if (const auto tenths = ReadMargin(k->value)) {
      p.*field = *tenths;
    } else {
      Problem(k->line, std::string(key) + "「" + Quoted(k->value) +
                           "」が 0〜3000 mm（小数1桁まで）ではないため、" +
                           MarginText(p.*field) + " mm とします");
    }
  }
  if (const auto k = Take(s, "colours"); k && !k->value.empty()) {
    if (const auto n = ReadWhole(k->value, kMostColours); n && *n > 0) {
      p.colours = *n;
    } else {
      Problem(k->line, "colours「" + Quoted(k->value) +
                           "」が 1〜99 の整数ではないため、4 色とします");
    }
  }
  if (const auto k = Take(s, "perfector"); k && !k->value.empty()) {
    if (const auto b = ReadBool(k->value)) {
      p.perfector = *b;
    } else {
      Problem(k->line, "perfector「" + Quoted(k->value) +
                           "」が true でも false でもないため、false とします");
    }
  }
  PressRates rates;
  // Tells a price of zero from no price: "plate=0" alone gives the press rates, with the others at
  // 0, while empty or unreadable values alone leave it without any.
  bool priced = false;
  for (const auto& [key, field, unit] :
       {std::tuple{"plate", &PressRates::plate_yen, " 円"},
        std::tuple{"setup", &PressRates::setup_yen, " 円"},
        std::tuple{"setup_sheets", &PressRates::setup_sheets, " 枚"},
        std::tuple{"per_thousand", &PressRates::per_thousand_yen, " 円"},
        std::tuple{"cutting", &PressRates::cutting_yen, " 円"}}) {
    const auto k = Take(s, key);
    if (!k || k->value.empty()) continue;
    if (const auto n = ReadWhole(k->value, kMostRate)) {
      rates.*field = *n;
      priced = true;
    } else {
      Problem(k->line, std::string(key) + "「" + Quoted(k->value) + "」が 0〜" +
                           std::to_string(kMostRate) +
                           " の整数ではないため、0" + unit + "とします");
    }
  }
  // Does not set priced, so charge_spares on its own does not give a press rates.
  if (const auto k = Take(s, "charge_spares"); k && !k->value.empty()) {
    if (const auto b = ReadBool(k->value)) {
      rates.charge_spares = *b;
    } else {
      Problem(k->line, "charge_spares「" + Quoted(k->value) +
                           "」が true でも false でもないため、true とします");
    }
  }
  if (priced) p.rates = rates;
  UnknownKeys(s);
  reading_.shop.presses.push_back(std::move(p));
}

void Reader::FinishSheet(Section& s) {
  const std::string whose = "用紙「" + s.name + "」";
  ShopSheet sheet;
  sheet.name = s.name;
  const auto size = Take(s, "size");
  if (!size) {
    Problem(s.line, "size（用紙の寸法）がないため、" + whose + "を使いません");
    return;
  }
  if (const auto read = ReadSize(size->value)) {
    sheet.size = *read;
  } else {
    Problem(size->line, "size「" + Quoted(size->value) +
                            "」が長辺x短辺（1〜3000 mm の整数）ではないため、" +
                            whose + "を使いません");
    return;
  }
  // Set before whole is looked at, so that a missing or rejected value leaves the sheet as its own
  // bought sheet.
  sheet.whole = sheet.size;
  if (const auto k = Take(s, "whole"); k && !k->value.empty()) {
    const auto read = ReadSize(k->value);
    if (!read) {
      Problem(k->line, "whole「" + Quoted(k->value) +
                           "」が長辺x短辺（1〜3000 mm の整数）ではないため、"
                           "用紙そのものを全紙とします");
    } else if (read->long_mm < sheet.size.long_mm ||
               read->short_mm < sheet.size.short_mm) {
      Problem(k->line, "whole「" + Quoted(k->value) + "」が size「" +
                           Quoted(size->value) +
                           "」より小さいため、用紙そのものを全紙とします");
    } else {
      sheet.whole = *read;
    }
  }
  // Computed only once whole is settled, and before per_whole is read, because the messages below
  // name this number as the fallback.
  sheet.per_whole = ExactPieces(sheet.size, sheet.whole);
  if (const auto k = Take(s, "per_whole"); k && !k->value.empty()) {
    // At most as many as the bought sheet's area holds, to the nearest
    // whole: trade sizes are rounded (四六判 1091 mm across gives two
    // 四六半才 of 546).
    const int64_t most = MostPerWhole(sheet.size, sheet.whole);
    const std::string fallback =
        "、" + std::to_string(sheet.per_whole) + " 枚とします";
    // The bound is 9,000,000, the number of 1x1 sheets in a 3000x3000 one; it still fits in 32
    // bits. The tighter limit of this sheet's own area gets its own message.
    const auto n = ReadWhole(k->value, kLongestShopLength * kLongestShopLength);
    if (!n || *n == 0) {
      Problem(k->line, "per_whole「" + Quoted(k->value) +
                           "」が 1 以上の整数ではないため" + fallback);
    } else if (*n > most) {
      Problem(k->line, "per_whole「" + Quoted(k->value) +
                           "」枚は全紙の面積に入らないため" + fallback);
    } else {
      sheet.per_whole = *n;
    }
  }
  // No test for an empty value is needed: it matches the first entry of kBasisNames and gives no
  // basis.
  if (const auto k = Take(s, "basis")) {
    const auto* it =
        std::find(std::begin(kBasisNames), std::end(kBasisNames), k->value);
    if (it != std::end(kBasisNames)) {
      sheet.basis = kBases[it - std::begin(kBasisNames)];
    } else {
      Problem(k->line, "basis「" + Quoted(k->value) +
                           "」が shiroku、kiku、a、b、空のどれでもないため、"
                           "なしとします");
    }
  }
  if (const auto k = Take(s, "grain")) {
    if (k->value == "T") {
      sheet.grain = SheetGrain::kT;
    } else if (k->value == "Y") {
      sheet.grain = SheetGrain::kY;
    } else if (!k->value.empty()) {
      Problem(k->line, "grain「" + Quoted(k->value) +
                           "」が T、Y、空のどれでもないため、なしとします");
    }
  }
  UnknownKeys(s);
  reading_.shop.sheets.push_back(std::move(sheet));
}

// Does nothing when no section is open, so Header and the end of Read can both call it freely; the
// reset keeps an entry from being stored twice.
void Reader::Finish() {
  if (!section_) return;
  if (section_->kind == Kind::kPress) {
    FinishPress(*section_);
  } else {
    FinishSheet(*section_);
  }
  section_.reset();
}

ShopReading Reader::Read(std::string_view bytes) {
  // Left in place, the mark would hide a '[' at the start of the first line.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  int number = 0;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // Each turn removes a line with its "\n", or the rest of the text when there is none, so the
    // loop ends on any input.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    ++number;
    // Removed before Trim, which does not count '\r' as a blank.
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      Header(number, line);
      continue;
    }
    // Tested after the header check, so the next header can end the skipping. The lines pass
    // without a problem because the refused header already has one.
    if (in_skipped_) continue;
    if (!section_) {
      Problem(number, "[press 名前] や [sheet 名前] の前の行のため使いません");
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      Problem(number, "キー=値 の形ではないため使いません");
      continue;
    }
    const std::string key(Trim(line.substr(0, equals)));
    std::string_view value = line.substr(equals + 1);
    // The value ends at its first ';', so "tail=5 ; note" gives "5". Only the first '=' split the
    // line, so a value may contain more of them.
    value = Trim(value.substr(0, value.find(';')));
    // try_emplace leaves an existing entry untouched, so the first value stands and the iterator
    // gives the line to name.
    const auto [it, added] =
        section_->keys.try_emplace(key, KeyLine{number, std::string(value)});
    if (!added) {
      Problem(number, "「" + Quoted(key) + "」は " +
                          std::to_string(it->second.line) +
                          " 行目にもあるため、この行は使いません");
    }
  }
  // No header follows the last section, so it is closed here.
  Finish();
  // Problems of a section's end name its header: back in line order.
  std::stable_sort(reading_.problems.begin(), reading_.problems.end(),
                   [](const ShopProblem& a, const ShopProblem& b) {
                     return a.line < b.line;
                   });
  // A member is not moved by a plain return, so the move is spelled out to avoid copying the
  // result.
  return std::move(reading_);
}

}  // namespace

std::optional<SheetSize> ReadShopSize(std::string_view text) {
  return ReadSize(text);
}

// Unlike ReadShopSize, which trims around each side, this and ReadShopWhole refuse blanks, so a
// caller must trim first.
std::optional<int32_t> ReadShopMargin(std::string_view text) {
  return ReadMargin(text);
}

std::optional<int32_t> ReadShopWhole(std::string_view text, int32_t most) {
  return ReadWhole(text, most);
}

bool IsShopName(std::string_view name) {
  return !name.empty() && Trim(name) == name && IsShowableName(name);
}

int64_t MostPerWhole(SheetSize size, SheetSize whole) {
  // Adding half of the divisor rounds to the nearest whole in integers. For 788x546 from 1091x788
  // it is 2149664 / 860496, which gives 2, where plain division of the areas would give 1. The
  // size must have no zero side.
  return (2 * Area(whole) + Area(size)) / (2 * Area(size));
}

// The numbers do not follow the order of the enum (kB is 1, kA is 3), so a cast cannot replace the
// switch.
int BasisSeries(Basis basis) {
  switch (basis) {
    case Basis::kShiroku:
      return 0;
    case Basis::kB:
      return 1;
    case Basis::kKiku:
      return 2;
    case Basis::kA:
      return 3;
    case Basis::kNone:
      break;
  }
  return -1;
}

ShopReading ReadShop(std::string_view bytes) { return Reader().Read(bytes); }

std::string ShopText(const Shop& shop) {
  std::string t;
  t += "; ミロネア 印刷機と用紙（UTF-8）。寸法は 長辺x短辺（mm の整数）、"
       "余白は mm（小数1桁まで）。\n";
  t += "; [press 名前]: max 最大の用紙、min 最小の用紙（空はなし）、gripper "
       "クワエ、tail クワエ尻、left 左、right 右、colours 1回の色数、"
       "perfector 両面機（true または false）、料金（円の整数、空はなし）: "
       "plate "
       "版1枚、setup 1色1版組の準備（setup_sheets 通しまで）、per_thousand "
       "1色でそれを超える1,000通しごと、cutting 断裁1,000枚ごと、"
       "charge_spares 予備も通しに数える（true または false）\n";
  t += "; [sheet 名前]: size 用紙、whole 全紙（購入する紙）、per_whole "
       "全紙1枚から取る枚数、basis 連量の判（shiroku、kiku、a、b または空）、"
       "grain 全紙の目（T、Y または空）\n";
  for (const Press& p : shop.presses) {
    t += "\n[press " + p.name + "]\n";
    t += "max=" + SizeText(p.max) + "\n";
    t += "min=" + (p.min ? SizeText(*p.min) : "") + "\n";
    t += "gripper=" + MarginText(p.gripper_tenths) + "\n";
    t += "tail=" + MarginText(p.tail_tenths) + "\n";
    t += "left=" + MarginText(p.left_tenths) + "\n";
    t += "right=" + MarginText(p.right_tenths) + "\n";
    t += "colours=" + std::to_string(p.colours) + "\n";
    t += std::string("perfector=") + (p.perfector ? "true" : "false") + "\n";
    // Without rates the value is left empty, and with them a zero is written as "0", so reading
    // the text back keeps the two apart.
    auto rate = [&](const char* key, int32_t PressRates::*field) {
      t += std::string(key) + "=" +
           (p.rates ? std::to_string((*p.rates).*field) : "") + "\n";
    };
    rate("plate", &PressRates::plate_yen);
    rate("setup", &PressRates::setup_yen);
    rate("setup_sheets", &PressRates::setup_sheets);
    rate("per_thousand", &PressRates::per_thousand_yen);
    rate("cutting", &PressRates::cutting_yen);
    // A press without rates gets "true", the default, which the reader accepts without giving the
    // press rates.
    t += std::string("charge_spares=") +
         (!p.rates || p.rates->charge_spares ? "true" : "false") + "\n";
  }
  for (const ShopSheet& s : shop.sheets) {
    const size_t basis =
        std::find(std::begin(kBases), std::end(kBases), s.basis) -
        std::begin(kBases);
    t += "\n[sheet " + s.name + "]\n";
    t += "size=" + SizeText(s.size) + "\n";
    t += "whole=" + SizeText(s.whole) + "\n";
    t += "per_whole=" + std::to_string(s.per_whole) + "\n";
    // A basis not found in kBases gives the index 5, which the remainder turns into 0, the empty
    // name.
    t += "basis=" + std::string(kBasisNames[basis % std::size(kBases)]) + "\n";
    t += std::string("grain=") +
         (s.grain == SheetGrain::kT   ? "T"
          : s.grain == SheetGrain::kY ? "Y"
                                      : "") +
         "\n";
  }
  return t;
}

std::string ShopProblemText(const ShopProblem& problem) {
  if (problem.line <= 0) return problem.reason;
  return std::to_string(problem.line) + " 行目: " + problem.reason;
}

// The sheet is compared as it lies and is not tried turned.
bool PressTakes(const Press& press, SheetSize sheet) {
  if (sheet.long_mm > press.max.long_mm ||
      sheet.short_mm > press.max.short_mm) {
    return false;
  }
  return !press.min || (sheet.long_mm >= press.min->long_mm &&
                        sheet.short_mm >= press.min->short_mm);
}

std::string MarginText(int32_t tenths) {
  const int64_t t = tenths;
  // The sign is handled apart because -5 / 10 is 0 and would lose it: -5 gives "-0.5". In 64 bits
  // even the smallest int32_t can be negated. A zero decimal is dropped, so 100 gives "10" and 105
  // gives "10.5".
  const int64_t magnitude = t < 0 ? -t : t;
  std::string text = (t < 0 ? "-" : "") + std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) text += "." + std::to_string(magnitude % 10);
  return text;
}

std::string PressText(const Press& press) {
  return press.name + "（クワエ " + MarginText(press.gripper_tenths) + " mm）";
}

// Works on its own copy of the fields: all but these four pass through, and the caller's original
// stays as it was.
FieldTexts WithPressMargins(FieldTexts fields, const Press& press) {
  fields.k = MarginText(press.gripper_tenths);
  fields.kj = MarginText(press.tail_tenths);
  fields.left = MarginText(press.left_tenths);
  fields.right = MarginText(press.right_tenths);
  return fields;
}

std::filesystem::path ShopFilePath(const std::filesystem::path& settings_file,
                                   std::string_view configured) {
  const std::filesystem::path folder = settings_file.parent_path();
  if (configured.empty()) return folder / kShopFileName;
  // UTF-8 on every system, whatever its code page.
  const std::filesystem::path path(
      std::u8string(configured.begin(), configured.end()));
  return path.is_absolute() ? path : folder / path;
}

std::optional<std::string> LoadShop(ShopReading& reading,
                                    const std::filesystem::path& file) {
  // Cleared first, so a failed read does not leave the entries of an earlier load behind.
  reading = {};
  std::string bytes;
  // One byte more than the limit is asked for, so an oversized file shows in the size without
  // being read whole; a file of exactly the limit is still accepted.
  if (auto unread = ReadFileStart(file, kLargestShopFile + 1, bytes)) {
    return unread;
  }
  if (bytes.size() > kLargestShopFile) {
    reading.problems.push_back(
        {0, "ファイルが 1 MiB より大きいため、印刷機と用紙を読みません"});
    return std::nullopt;
  }
  reading = ReadShop(bytes);
  return std::nullopt;
}

std::optional<SaveFailure> SaveShop(const Shop& shop,
                                    const std::filesystem::path& file) {
  return WriteKeptFile(file, ShopText(shop));
}

}  // namespace mironea
