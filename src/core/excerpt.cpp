// The start of a text.
#include "core/excerpt.h"

namespace mironea {

namespace {

// Whether a byte continues a UTF-8 sequence rather than starting one.
bool Continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::string Excerpt(std::string_view text, size_t chars) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Continues(static_cast<unsigned char>(text[i]))) continue;
    if (count == chars) return std::string(text.substr(0, i)) + "…";
    ++count;
  }
  return std::string(text);
}

}  // namespace mironea
