// Fuzz target: bytes become the "data" file, of any length. It is loaded,
// saved and loaded again with the program's own LoadSettings and
// SaveSettings.
//
// The file lives in a folder of this process's own on a memory-backed file
// system (/dev/shm when it can be written, else the temporary folder), so
// that the save's syncs cost nothing and the run is bound by the code, not
// by the disk. The real disk is the unit tests' (src/core/settings_test.cpp).
// What the loaded reductions do to a layout and a drawing is the fields
// target's: it lays a settings image over the defaults itself.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "checks.h"
#include "core/settings.h"

using namespace mironea;
using mironea::fuzz::Check;

namespace {

// Makes a fresh folder below parent; empty when it cannot.
std::string MakeFolder(const std::filesystem::path& parent) {
  std::string dir = (parent / "mironea-fuzz-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) return {};
  return dir;
}

// The folder of this process's own, removed at exit.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string dir = MakeFolder("/dev/shm");
    if (dir.empty()) {
      dir = MakeFolder(std::filesystem::temp_directory_path());
      if (dir.empty()) fuzz::Fail("no temporary folder");
      std::fprintf(stderr,
                   "data target: /dev/shm cannot be written, the data file "
                   "is in %s: every save waits for the disk\n",
                   dir.c_str());
    }
    static const std::string removed = dir;
    std::atexit([] { std::filesystem::remove_all(removed); });
    return std::filesystem::path(dir);
  }();
  return folder;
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

// True when the folder holds nothing but the data file: a save leaves no
// temporary file behind.
bool OnlyTheDataFile(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() != kSettingsFileName) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& folder = Folder();
  const std::filesystem::path file = folder / kSettingsFileName;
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
  Check(OnlyTheDataFile(folder), "save leaves another file beside the data");
  // The file keeps its length and its bytes past the record: the inputs (at
  // most 4096 bytes, fuzz/run's -max_len) lie well within the tail a save
  // keeps.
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
  return 0;
}
