// The registration dialog's entries: field tables, texts and their check.
#include "core/shop_entry.h"

#include <algorithm>
#include <array>

namespace mironea {

namespace {

// The position of a value here is the number of its Basis, since EntryOf indexes this table with
// the enum. The empty value stands first and is what a sheet without a basis writes.
constexpr ShopChoice kBasisChoices[] = {{"", "なし"},
                                        {"shiroku", "四六判"},
                                        {"kiku", "菊判"},
                                        {"a", "Ａ判"},
                                        {"b", "Ｂ判"}};
// EntryOf writes the texts "T" and "Y" itself instead of looking them up, so a value changed here
// has to be changed there too, or the check refuses the entry.
constexpr ShopChoice kGrainChoices[] = {
    {"", "指定なし"}, {"T", "T目"}, {"Y", "Y目"}};

using T = ShopFieldType;
// Each field's letter is its own on its tab, and none is the tabs' (P, S)
// or the buttons' (A, D).
constexpr ShopField kPressFields[] = {
    {"name", "名前", 'N', "", T::kName, true},
    {"max", "最大の用紙", 'X', "長辺x短辺 mm（例 939x636）", T::kSize, true},
    {"min", "最小の用紙", 'I', "長辺x短辺 mm。空ならなし", T::kSize, false},
    {"gripper", "クワエ", 'G', "mm", T::kMargin, true},
    {"tail", "クワエ尻", 'T', "mm", T::kMargin, false},
    {"left", "左", 'L', "mm", T::kMargin, false},
    {"right", "右", 'R', "mm", T::kMargin, false},
    {"colours", "色数", 'C', "1回に刷れる色の数", T::kCount, false},
    {"perfector", "両面機", 'W', "表と裏を1回で刷る", T::kFlag, false},
    {"plate", "刷版代", 'B', "円／版。料金がどれも空なら数だけ", T::kCount,
     false},
    {"setup", "準備代", 'J', "円／色・版組", T::kCount, false},
    {"setup_sheets", "準備の通し", 'U', "準備代に含む通し数", T::kCount, false},
    {"per_thousand", "通し料", 'K', "円／色・それを超える1,000通し", T::kCount,
     false},
    {"cutting", "断裁代", 'F', "円／1,000枚", T::kCount, false},
    {"charge_spares", "予備も通し料に", 'Y', "予備の通しにも料金をかける",
     T::kFlag, false},
};

// The keys of a press's rates, whole yen (or impressions) from 0.
constexpr std::string_view kRateKeys[] = {"plate", "setup", "setup_sheets",
                                          "per_thousand", "cutting"};
// The order has to match the texts EntryOf builds for a ShopSheet, position by position, and the
// name has to stay first: CheckShopEntry takes index 0 as the section's name.
constexpr ShopField kSheetFields[] = {
    {"name", "名前", 'N', "", T::kName, true},
    {"size", "寸法", 'Z', "長辺x短辺 mm（例 788x546）", T::kSize, true},
    {"whole", "全紙", 'H', "買う紙の 長辺x短辺 mm。空なら寸法のまま", T::kSize,
     false},
    {"per_whole", "全紙からの枚数", 'U', "空なら割り切れる数、なければ 1",
     T::kCount, false},
    {"basis", "連量の判", 'B', "", T::kChoice, false, kBasisChoices},
    {"grain", "全紙の目", 'E', "", T::kChoice, false, kGrainChoices},
};

// Writes the long side first, so {788, 546} becomes "788x546".
std::string SizeText(SheetSize s) {
  return std::to_string(s.long_mm) + "x" + std::to_string(s.short_mm);
}

// These two words are the only ones FieldRefusal takes for a flag; "1" or "yes" would be refused.
std::string FlagText(bool b) { return b ? "true" : "false"; }

// The field's index in its table.
size_t Index(ShopKind kind, std::string_view key) {
  const auto fields = ShopFields(kind);
  // An unknown key gives the table's size, one past the last field. Callers index texts and
  // refusals with the result directly, so the key must be one of this kind's table.
  return std::find_if(fields.begin(), fields.end(),
                      [key](const ShopField& f) { return f.key == key; }) -
         fields.begin();
}

// The refusal of one field's text on its own.
std::string FieldRefusal(const ShopField& field, const std::string& text,
                         const std::vector<std::string>& other_names) {
  // Names come first because they have their own reason for an empty text and must be unique. This
  // branch returns on each path, so the kName case of the switch below is there only to complete
  // it.
  if (field.type == T::kName) {
    if (text.empty()) return "名前を入れてください";
    if (!IsShopName(text)) return "前後の空白や制御文字は名前に使えません";
    // mironea.ini names the press chosen; its comment mark would cut it.
    if (text.find(';') != std::string::npos) return "「;」は使えません";
    // The match is exact. An entry being edited must not find its own name in other_names, or it
    // would be refused as taken.
    if (std::find(other_names.begin(), other_names.end(), text) !=
        other_names.end()) {
      return "「" + text + "」という名前はもうあります";
    }
    return {};
  }
  // An optional field left empty is taken here and gets its default when the text is read as a
  // file, so the cases below see only texts that hold something.
  if (text.empty()) return field.required ? "入れてください" : std::string();
  // The file's comment mark would cut the value short.
  if (text.find(';') != std::string::npos) return "「;」は使えません";
  switch (field.type) {
    case T::kSize:
      if (!ReadShopSize(text)) {
        return "長辺x短辺を 1〜3000 mm の整数で入れてください";
      }
      break;
    case T::kMargin:
      if (!ReadShopMargin(text)) {
        return "0〜3000 mm の数（小数1桁まで）を入れてください";
      }
      break;
    case T::kCount:
      // The rates may be 0, unlike the colours and per_whole handled in the branches below, so
      // these keys are picked out before the general count.
      if (std::find(std::begin(kRateKeys), std::end(kRateKeys), field.key) !=
          std::end(kRateKeys)) {
        if (!ReadShopWhole(text, kMostRate)) {
          return "0〜" + std::to_string(kMostRate) + " の整数を入れてください";
        }
      } else if (field.key == "colours") {
        const auto n = ReadShopWhole(text, kMostColours);
        if (!n || *n == 0) return "1〜99 の整数を入れてください";
      } else {
        // The bound is the area of the largest sheet in mm²: no more pieces of 1x1 mm could be cut
        // from it.
        const auto n =
            ReadShopWhole(text, kLongestShopLength * kLongestShopLength);
        if (!n || *n == 0) return "1 以上の整数を入れてください";
      }
      break;
    case T::kFlag:
      if (text != "true" && text != "false") return "true か false です";
      break;
    case T::kChoice:
      // Compares with the file's value and not the label: "kiku" is taken, "菊判" is refused.
      if (std::none_of(field.choices.begin(), field.choices.end(),
                       [&](const ShopChoice& c) { return c.value == text; })) {
        return "選べるもののどれかにしてください";
      }
      break;
    case T::kName:
      break;
  }
  return {};
}

}  // namespace

// The spans view constant tables with static storage, so they stay valid for the whole run.
std::span<const ShopField> ShopFields(ShopKind kind) {
  if (kind == ShopKind::kPress) return kPressFields;
  return kSheetFields;
}

ShopEntry EntryOf(const Press& p) {
  // A press without rates gives empty texts for all five rate fields. Writing "0" instead would
  // give it rates when the entry is checked again.
  auto rate = [&](int32_t PressRates::*field) {
    return p.rates ? std::to_string((*p.rates).*field) : std::string();
  };
  // One text per row of kPressFields, in the same order. The last one is "true" for a press
  // without rates.
  return {ShopKind::kPress,
          {p.name, SizeText(p.max), p.min ? SizeText(*p.min) : "",
           MarginText(p.gripper_tenths), MarginText(p.tail_tenths),
           MarginText(p.left_tenths), MarginText(p.right_tenths),
           std::to_string(p.colours), FlagText(p.perfector),
           rate(&PressRates::plate_yen), rate(&PressRates::setup_yen),
           rate(&PressRates::setup_sheets), rate(&PressRates::per_thousand_yen),
           rate(&PressRates::cutting_yen),
           FlagText(!p.rates || p.rates->charge_spares)}};
}

ShopEntry EntryOf(const ShopSheet& s) {
  // kBasisChoices in the order of Basis.
  static_assert(std::size(kBasisChoices) == 5);
  // The assert above guards only the number of choices; their order has to be kept by hand.
  const std::string_view basis =
      kBasisChoices[static_cast<size_t>(s.basis)].value;
  return {ShopKind::kSheet,
          {s.name, SizeText(s.size), SizeText(s.whole),
           std::to_string(s.per_whole), std::string(basis),
           s.grain == SheetGrain::kT   ? "T"
           : s.grain == SheetGrain::kY ? "Y"
                                       : ""}};
}

// Starts from a default-constructed Press or ShopSheet, so the defaults shown are those of the
// types, and then empties the fields that the user has to fill or the file can work out.
ShopEntry NewShopEntry(ShopKind kind, std::string name) {
  ShopEntry entry;
  if (kind == ShopKind::kPress) {
    entry = EntryOf(Press{});
    entry.texts[Index(kind, "max")].clear();
    entry.texts[Index(kind, "min")].clear();
    entry.texts[Index(kind, "gripper")].clear();
  } else {
    entry = EntryOf(ShopSheet{});
    // With whole and per_whole empty, the file takes the size as the whole sheet and works out the
    // count itself.
    for (const char* key : {"size", "whole", "per_whole"}) {
      entry.texts[Index(kind, key)].clear();
    }
  }
  entry.texts[0] = std::move(name);
  return entry;
}

ShopEntryCheck CheckShopEntry(const ShopEntry& entry,
                              const std::vector<std::string>& other_names) {
  const auto fields = ShopFields(entry.kind);
  ShopEntryCheck check;
  check.refusals.resize(fields.size());
  std::vector<std::string> texts = entry.texts;
  // Brings a short or long list of texts to one per field, so that every index below is in range;
  // missing texts count as empty.
  texts.resize(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    check.refusals[i] = FieldRefusal(fields[i], texts[i], other_names);
  }
  // Fields that agree on their own must agree with each other.
  auto size_of = [&](std::string_view key) -> std::optional<SheetSize> {
    // A field refused on its own yields no size, so the comparisons below skip it and its first
    // reason stays.
    const size_t i = Index(entry.kind, key);
    if (!check.refusals[i].empty()) return std::nullopt;
    return ReadShopSize(texts[i]);
  };
  if (entry.kind == ShopKind::kPress) {
    const auto max = size_of("max");
    const auto min = size_of("min");
    // Long side is compared with long and short with short. For a maximum of 636x469 a minimum of
    // 470x400 passes, although 470 is more than 469, while 600x470 fails on the short side.
    if (max && min &&
        (min->long_mm > max->long_mm || min->short_mm > max->short_mm)) {
      check.refusals[Index(entry.kind, "min")] =
          "最大の用紙より大きくなっています";
    }
  } else {
    const auto size = size_of("size");
    const auto whole = size_of("whole");
    if (size && whole &&
        (whole->long_mm < size->long_mm || whole->short_mm < size->short_mm)) {
      check.refusals[Index(entry.kind, "whole")] = "寸法より小さくなっています";
    }
    const size_t per = Index(entry.kind, "per_whole");
    // Read after the comparison above, which may just have refused the whole sheet; per_whole is
    // then not blamed for a wrong sheet.
    const bool whole_taken = check.refusals[Index(entry.kind, "whole")].empty();
    if (size && whole_taken && check.refusals[per].empty() &&
        !texts[per].empty()) {
      // An empty whole sheet means the press sheet is bought in its own size, so the limit is
      // worked out from that size.
      const int64_t most = MostPerWhole(*size, whole.value_or(*size));
      // The dereference relies on FieldRefusal having read this same text with this same bound,
      // and on the test for an empty text above.
      if (*ReadShopWhole(texts[per], kLongestShopLength * kLongestShopLength) >
          most) {
        check.refusals[per] =
            "全紙の面積に入りません（多くて " + std::to_string(most) + " 枚）";
      }
    }
  }
  // Any refusal ends the check with press and sheet both unset, so ok() is false and the text
  // below is built only from fields taken one by one.
  if (std::any_of(check.refusals.begin(), check.refusals.end(),
                  [](const std::string& r) { return !r.empty(); })) {
    return check;
  }
  // Read as the file reads it: line 1 is the section's name, line 1 + i
  // the field i.
  std::string text = std::string("[") +
                     (entry.kind == ShopKind::kPress ? "press " : "sheet ") +
                     texts[0] + "]\n";
  // Empty texts get their line as well; leaving one out would shift the lines after it and put
  // problems beside the wrong field.
  for (size_t i = 1; i < fields.size(); ++i) {
    text += std::string(fields[i].key) + "=" + texts[i] + "\n";
  }
  const ShopReading reading = ReadShop(text);
  for (const ShopProblem& problem : reading.problems) {
    const size_t i = problem.line >= 1 && size_t(problem.line) <= fields.size()
                         ? problem.line - 1
                         : 0;
    // The first reason found for a field is kept.
    if (check.refusals[i].empty()) check.refusals[i] = problem.reason;
  }
  // ReadShop may report a problem and still use a default for the value. Here any problem refuses
  // the entry, so nothing typed is silently replaced.
  if (!reading.problems.empty()) return check;
  if (entry.kind == ShopKind::kPress && reading.shop.presses.size() == 1) {
    check.press = reading.shop.presses[0];
  } else if (entry.kind == ShopKind::kSheet &&
             reading.shop.sheets.size() == 1) {
    check.sheet = reading.shop.sheets[0];
  } else {
    // Without a reason here the caller would get neither an entry nor a refusal to show.
    check.refusals[0] = "読み取れません";
  }
  return check;
}

}  // namespace mironea
