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

// A name for the temporary file beside the settings file, unlikely to be
// taken; the create refuses one that is, and the caller tries another.
std::filesystem::path TemporaryName(const std::filesystem::path& file);

}  // namespace mironea::settings_file
