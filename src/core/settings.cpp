// The settings record's file image, and the parts of the settings file's
// load and save that are the same on every system. The file itself is read
// and written in settings_file_posix.cpp or settings_file_windows.cpp.
#include "core/settings.h"

#include <cstdio>
#include <random>
#include <system_error>

#include "core/settings_file.h"

namespace mironea {

namespace {

// Lowest byte first whatever the machine's own order: 0x11223344 is stored as 44 33 22 11.
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Get32(const uint8_t* p) {
  uint32_t v = 0;
  // Each byte is widened before the shift; as a plain int, a byte of 0x80 or more shifted by 24
  // would reach the sign bit.
  for (int i = 0; i < 4; ++i) v |= uint32_t{p[i]} << (8 * i);
  return v;
}

}  // namespace

namespace settings_file {

std::filesystem::path::string_type TemporaryPrefix(
    const std::filesystem::path& file) {
  std::filesystem::path::string_type name = file.filename().native();
  if (name.size() <= kTemporaryPrefixLength) return name;
  size_t end = kTemporaryPrefixLength;
#ifdef _WIN32
  // Not between the two halves of a surrogate pair.
  if (name[end - 1] >= 0xD800 && name[end - 1] <= 0xDBFF) --end;
#else
  // Not inside a UTF-8 sequence: back to the byte that starts it.
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
    --end;
  }
#endif
  name.resize(end);
  return name;
}

std::filesystem::path TemporaryName(const std::filesystem::path& file) {
  static std::mt19937 rng([] {
    std::random_device device;
    return device() ^
           static_cast<unsigned>(Clock::now().time_since_epoch().count());
  }());
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp",
                static_cast<unsigned>(rng()));
  std::filesystem::path name = TemporaryPrefix(file);
  name += suffix;
  return file.parent_path() / name;
}

}  // namespace settings_file

std::filesystem::path SettingsFilePath() {
  // With an error code, absolute reports a lost working folder instead of throwing.
  std::error_code error;
  std::filesystem::path path =
      std::filesystem::absolute(kSettingsFileName, error);
  if (error) return kSettingsFileName;
  return path;
}

std::array<uint8_t, kSettingsFileSize> EncodeSettings(const SettingsRecord& r) {
  // Flags take bytes 0 to 2, the colour 3 to 6, the index 7 to 10, then 8 bytes per sheet: 11 + 8
  // x 130 = 1051.
  std::array<uint8_t, kSettingsFileSize> b{};
  b[0] = r.show_sheet_size;
  b[1] = r.show_bleeds;
  b[2] = r.show_margins;
  Put32(&b[3], r.product_color);
  Put32(&b[7], static_cast<uint32_t>(r.color_index));
  for (int k = 0; k < kSheetCount; ++k) {
    Put32(&b[11 + 8 * k], static_cast<uint32_t>(r.adjust[k].adj_long));
    Put32(&b[15 + 8 * k], static_cast<uint32_t>(r.adjust[k].adj_short));
  }
  return b;
}

// Uses the same offsets as EncodeSettings; change both together, or existing files are misread.
SettingsRecord DecodeSettings(const std::array<uint8_t, kSettingsFileSize>& b) {
  SettingsRecord r;
  r.show_sheet_size = b[0];
  r.show_bleeds = b[1];
  r.show_margins = b[2];
  r.product_color = Get32(&b[3]);
  // The casts there and back keep the sign: -1 is stored as FF FF FF FF and returns as -1.
  r.color_index = static_cast<int32_t>(Get32(&b[7]));
  for (int k = 0; k < kSheetCount; ++k) {
    r.adjust[k].adj_long = static_cast<int32_t>(Get32(&b[11 + 8 * k]));
    r.adjust[k].adj_short = static_cast<int32_t>(Get32(&b[15 + 8 * k]));
  }
  return r;
}

std::string SaveStepText(SaveStep step) {
  switch (step) {
    case SaveStep::kOpen:
      return "設定ファイルのオープン";
    case SaveStep::kWrite:
      return "一時ファイルの書き込み";
    case SaveStep::kSync:
      return "ディスクへの書き出し";
    case SaveStep::kReplace:
      return "元のファイルとの置き換え";
  }
  return "保存";
}

}  // namespace mironea
