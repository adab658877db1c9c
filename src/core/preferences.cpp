// mironea.ini read and written by hand: a few keys in one section, read
// line by line so that no byte sequence can make it fail or loop.
#include "core/preferences.h"

#include <map>
#include <tuple>

#include "core/comparison.h"
#include "core/shop.h"

namespace mironea {

namespace {

// Far more than the program ever writes; a larger file is no file of ours.
constexpr size_t kLargestFile = 64 * 1024;

// Strips spaces and tabs only, so ReadPreferences takes the '\r' off a line before calling this. A
// text of nothing but blanks gives an empty view. The result points into the text passed in and
// must not outlive it.
std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// A run-field value as the field takes it: made plain and readable as a
// number, or the default (empty).
std::string FieldValue(std::string_view text, bool tenths) {
  // Normalising comes first, so "5,000" is kept as "5000"; a text that is not plain afterwards,
  // such as "5a", becomes the empty default.
  const RunText r = NormaliseRunText(text, tenths);
  if (r.state != RunText::State::kPlain) return "";
  try {
    // The same readers as the fields: a number within 64 bits.
    if (tenths) {
      // Called only to see whether it throws; the result is dropped. Every value with a decimal
      // (spare percentage, weight, price) goes through this one argument, whichever field it
      // belongs to.
      ReadRunInput("", r.text, "");
    } else {
      ReadRunInput(r.text, "", "");
    }
  } catch (const Exception&) {
    return "";
  }
  // The normalised text is returned, not the typed one, so writing it out and reading it again
  // gives the same value.
  return r.text;
}

// Case counts: "True" is neither. The empty result leaves the fallback to the caller: optimum
// keeps the value it had, the other two check boxes become false.
std::optional<bool> BoolValue(std::string_view text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

// Looks at the characters alone, not at the length or the place of '='. An empty text passes and
// means no geometry. None of these characters is a ';', a blank or a line end, so an accepted
// value survives being written on one line.
bool IsBase64(std::string_view text) {
  for (const char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                    (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
    if (!ok) return false;
  }
  return true;
}

// Series names separated by commas, in any order; an unknown one spoils
// the list.
std::optional<std::array<bool, kBanCount>> SeriesValue(std::string_view text) {
  // All false at the start, so an empty value means that no series is shown, while a missing key
  // leaves the default of all shown.
  std::array<bool, kBanCount> shown{};
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view name = Trim(text.substr(0, comma));
    bool known = false;
    for (int b = 0; b < kBanCount; ++b) {
      if (name == ban_names[b]) shown[b] = known = true;
    }
    if (!known) return std::nullopt;
    if (comma == std::string_view::npos) break;
    // After a trailing comma nothing is left and the loop ends, so "四六判," reads the same as "四六判".
    text.remove_prefix(comma + 1);
  }
  return shown;
}

const char* Bool(bool b) { return b ? "true" : "false"; }

}  // namespace

ComparisonPreferences ReadPreferences(std::string_view bytes) {
  // Left in place, the mark would stick to a "[comparison]" on the first line; that line would not
  // count as a header and the keys under it would be dropped.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // The keys of the two sections, the last of each, by section.
  std::map<std::string, std::string, std::less<>> values;
  std::map<std::string, std::string, std::less<>> shop_values;
  std::map<std::string, std::string, std::less<>> quote_values;
  // Null means that keys are skipped: before the first header and under any section not known
  // here.
  std::map<std::string, std::string, std::less<>>* section = nullptr;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // Each pass removes at least one byte, the line with its '\n' or all that is left, so the loop
    // ends on any input. A last line without '\n' is still read.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // The whole trimmed line must match, in this case. An unknown header sets null instead of
      // keeping the old section, so "copies=1" under "[other]" cannot land in [comparison].
      section = line == "[comparison]" ? &values
                : line == "[shop]"     ? &shop_values
                : line == "[quotes]"   ? &quote_values
                                       : nullptr;
      continue;
    }
    // The first '=' divides key from value, so a value may hold more of them, as the padding of
    // base64 does.
    const size_t equals = line.find('=');
    if (section == nullptr || equals == std::string_view::npos) continue;
    std::string_view value = line.substr(equals + 1);
    // Cut at ';' first and trimmed after, so the blanks before a comment go too: "T   ; T, Y or
    // empty" becomes "T".
    value = Trim(value.substr(0, value.find(';')));
    (*section)[std::string(Trim(line.substr(0, equals)))] = std::string(value);
  }
  // Tells a missing key (no value) from one present but empty; for series the two mean different
  // things.
  auto get = [&values](std::string_view key) -> std::optional<std::string> {
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };

  // Starts from the defaults; below, a choice that matches none of the known words changes
  // nothing.
  ComparisonPreferences p;
  if (auto v = get("copies")) p.run.copies = FieldValue(*v, false);
  if (auto v = get("spare_percent")) p.run.spare_percent = FieldValue(*v, true);
  if (auto v = get("spare_sheets")) p.run.spare_sheets = FieldValue(*v, false);
  if (auto v = get("sheet_grain")) {
    if (*v == "T") p.sheet_grain = SheetGrain::kT;
    if (*v == "Y") p.sheet_grain = SheetGrain::kY;
  }
  if (auto v = get("product_grain")) {
    if (*v == "height") p.product_grain = ProductGrain::kHeight;
    if (*v == "width") p.product_grain = ProductGrain::kWidth;
  }
  if (auto v = get("weight")) p.run.weight = FieldValue(*v, true);
  if (auto v = get("weight_unit")) {
    if (*v == "gsm") p.run.weight_unit = WeightUnit::kGsm;
    if (*v == "shiroku-kg") p.run.weight_unit = WeightUnit::kShirokuKg;
    if (*v == "kiku-kg") p.run.weight_unit = WeightUnit::kKikuKg;
  }
  if (auto v = get("price_per_kg")) p.run.price_per_kg = FieldValue(*v, true);
  // An earlier version kept 最適面付で計算 as use_optimum.
  for (const char* key : {"use_optimum", "optimum"}) {
    // This order holds whatever the order in the file, so optimum overrides use_optimum. A value
    // that is not a boolean keeps what stands so far: the default, or what use_optimum gave.
    if (auto v = get(key)) p.optimum = BoolValue(*v).value_or(p.optimum);
  }
  if (auto v = get("hide_against_grain")) {
    p.hide_against_grain = BoolValue(*v).value_or(false);
  }
  if (auto v = get("show_no_fit")) {
    p.show_no_fit = BoolValue(*v).value_or(false);
  }
  if (auto v = get("series")) {
    if (auto shown = SeriesValue(*v)) p.series = *shown;
  }
  // Colours as one digit 0 to 8; the method by its key.
  for (const auto& [key, side] :
       {std::pair{"colours_front", &SideColours::front},
        std::pair{"colours_back", &SideColours::back}}) {
    // The length is checked in bytes, so "04", an empty value and the full-width "８" (three bytes
    // in UTF-8) are refused and the side keeps its default.
    if (auto v = get(key); v && v->size() == 1 && (*v)[0] >= '0' &&
                           (*v)[0] <= '0' + kMostSideColours) {
      p.colours.*side = (*v)[0] - '0';
    }
  }
  if (auto v = get("method")) {
    for (const PrintMethod m :
         {PrintMethod::kSheetwise, PrintMethod::kTurn, PrintMethod::kTumble,
          PrintMethod::kPerfector}) {
      if (*v == MethodKey(m)) p.method = m;
    }
  }
  if (auto v = get("press"); v && IsShowableName(*v)) p.press = *v;
  if (auto v = get("geometry"); v && IsBase64(*v)) p.geometry = *v;
  // Paths of the shop's file and of the quotes' database: valid UTF-8
  // without control characters.
  for (const auto& [values, key, field] :
       {std::tuple{&shop_values, "file", &ComparisonPreferences::shop_file},
        std::tuple{&quote_values, "database",
                   &ComparisonPreferences::quote_database}}) {
    // Here values is the pointer from the tuple, to the [shop] or the [quotes] map, and hides the
    // [comparison] map of the same name.
    if (const auto it = values->find(key);
        it != values->end() && IsShowableName(it->second)) {
      p.*field = it->second;
    }
  }
  return p;
}

// Texts are written as they stand, without escaping. Reading gives the same values back only if
// they hold no ';' or line break and no blanks at their ends, which is so for values
// ReadPreferences returned.
std::string PreferencesText(const ComparisonPreferences& p) {
  std::string series;
  for (int b = 0; b < kBanCount; ++b) {
    if (!p.series[b]) continue;
    if (!series.empty()) series += ",";
    series += ban_names[b];
  }
  const char* sheet_grain = p.sheet_grain == SheetGrain::kT   ? "T"
                            : p.sheet_grain == SheetGrain::kY ? "Y"
                                                              : "";
  const char* product_grain =
      p.product_grain == ProductGrain::kHeight  ? "height"
      : p.product_grain == ProductGrain::kWidth ? "width"
                                                : "";
  // The gsm unit is named and not left empty like the grains: an empty unit would be read back as
  // the default, kShirokuKg.
  const char* unit = p.run.weight_unit == WeightUnit::kShirokuKg ? "shiroku-kg"
                     : p.run.weight_unit == WeightUnit::kKikuKg  ? "kiku-kg"
                                                                 : "gsm";
  std::string t;
  t += "; ミロネア 用紙比較の入力（UTF-8）。"
       "空の値は未入力、読めない値は既定値になります。\n";
  t += "[comparison]\n";
  t += "; 部数、予備 %（小数1桁まで）、予備 枚\n";
  t += "copies=" + p.run.copies + "\n";
  t += "spare_percent=" + p.run.spare_percent + "\n";
  t += "spare_sheets=" + p.run.spare_sheets + "\n";
  t += "; 全紙の目: T（T目）、Y（Y目）または空（指定なし）\n";
  t += std::string("sheet_grain=") + sheet_grain + "\n";
  t += "; 製品の目: height（天地に平行）、width（左右に平行）または空\n";
  t += std::string("product_grain=") + product_grain + "\n";
  t += "; 坪量（g/m²）または連量（kg）と、その単位: gsm、shiroku-kg、kiku-kg\n";
  t += "weight=" + p.run.weight + "\n";
  t += std::string("weight_unit=") + unit + "\n";
  t += "; キロ単価（円/kg）\n";
  t += "price_per_kg=" + p.run.price_per_kg + "\n";
  t += "; チェックボックス: true または false\n";
  t += std::string("optimum=") + Bool(p.optimum) + "\n";
  t += std::string("hide_against_grain=") + Bool(p.hide_against_grain) + "\n";
  t += std::string("show_no_fit=") + Bool(p.show_no_fit) + "\n";
  t += "; 表示する判（カンマ区切り）\n";
  t += "series=" + series + "\n";
  t += "; 色数 表・裏（0〜8、裏 0 は片面）と刷り方: sheetwise（表裏別版）、"
       "turn（打ち返し）、tumble（くわえ替え）、perfector（両面機）\n";
  t += "colours_front=" + std::to_string(p.colours.front) + "\n";
  t += "colours_back=" + std::to_string(p.colours.back) + "\n";
  t += "method=" + std::string(MethodKey(p.method)) + "\n";
  t += "; 印刷機（shop.ini の [press 名前] の名前。空は指定なし）\n";
  t += "press=" + p.press + "\n";
  t += "; ウィンドウの位置と大きさ\n";
  t += "geometry=" + p.geometry + "\n";
  // The key "file" counts only below this header, and "database" only below [quotes], so the order
  // of these lines matters.
  t += "[shop]\n";
  t += "; 印刷機と用紙のファイル（空は data と同じフォルダの shop.ini）\n";
  t += "file=" + p.shop_file + "\n";
  t += "[quotes]\n";
  t += "; 見積のデータベース（空は data と同じフォルダの mironea.sqlite）\n";
  t += "database=" + p.quote_database + "\n";
  return t;
}

std::optional<std::string> LoadPreferences(ComparisonPreferences& prefs,
                                           const std::filesystem::path& file) {
  std::string bytes;
  // One byte more than the limit is asked for: 65,537 bytes in hand prove the file too large,
  // without reading the rest of it. On failure the return comes before prefs is touched.
  if (auto unread = ReadFileStart(file, kLargestFile + 1, bytes)) {
    return unread;
  }
  // A huge file is damaged.
  prefs = bytes.size() > kLargestFile ? ComparisonPreferences{}
                                      : ReadPreferences(bytes);
  return std::nullopt;
}

// Drops the reason. When the file cannot be read, prefs is still as constructed, which is the
// defaults.
ComparisonPreferences LoadPreferences(const std::filesystem::path& file) {
  ComparisonPreferences prefs;
  (void)LoadPreferences(prefs, file);
  return prefs;
}

std::optional<SaveFailure> SavePreferences(const ComparisonPreferences& prefs,
                                           const std::filesystem::path& file) {
  // The text is complete before WriteKeptFile is called, so building it cannot leave a
  // half-written file.
  return WriteKeptFile(file, PreferencesText(prefs));
}

}  // namespace mironea
