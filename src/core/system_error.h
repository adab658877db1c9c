// The system's reasons for a failed file operation, in words a user of the
// program understands.
#pragma once

#include <string>

namespace mironea {

// What the program was doing with the file when the system refused.
enum class FileAccess { kRead, kWrite };

// The reason for the system's error code (errno on POSIX systems, the last
// error on Windows), in Japanese: "ディスクがいっぱいです". A code the
// program has no words for gives its number and the system's own text.
std::string SystemErrorText(int code, FileAccess access = FileAccess::kWrite);

}  // namespace mironea
