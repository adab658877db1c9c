// The user's display settings and sheet reductions, and the "data" file
// that keeps them between runs.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "core/catalogue.h"

namespace mironea {

// Colour value 0x00BBGGRR: red in the low byte.
using Color = uint32_t;
inline constexpr Color kWhite = 0x00FFFFFF;
inline constexpr Color kBlack = 0x00000000;
inline constexpr Color kRed = 0x000000FF;

// Per-sheet reduction of the catalogue size, in whole mm.
struct AdjustPair {
  int32_t adj_long = 0;
  int32_t adj_short = 0;
  bool operator==(const AdjustPair&) const = default;
};
using AdjustTable = std::array<AdjustPair, kSheetCount>;

// Defaults: all annotations on, swatch 0 (white), no reductions.
struct SettingsRecord {
  uint8_t show_sheet_size = 1;   // sheet size annotation; on when not 0
  uint8_t show_bleeds = 1;   // bleed gutter annotation
  uint8_t show_margins = 1;  // margin annotation
  int32_t color_index = 0;
  Color product_color = kWhite;
  AdjustTable adjust{};
  bool operator==(const SettingsRecord&) const = default;
};

// Size of the file image: 3 flags, colour, index, 130 pairs.
inline constexpr size_t kSettingsFileSize = 1051;
inline constexpr const char* kSettingsFileName = "data";

// The file image of a record (little-endian, colour before index).
std::array<uint8_t, kSettingsFileSize> EncodeSettings(const SettingsRecord& r);
// The record a file image stands for.
SettingsRecord DecodeSettings(const std::array<uint8_t, kSettingsFileSize>& b);

// Overwrites the record, which already holds its defaults, with as many
// bytes as the file holds (up to 1051); the rest keeps its default bytes.
// A missing, locked, unreadable or non-regular file leaves the record as it
// is. Nothing is reported and no file is created.
void LoadSettings(SettingsRecord& record,
                  const std::filesystem::path& file = kSettingsFileName);

// Writes the 1051 bytes in place from offset 0 without truncating; creates
// the file when it cannot be opened. Returns true only when all 1051 bytes
// were written. A file locked by another process is left untouched.
bool SaveSettings(const SettingsRecord& record,
                  const std::filesystem::path& file = kSettingsFileName);

}  // namespace mironea
