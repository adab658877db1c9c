// The fixed catalogue of printing sheets: paper series, cuts and sizes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace mironea {

inline constexpr int kBanCount = 10;
inline constexpr int kSaiCount = 13;
inline constexpr int kSheetCount = kBanCount * kSaiCount;

// One catalogue row: series index, cut index and the size in whole mm.
// long_mm is always drawn across, short_mm down, whichever is larger.
struct SheetEntry {
  int32_t ban;
  int32_t sai;
  int32_t long_mm;
  int32_t short_mm;
};

// Paper series names (UTF-8), in index order.
extern const std::array<std::string_view, kBanCount> ban_names;
// Cut names (UTF-8), in index order.
extern const std::array<std::string_view, kSaiCount> sai_names;
// How many sheets of each cut one whole sheet gives, in cut order: 全紙 1,
// ２切 2, ... 長１２切 12.
extern const std::array<int, kSaiCount> kPiecesPerWholeSheet;
// The 130 sheets, ordered by series and then cut; row = ban * 13 + sai.
extern const std::array<SheetEntry, kSheetCount> size_table;

// Returns the first catalogue row whose series and cut match, or -1 when
// the pair lies outside the catalogue.
int FindSheet(int ban, int sai);

struct SheetSize {
  int32_t long_mm;
  int32_t short_mm;
  bool operator==(const SheetSize&) const = default;
};

// The catalogue size of a sheet less its per-sheet reduction. The
// subtraction is done in 64 bits and clamped to the 32-bit range, so that
// any reduction read from a damaged settings file stays well defined.
// sheet_index must be 0..129.
SheetSize EffectiveSheetSize(int sheet_index, int32_t adj_long,
                             int32_t adj_short);

}  // namespace mironea
