// The start of a text, to name the text in a line of a window without
// taking the whole line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mironea {

// How many characters of a text a message quotes.
inline constexpr size_t kExcerptChars = 20;

// The UTF-8 text whole when it has at most chars characters (code
// points), else its first chars characters followed by "…". Characters
// are counted by the bytes that begin them, so that the cut never falls
// inside one.
std::string Excerpt(std::string_view text, size_t chars = kExcerptChars);

}  // namespace mironea
