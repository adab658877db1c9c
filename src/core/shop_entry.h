// One press or sheet of shop.ini as the registration dialog edits it: its
// fields as a table (the file's key, the label, what the field takes), the
// texts of an entry in the file's own notation, and the check of an
// entry's texts, field by field, with the reason beside each field that
// is refused. An entry the check takes is one the file reads back whole.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/shop.h"

namespace mironea {

enum class ShopKind { kPress, kSheet };

// What a field takes.
enum class ShopFieldType {
  kName,    // the section's name
  kSize,    // long x short, whole mm
  kMargin,  // mm, one decimal at most
  kCount,   // a whole number
  kFlag,    // true or false, a check box
  kChoice,  // one of a few values, a picker
};

// A value of a picker: the file's text and what the picker shows.
struct ShopChoice {
  std::string_view value;
  std::string_view label;
};

struct ShopField {
  std::string_view key;    // the file's key ("name" for the section's name)
  std::string_view label;  // the dialog's label
  char mnemonic;           // the letter Alt takes to the field
  std::string_view hint;   // what to type, beside the field
  ShopFieldType type;
  bool required;
  std::span<const ShopChoice> choices = {};  // for a picker
};

// The fields of a press or a sheet, name first, in the file's order.
std::span<const ShopField> ShopFields(ShopKind kind);

// The texts of one entry, one per field of its kind.
struct ShopEntry {
  ShopKind kind = ShopKind::kPress;
  std::vector<std::string> texts;
  bool operator==(const ShopEntry&) const = default;
};

// A new entry named `name`: the defaults the file gives, the required
// fields empty.
ShopEntry NewShopEntry(ShopKind kind, std::string name);
// The texts of an entry as the file holds it.
ShopEntry EntryOf(const Press& press);
ShopEntry EntryOf(const ShopSheet& sheet);

// An entry checked: for each field the reason it is refused (empty when
// the field takes its text), and the press or the sheet when every field
// does.
struct ShopEntryCheck {
  std::vector<std::string> refusals;
  std::optional<Press> press;
  std::optional<ShopSheet> sheet;
  bool ok() const { return press.has_value() || sheet.has_value(); }
};

// Checks an entry's texts as the file would read them, among the names
// the other entries of its kind already have.
ShopEntryCheck CheckShopEntry(const ShopEntry& entry,
                              const std::vector<std::string>& other_names);

}  // namespace mironea
