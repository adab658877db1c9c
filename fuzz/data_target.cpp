// Fuzz target: bytes become the "data" file, of any length. It is loaded,
// saved and loaded again, and the layout of a business card with the
// remaining fields at their start values is drawn with what was loaded.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "checks.h"
#include "core/catalogue.h"
#include "core/settings.h"
#include "core/test_fields.h"

using namespace mironea;
using mironea::fuzz::Check;

namespace {

// A "data" file in a folder of this process's own, removed at exit.
const std::filesystem::path& DataFile() {
  static const std::filesystem::path file = [] {
    std::string dir =
        (std::filesystem::temp_directory_path() / "mironea-fuzz-XXXXXX")
            .string();
    if (::mkdtemp(dir.data()) == nullptr) fuzz::Fail("no temporary folder");
    static const std::string folder = dir;
    std::atexit([] { std::filesystem::remove_all(folder); });
    return std::filesystem::path(dir) / kSettingsFileName;
  }();
  return file;
}

void WriteAll(const std::filesystem::path& file, const uint8_t* data,
              size_t size) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Check(fd >= 0, "cannot write the data file");
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    Check(n > 0, "cannot write the data file");
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
  std::vector<uint8_t> bytes;
  const int fd = ::open(file.c_str(), O_RDONLY);
  Check(fd >= 0, "cannot read the data file back");
  uint8_t buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0)
    bytes.insert(bytes.end(), buf, buf + n);
  ::close(fd);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& file = DataFile();
  WriteAll(file, data, size);

  // What the load must give: the file's bytes over the default image.
  auto expected = EncodeSettings(SettingsRecord{});
  std::copy_n(data, std::min(size, expected.size()), expected.begin());

  SettingsRecord record;
  LoadSettings(record, file);
  Check(EncodeSettings(record) == expected,
        "load does not take the file's bytes over the defaults");

  if (const auto failure = SaveSettings(record, file)) {
    fuzz::Fail("save reports a failure: " + SaveStepText(failure->step) + ": " +
               failure->reason);
  }
  const std::vector<uint8_t> saved = ReadAll(file);
  Check(saved.size() == std::max(size, kSettingsFileSize),
        "save changes the file's length wrongly");
  Check(std::equal(expected.begin(), expected.end(), saved.begin()),
        "saved image differs from the loaded one");
  Check(std::equal(saved.begin() + kSettingsFileSize, saved.end(),
                   data + std::min(size, kSettingsFileSize)),
        "save touches the bytes past the record");

  SettingsRecord again;
  LoadSettings(again, file);
  Check(again == record, "second load differs from the first");

  // Draw with what was loaded, on the first sheet whose size is reduced
  // (sheet 0 when none is).
  DrawOptions options;
  options.show_sheet_size = record.show_sheet_size != 0;
  options.show_bleeds = record.show_bleeds != 0;
  options.show_margins = record.show_margins != 0;
  options.product_color = record.product_color;
  int sheet = 0;
  while (sheet + 1 < kSheetCount && record.adjust[sheet] == AdjustPair{}) {
    ++sheet;
  }
  if (record.adjust[sheet] == AdjustPair{}) sheet = 0;
  // Counting the card's columns on a sheet of a thousand kilometres takes
  // ten million steps: the libFuzzer build leaves sheets longer than a
  // kilometre to the replay, as it leaves pieces beyond the budget.
  const SheetSize sheet_size = EffectiveSheetSize(
      sheet, record.adjust[sheet].adj_long, record.adjust[sheet].adj_short);
  constexpr int32_t kLongestSide = 1'000'000;
  if (fuzz::kPieceBudget > 0 && (sheet_size.long_mm > kLongestSide ||
                                 sheet_size.short_mm > kLongestSide)) {
    return 0;
  }
  fuzz::RunLayout(Fields("91", "55"), false, sheet / kSaiCount,
                  sheet % kSaiCount, record.adjust, options);
  return 0;
}
