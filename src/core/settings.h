// The user's display settings and sheet reductions, and the "data" file
// that keeps them between runs.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/catalogue.h"
#include "core/color.h"

namespace mironea {

// Per-sheet reduction of the catalogue size, in whole mm.
struct AdjustPair {
  int32_t adj_long = 0;
  int32_t adj_short = 0;
  bool operator==(const AdjustPair&) const = default;
};
using AdjustTable = std::array<AdjustPair, kSheetCount>;

// Defaults: all annotations on, swatch 0 (white), no reductions.
struct SettingsRecord {
  uint8_t show_sheet_size = 1;  // sheet size annotation; on when not 0
  uint8_t show_bleeds = 1;      // bleed gutter annotation
  uint8_t show_margins = 1;     // margin annotation
  int32_t color_index = 0;
  Color product_color = kWhite;
  AdjustTable adjust{};
  bool operator==(const SettingsRecord&) const = default;
};

// Size of the file image: 3 flags, colour, index, 130 pairs.
inline constexpr size_t kSettingsFileSize = 1051;
inline constexpr const char* kSettingsFileName = "data";

// The settings file's full path: the working folder's absolute path as it
// is now, followed by "data"; only the name when the working folder cannot
// be found. Taken once at start-up, so that saving and its error message
// name the same file even when the working folder is gone later.
std::filesystem::path SettingsFilePath();

// The file image of a record (little-endian, colour before index).
std::array<uint8_t, kSettingsFileSize> EncodeSettings(const SettingsRecord& r);
// The record a file image stands for.
SettingsRecord DecodeSettings(const std::array<uint8_t, kSettingsFileSize>& b);

// How long a save waits for another copy of the program to finish its own
// save (a few milliseconds) or for another process to let go of the file;
// a load on Windows waits as long for a save to let go of it.
inline constexpr std::chrono::milliseconds kSettingsLockWait{2000};

// Overwrites the record, which already holds its defaults, with as many
// bytes as the file holds (up to 1051); the rest keeps its default bytes.
// The file is read without a lock: a save puts a whole new file in place,
// so a load sees the old file or the new one, whole. On Windows, where a
// save holds the old file without sharing for a moment, the load waits up
// to lock_wait for it to be let go. Returns nothing when the file was read
// or there is none (a first start); else the record stays as it is and the
// reason, in Japanese, says why the file that is there cannot be read (a
// folder named "data", a file this user may not read, a file another
// process kept). No file is created.
std::optional<std::string> LoadSettings(
    SettingsRecord& record,
    const std::filesystem::path& file = kSettingsFileName,
    std::chrono::milliseconds lock_wait = kSettingsLockWait);

// Removes what interrupted saves left beside the file: regular files of
// this user named as a save names its temporary file ("data.0123abcd.tmp"),
// never a link or anything else. Does nothing while another copy of the
// program is saving into the folder. Every save does the same first.
void RemoveSaveLeftovers(const std::filesystem::path& file = kSettingsFileName);

// How many of the old file's bytes beyond the record a save keeps: 1 MiB.
// A longer file is cut there, so that no apply copies gigabytes.
inline constexpr size_t kKeptTailSize = size_t{1} << 20;

// The steps of a save at which the file system may say no: opening the
// folder and the old file (and waiting for another copy's save), writing
// the temporary file, syncing it to the disk, and putting it in place of
// the old file.
enum class SaveStep { kOpen, kWrite, kSync, kReplace };

// The step, in Japanese, as the error box names it: "一時ファイルの書き込み".
std::string SaveStepText(SaveStep step);

// Why a save failed: at which step, and the system's reason in Japanese
// words ("ディスクがいっぱいです"), in UTF-8.
struct SaveFailure {
  SaveStep step;
  std::string reason;
};

// Writes the record to a new file beside the old one and renames it over
// the old one, so that the file is either the old one or the new one, whole.
// The 1051 bytes are followed by the old file's bytes beyond them, up to
// kKeptTailSize of them. Leftovers of interrupted saves are removed first.
// A symbolic link in the file's place is replaced by a regular file (its
// target is never written), a read-only file, a folder or any other kind of
// file is left as it is, and so is a file another process holds locked for
// longer than lock_wait. Copies of the program saving into the same folder
// take turns, each waiting up to lock_wait for the other. Returns nothing
// when the new file is in place, else the step that failed and why; on any
// failure the old file (or none) stays and no temporary file is left
// behind.
//
// fail_at is for tests: asked before the write, the sync and the replace,
// and when it answers true that step fails as it would on a full disk.
std::optional<SaveFailure> SaveSettings(
    const SettingsRecord& record,
    const std::filesystem::path& file = kSettingsFileName,
    const std::function<bool(SaveStep)>& fail_at = {},
    std::chrono::milliseconds lock_wait = kSettingsLockWait);

// Reads the start of a file of the program's own (mironea.ini), at most
// `most` bytes of it, into bytes, as LoadSettings reads the settings file:
// the open does not wait (a FIFO would hold it for good) and only a regular
// file is read. Returns nothing when the file was read or there is none
// (bytes then empty); else bytes is empty and the reason, in Japanese, says
// why the file that is there cannot be read (a folder, a FIFO or a device
// of that name, a file this user may not read, a link in a loop).
std::optional<std::string> ReadFileStart(const std::filesystem::path& file,
                                         size_t most, std::string& bytes);

// Writes a file the user chose (a picture, a table) whole: the bytes go to
// a temporary file beside it, which is synced and renamed over the file, so
// that a failed write leaves an existing file as it was and no temporary
// file. A link in the file's place is written through to its target, and
// the new file keeps the old one's permissions. Returns nothing when the
// new file is in place, else the step that failed and why.
std::optional<SaveFailure> WriteFileWhole(const std::filesystem::path& file,
                                          std::string_view bytes);

// Writes a file the program keeps beside the settings file (mironea.ini)
// whole, as WriteFileWhole writes a user's file, with a save's care for
// the folder: copies of the program take turns with each other's saves
// there, each waiting up to lock_wait, and the temporary files that
// interrupted writes of the file left are removed first, as
// RemoveSaveLeftovers(file) removes them at a start.
std::optional<SaveFailure> WriteKeptFile(
    const std::filesystem::path& file, std::string_view bytes,
    std::chrono::milliseconds lock_wait = kSettingsLockWait);

}  // namespace mironea
