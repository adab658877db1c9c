// Fuzz target: mironea.ini, where 用紙比較 keeps its run, paper, grain,
// check boxes and place from one start to the next. Any bytes are read
// with ReadPreferences, which must neither fail nor hang: the file is the
// user's to edit, and a shop may hand every desk the same one.
//
// Input layout: the whole file, any length.
//
// Every value read must be its default or one its field would take: 部数
// and 予備 枚 plain digits within int64, 予備 %, the weight and キロ単価
// digits with one decimal at most whose tenths fit in int64, the window's
// place base64 characters only. Besides, the file is read again by hand (a
// line at a time; [comparison]'s keys, the last of each; comments and
// other sections left out) and every value must be what its key's text
// says, or the default where the field would not take it. The text the
// program writes for what it read must read back as the same values, also
// with a byte-order mark and CR LF line ends, and a key added at the end
// must win over the file's own and change no other, tried on the file's
// last 256 bytes (the whole file when it is short, and one in 16 by its
// length).
//
// The file itself is read twice, by the program and by hand: the fuzzer
// spends its time on the reader rather than on copies of long inputs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "by_hand.h"
#include "checks.h"
#include "core/catalogue.h"
#include "core/preferences.h"

using namespace mironea;
using mironea::fuzz::AsciiOf;
using mironea::fuzz::Check;
using mironea::fuzz::Fail;
using mironea::fuzz::IsDigit;
using mironea::fuzz::IsValidUtf8;
using mironea::fuzz::Reading;
using mironea::fuzz::ReadTenthsByHand;
using mironea::fuzz::ReadWholeByHand;

namespace {

// Whether a value is one the whole-number fields (部数, 予備 枚) hold:
// ASCII digits only (or nothing) within int64.
bool IsWholeValue(std::string_view text) {
  return ReadWholeByHand(text).kind == Reading::Kind::kValue;
}

// Whether a value is one the fields with tenths (予備 %, the weight, キロ
// 単価) hold: digits, then optionally a point and at most one digit, whose
// tenths fit in int64.
bool IsTenthsValue(std::string_view text) {
  return ReadTenthsByHand(text).kind == Reading::Kind::kValue;
}

bool IsBase64(std::string_view text) {
  for (const char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                    IsDigit(c) || c == '+' || c == '/' || c == '=';
    if (!ok) return false;
  }
  return true;
}

// What a field makes of a pasted value when it takes it: full-width digits,
// point and comma made ASCII, separators dropped. Nothing when something
// else is in the text.
std::optional<std::string> PlainOf(std::string_view text) {
  auto out = AsciiOf(text);
  if (out) std::erase(*out, ',');
  return out;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

// The file read by hand: the last text of each key of a section.
std::map<std::string, std::string, std::less<>> KeysByHand(
    std::string_view bytes, std::string_view section = "[comparison]") {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::map<std::string, std::string, std::less<>> keys;
  bool in_section = false;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = TrimBlanks(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      in_section = line == section;
      continue;
    }
    const size_t equals = line.find('=');
    if (!in_section || equals == std::string_view::npos) continue;
    std::string_view value = line.substr(equals + 1);
    value = value.substr(0, value.find(';'));
    keys[std::string(TrimBlanks(line.substr(0, equals)))] =
        std::string(TrimBlanks(value));
  }
  return keys;
}

using Keys = std::map<std::string, std::string, std::less<>>;

const std::string* Find(const Keys& keys, std::string_view key) {
  const auto it = keys.find(key);
  return it == keys.end() ? nullptr : &it->second;
}

// A run or paper field's value against its key's text: kept as it is when
// the field holds it already; else nothing, or the text made plain when
// that is a value the field holds.
void CheckFieldValue(const std::string& got, const std::string* text,
                     bool tenths, const char* key) {
  const auto holds = [tenths](std::string_view v) {
    return tenths ? IsTenthsValue(v) : IsWholeValue(v);
  };
  if (!holds(got)) {
    Fail(std::string(key) + " read as \"" + got +
         "\", which its field would not take");
  }
  if (text == nullptr) {
    Check(got.empty(), "a value read for a key the file does not have");
    return;
  }
  if (holds(*text)) {
    if (got != *text) {
      Fail(std::string(key) + "=" + *text + " read as \"" + got + "\"");
    }
    return;
  }
  if (got.empty()) return;
  const auto plain = PlainOf(*text);
  if (!plain || got != *plain) {
    Fail(std::string(key) + "=" + *text + " read as \"" + got +
         "\", not the text made plain");
  }
}

std::optional<bool> BoolByHand(const std::string* text) {
  if (text == nullptr) return std::nullopt;
  if (*text == "true" || *text == "1") return true;
  if (*text == "false" || *text == "0") return false;
  return std::nullopt;
}

// The series shown against the key's text: names separated by commas.
// When every name is known that set, when one is not the default; a comma
// at the very end may be taken either way.
void CheckSeries(const std::array<bool, kBanCount>& got,
                 const std::string* text) {
  const std::array<bool, kBanCount> all = ComparisonPreferences{}.series;
  if (text == nullptr) {
    Check(got == all, "the series changed without the key");
    return;
  }
  std::array<bool, kBanCount> named{};
  bool all_known = true;
  bool trailing_comma = false;
  std::string_view rest = *text;
  if (!rest.empty()) {
    for (;;) {
      const size_t comma = rest.find(',');
      const std::string_view name = TrimBlanks(rest.substr(0, comma));
      bool known = false;
      for (int b = 0; b < kBanCount; ++b) {
        if (name == ban_names[b]) named[b] = known = true;
      }
      all_known &= known;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
      if (rest.empty()) {
        trailing_comma = true;
        break;
      }
    }
  }
  if (all_known) {
    Check(got == named, "the series are not those named");
  } else if (!trailing_comma) {
    Check(got == all, "series with an unknown name are not the default");
  } else {
    Check(got == all || got == named,
          "the series are neither those named "
          "nor the default");
  }
}

void CheckAgainstKeys(const ComparisonPreferences& p, const Keys& keys) {
  CheckFieldValue(p.run.copies, Find(keys, "copies"), false, "copies");
  CheckFieldValue(p.run.spare_percent, Find(keys, "spare_percent"), true,
                  "spare_percent");
  CheckFieldValue(p.run.spare_sheets, Find(keys, "spare_sheets"), false,
                  "spare_sheets");
  CheckFieldValue(p.run.weight, Find(keys, "weight"), true, "weight");
  CheckFieldValue(p.run.price_per_kg, Find(keys, "price_per_kg"), true,
                  "price_per_kg");

  const std::string* sheet_grain = Find(keys, "sheet_grain");
  const SheetGrain sheet = sheet_grain && *sheet_grain == "T" ? SheetGrain::kT
                           : sheet_grain && *sheet_grain == "Y"
                               ? SheetGrain::kY
                               : SheetGrain::kNone;
  Check(p.sheet_grain == sheet, "sheet_grain is not what the file says");
  const std::string* product_grain = Find(keys, "product_grain");
  const ProductGrain product =
      product_grain && *product_grain == "height"  ? ProductGrain::kHeight
      : product_grain && *product_grain == "width" ? ProductGrain::kWidth
                                                   : ProductGrain::kNone;
  Check(p.product_grain == product, "product_grain is not what the file says");
  const std::string* unit_text = Find(keys, "weight_unit");
  // 四六判 kg unless the file names another unit, as paper is named.
  const WeightUnit unit = unit_text && *unit_text == "gsm" ? WeightUnit::kGsm
                          : unit_text && *unit_text == "kiku-kg"
                              ? WeightUnit::kKikuKg
                              : WeightUnit::kShirokuKg;
  Check(p.run.weight_unit == unit, "weight_unit is not what the file says");

  // 最適面付で計算, kept as use_optimum by an earlier version: the new key
  // when it reads, else the old one, else on.
  const bool optimum =
      BoolByHand(Find(keys, "optimum"))
          .value_or(BoolByHand(Find(keys, "use_optimum")).value_or(true));
  Check(p.optimum == optimum, "optimum is not what the file says");
  Check(p.hide_against_grain ==
            BoolByHand(Find(keys, "hide_against_grain")).value_or(false),
        "hide_against_grain is not what the file says");
  Check(p.show_no_fit == BoolByHand(Find(keys, "show_no_fit")).value_or(false),
        "show_no_fit is not what the file says");
  CheckSeries(p.series, Find(keys, "series"));

  // The colours of a side: one digit 0 to 8, else 4 on the front and none
  // on the back; the method by its key, else 表裏別版.
  const auto colours = [&keys](const char* key, int32_t fallback) {
    const std::string* v = Find(keys, key);
    return v && v->size() == 1 && (*v)[0] >= '0' && (*v)[0] <= '8'
               ? (*v)[0] - '0'
               : fallback;
  };
  Check(p.colours.front == colours("colours_front", 4) &&
            p.colours.back == colours("colours_back", 0),
        "the colours are not what the file says");
  const std::string* method = Find(keys, "method");
  const PrintMethod want =
      method && *method == "turn"        ? PrintMethod::kTurn
      : method && *method == "tumble"    ? PrintMethod::kTumble
      : method && *method == "perfector" ? PrintMethod::kPerfector
                                         : PrintMethod::kSheetwise;
  Check(p.method == want, "the method is not what the file says");

  Check(IsBase64(p.geometry), "the geometry holds other than base64");
  const std::string* geometry = Find(keys, "geometry");
  Check(p.geometry == (geometry && IsBase64(*geometry) ? *geometry : ""),
        "the geometry is not what the file says");
}

// A value that names something (a press, a path): its text when valid
// UTF-8 without control characters (C0, DEL, C1), else empty.
std::string ShowableByHand(const std::string* value) {
  if (value == nullptr || !IsValidUtf8(*value)) return "";
  for (size_t i = 0; i < value->size(); ++i) {
    const auto c = static_cast<unsigned char>((*value)[i]);
    const bool c1 = c == 0xC2 && i + 1 < value->size() &&
                    static_cast<unsigned char>((*value)[i + 1]) <= 0x9F;
    if (c < 0x20 || c == 0x7F || c1) return "";
  }
  return *value;
}

// The text with every line ended by CR LF, after a byte-order mark, in one
// pass a line at a time. The program writes two dozen lines: room for 64
// more bytes is made once.
std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(3 + text.size() + 64);
  out.append("\xEF\xBB\xBF");
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      out.append(text.substr(start));
      break;
    }
    out.append(text.substr(start, end - start));
    out.append("\r\n");
    start = end + 1;
  }
  return out;
}

// The key added at the end, after a line break that ends whatever line the
// file ends with.
constexpr std::string_view kAddedKey = "\n[comparison]\ncopies=1234\n";

// The file's end on which the added key is tried: what the key meets is
// the file's last line, and reading a long file whole again for it would
// cost as much as the first read. The whole file when it is short, and one
// in 16 by its length, so that nothing only a long file does is missed.
constexpr size_t kAddedKeySuffix = 256;

std::string_view AddedKeyBytes(std::string_view bytes) {
  if (bytes.size() <= kAddedKeySuffix || bytes.size() % 16 == 0) return bytes;
  return bytes.substr(bytes.size() - kAddedKeySuffix);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ComparisonPreferences p = ReadPreferences(bytes);
  const auto keys = KeysByHand(bytes);
  CheckAgainstKeys(p, keys);
  // [comparison] press and [shop] file: their text when valid UTF-8
  // without control characters.
  Check(p.press == ShowableByHand(Find(keys, "press")),
        "the press is not what the file says");
  Check(
      p.shop_file == ShowableByHand(Find(KeysByHand(bytes, "[shop]"), "file")),
      "the shop file is not what the file says");
  Check(p.quote_database ==
            ShowableByHand(Find(KeysByHand(bytes, "[quotes]"), "database")),
        "the quotes' database is not what the file says");

  // What the program writes for it reads back the same.
  const std::string text = PreferencesText(p);
  Check(IsValidUtf8(text), "the preferences text is not valid UTF-8");
  Check(text.ends_with('\n') && text.find('\r') == std::string::npos,
        "the preferences text's lines are not ended by a line break");
  Check(ReadPreferences(text) == p, "the preferences text reads otherwise");
  Check(ReadPreferences(WithCrLf(text)) == p,
        "the preferences text with CR LF reads otherwise");

  // A key added at the end counts over the file's own and changes no other.
  const std::string_view end = AddedKeyBytes(bytes);
  ComparisonPreferences more =
      end.size() == bytes.size() ? p : ReadPreferences(end);
  more.run.copies = "1234";
  std::string added;
  added.reserve(end.size() + kAddedKey.size());
  added.append(end).append(kAddedKey);
  Check(ReadPreferences(added) == more,
        "a key added at the end does not count, or changes another");
  return 0;
}
