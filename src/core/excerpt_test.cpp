// The start of a text: whole up to the count, else cut after it with "…",
// never inside a character.
#include "core/excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace mironea {
namespace {

std::string Times(size_t n, const std::string& s) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ExcerptTest, CutsAfterTheCountNeverInsideACharacter) {
  struct Case {
    const char* name;
    std::string text;
    size_t chars;
    std::string excerpt;
  } cases[] = {
      {"empty", "", 20, ""},
      {"ASCII, 20", Times(20, "a"), 20, Times(20, "a")},
      {"ASCII, 21", Times(21, "a"), 20, Times(20, "a") + "…"},
      {"ASCII, 2,000", Times(2000, "a"), 20, Times(20, "a") + "…"},
      {"kanji, 20", Times(20, "部"), 20, Times(20, "部")},
      {"kanji, 21", Times(21, "部"), 20, Times(20, "部") + "…"},
      {"four bytes each", Times(25, "𠮷"), 20, Times(20, "𠮷") + "…"},
      {"mixed", "1,000部" + Times(30, "x"), 10, "1,000部xxxx…"},
      {"by default 20", Times(2000, "9"), kExcerptChars, Times(20, "9") + "…"},
      {"none kept", "abc", 0, "…"},
      {"an ellipsis of its own", Times(20, "…"), 20, Times(20, "…")},
      // Bytes that are not UTF-8: a lone continuation byte goes with the
      // character before it, a lead byte counts.
      {"foreign bytes", "\xff\xfe" + Times(20, "a"), 20,
       "\xff\xfe" + Times(18, "a") + "…"},
      {"a cut sequence", "ab\xe9\x83", 2, "ab…"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Excerpt(c.text, c.chars), c.excerpt) << c.name;
  }
}

}  // namespace
}  // namespace mironea
