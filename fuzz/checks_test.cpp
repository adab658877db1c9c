// Tests of the fuzz checks themselves: a check that cannot fail would let
// every fuzz input pass.
#include "checks.h"

#include <gtest/gtest.h>

#include <string>

namespace mironea::fuzz {
namespace {

struct Utf8Case {
  const char* name;
  std::string text;
  bool valid;
};

TEST(IsValidUtf8, AcceptsWellFormedAndRejectsEveryMalformedKind) {
  const Utf8Case cases[] = {
      {"empty", "", true},
      {"ascii", "1091", true},
      {"pointer and number", "＜15", true},
      {"no fit message", "面付不可", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"largest code point", "\xF4\x8F\xBF\xBF", true},
      {"stray continuation", "\x80", false},
      {"truncated three bytes", "\xE9\x9D", false},
      {"truncated at end", "15\xEF\xBC", false},
      {"overlong two bytes", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"overlong four bytes", "\xF0\x80\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above the largest", "\xF4\x90\x80\x80", false},
      {"lead F5", "\xF5\x80\x80\x80", false},
      {"lead then ascii",
       "\xE3"
       "A"
       "\x81",
       false},
      {"shift-jis bytes", "\x96\xCA\x95\x74", false},
  };
  for (const Utf8Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.name;
  }
}

TEST(CheckingCanvas, AbortsOnATextThatIsNotUtf8) {
  Bitmap picture(680, 510);
  CheckingCanvas canvas(picture);
  canvas.TextOut(0, 0, "面付不可");
  EXPECT_EQ(canvas.texts(), 1);
  EXPECT_DEATH(canvas.TextOut(0, 0, "\x96\xCA"), "not valid UTF-8");
}

TEST(CheckingCanvas, DrawsWithTheBitmapsPrimitives) {
  Bitmap picture(680, 510, kBlack);
  CheckingCanvas canvas(picture);
  ClearSheet(canvas);
  EXPECT_EQ(picture.Pixel(0, 0), kWhite);
  EXPECT_EQ(picture.Pixel(679, 509), kWhite);
  canvas.SetBrushColor(kRed);
  canvas.Rectangle({10, 10, 20, 20});
  EXPECT_EQ(picture.Pixel(10, 10), kBlack);  // pen
  EXPECT_EQ(picture.Pixel(15, 15), kRed);    // brush
}

TEST(CheckWriteBack, PassesStableTextsAndTheProgramsOwnErrors) {
  for (const char* text : {"0.35", "-2.25", " 5 ", "1e2", "1234567890123456",
                           "1.797693134862315e307", "1.2.3", "1e400", ""}) {
    CheckWriteBack(text);  // aborts when a rule breaks
  }
}

}  // namespace
}  // namespace mironea::fuzz
