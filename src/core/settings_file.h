// What the two system versions of the settings file's load and save share:
// how often they look again at a locked file, where the kept tail starts and
// the temporary file's name.
// Internal to core's settings sources.
#pragma once

#include <chrono>
#include <filesystem>

#include "core/settings.h"

namespace mironea::settings_file {

using Clock = std::chrono::steady_clock;

// How long a load or save that waits for a locked file sleeps between
// tries; how long it waits in all is its caller's lock_wait.
inline constexpr auto kLockPoll = std::chrono::milliseconds(5);

// Where the image ends in the file: the old file's bytes from here on are
// kept by a save.
inline constexpr size_t kTailStart = kSettingsFileSize;

// How much of a file's name starts the name of its temporary file: bytes
// of UTF-8 on POSIX systems, UTF-16 units on Windows. The temporary name
// adds 13 to it, which fits every folder whatever the length of the file's
// own name.
inline constexpr size_t kTemporaryPrefixLength = 32;

// The start of the name of the file's temporary file: its name, cut to
// kTemporaryPrefixLength at the end of a character ("data" and
// "mironea.ini" are whole).
std::filesystem::path::string_type TemporaryPrefix(
    const std::filesystem::path& file);

// A name for the temporary file beside the file, unlikely to be taken: the
// prefix, a point, eight hexadecimal digits and ".tmp"
// ("data.0123abcd.tmp"). The create refuses one that is, and the caller
// tries another.
std::filesystem::path TemporaryName(const std::filesystem::path& file);

}  // namespace mironea::settings_file
