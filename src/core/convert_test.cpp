// Tests of the text and number conversions and the extended-precision helpers.
#include "core/convert.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "core/errors.h"

namespace mironea {
namespace {

// The wanted values are compared exactly, so a result one unit off in the last place fails.
// "1e-5000" underflows even the extended range and must give 0 quietly, since only infinite
// results raise an error.
TEST(StrToFloatTest, AcceptedTexts) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"0", 0},
      {"15", 15},
      {"12.345", 12.345},
      {".", 0},
      {"5.", 5},
      {".5", 0.5},
      {"+3", 3},
      {"-2.25", -2.25},
      {"1e2", 100},
      {"1E2", 100},
      {"1e+2", 100},
      {"25e-1", 2.5},
      {"1e", 1},
      {"2E-", 2},
      {"+.e7", 0},
      {" 5 ", 5},
      {"   7", 7},
      {"8   ", 8},
      {"007", 7},
      {"0.3", 0.3},
      {"1e-5000", 0},
      {"92.19999999999999", 92.19999999999999},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
  };
  for (const auto& c : cases) {
    // No case wants -1, so a call that throws leaves a value that fails the comparison below as
    // well.
    double got = -1;
    EXPECT_NO_THROW(got = StrToFloat(c.text)) << c.text;
    EXPECT_EQ(got, c.want) << c.text;
  }
}

// The decimal point is "." whatever the C runtime's locale says.
TEST(StrToFloatTest, IgnoresTheLocalesDecimalComma) {
  // Copied into a string because later setlocale calls may overwrite the buffer behind the
  // returned pointer.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  const char* comma_locale = nullptr;
  for (const char* name : {"German_Germany.1252", "de_DE.UTF-8", "de_DE",
                           "fr_FR.UTF-8", "French_France.1252"}) {
    // Locale names differ between systems, and a null result leaves the current locale as it was.
    // The decimal point is checked too, so that an accepted name without a comma does not make the
    // test pass for nothing.
    if (std::setlocale(LC_NUMERIC, name) != nullptr &&
        std::string(std::localeconv()->decimal_point) == ",") {
      comma_locale = name;
      break;
    }
  }
  if (comma_locale == nullptr) {
    // The loop may have left an accepted locale without a comma in force, and GTEST_SKIP returns
    // from the test, so the old one is put back first.
    std::setlocale(LC_NUMERIC, before.c_str());
    GTEST_SKIP() << "no locale with a decimal comma on this machine";
  }
  const struct {
    const char* text;
    double want;
  } cases[] = {{"12.345", 12.345}, {"0.3", 0.3}, {".5", 0.5}, {"25e-1", 2.5}};
  for (const auto& c : cases) {
    double got = -1;
    EXPECT_NO_THROW(got = StrToFloat(c.text)) << c.text << " " << comma_locale;
    EXPECT_EQ(got, c.want) << c.text << " " << comma_locale;
  }
  // The comma stays rejected even where the locale uses it: the syntax check stops after "1" and
  // finds text left over.
  EXPECT_THROW(StrToFloat("1,5"), EConvertError) << comma_locale;
  std::setlocale(LC_NUMERIC, before.c_str());
}

// All but the last text fail the syntax check. Only plain spaces are skipped, so a tab is refused,
// and full-width digits are multi-byte characters outside '0' to '9'. "1e5000" has valid syntax
// but becomes infinite in extended precision.
TEST(StrToFloatTest, RejectedTextsNameTheWholeText) {
  const char* cases[] = {
      "",
      " ",
      "1.2.3",
      "..",
      "+",
      "-",
      "e5",
      "abc",
      "1,5",
      "1 2",
      "5a",
      "0x10",
      "inf",
      "nan",
      "１２",
      "\t5",
      "--1",
      "1e5e",
      "1e+-2",
      ". 5",
      "5 .",
      // Beyond the extended range (about 1.19e4932).
      "1e5000",
  };
  for (const char* text : cases) {
    try {
      StrToFloat(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      // The message must quote the argument untrimmed, so " " is reported as "' '".
      EXPECT_EQ(std::string(e.what()),
                "'" + std::string(text) + "' は浮動小数点数ではありません")
          << text;
    }
  }
}

TEST(StrToFloatTest, FiniteInExtendedButNotInDoubleOverflows) {
  // 2e308 written out without an exponent, just above the largest double of about 1.798e308.
  const std::string digits309 = "2" + std::string(308, '0');
  for (const std::string& text : {std::string("1e400"), std::string("-2e308"),
                                  digits309, std::string("1.1e4932")}) {
    try {
      StrToFloat(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const EOverflow& e) {
      EXPECT_STREQ(e.what(), "浮動小数点数のオーバーフロー") << text;
    }
  }
}

TEST(StoreDoubleTest, OverflowIsReportedAndRoundingIsToNearest) {
  // The 2.0L factor makes the product extended, where it is still finite; a double product would
  // already be infinite and would pass through without an error.
  EXPECT_THROW(StoreDouble(std::numeric_limits<double>::max() * 2.0L),
               EOverflow);
  EXPECT_EQ(StoreDouble(0.1L), 0.1);
  EXPECT_TRUE(
      std::isinf(StoreDouble(std::numeric_limits<Extended>::infinity())));
}

// Values near the limits test the step back toward zero: 2147483647.9 passes the range check,
// rounds to 2147483648 and is stepped back to 2147483647. 985.9999999999999999 differs from 986
// only in extended precision, so narrowing it to a double too early would give 986.
TEST(TruncToInt32Test, TowardZeroAndSaturating) {
  struct Case {
    Extended v;
    int32_t want;
  } cases[] = {
      {40.5L, 40},
      {-40.5L, -40},
      {0.999L, 0},
      {2147483647.9L, 2147483647},
      {1e300L, std::numeric_limits<int32_t>::max()},
      {-1e300L, std::numeric_limits<int32_t>::min()},
      {std::numeric_limits<Extended>::quiet_NaN(), 0},
      {-0.5L, 0},
      {-1.5L, -1},
      {-2.5L, -2},
      {2.5L, 2},
      {985.9999999999999999L, 985},
      {-2147483648.9L, std::numeric_limits<int32_t>::min()},
      {-2147483647.5L, -2147483647},
      {0x1p-45L, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TruncToInt32(c.v), c.want) << c.v;
}

// The truncation must agree with the language's own conversion for every
// value in range, whatever rounding mode the floating-point unit is in:
// halves, values an ulp either side of whole numbers, and both signs.
TEST(TruncToInt32Test, AgreesWithTheCastInEveryRoundingMode) {
  const int modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
  const int saved = std::fegetround();
  for (const int mode : modes) {
    std::fesetround(mode);
    // The largest n stops one short of the 32-bit maximum, so every value below stays in range for
    // the plain cast, which would be undefined outside it.
    for (int64_t n : {int64_t{0}, int64_t{1}, int64_t{2}, int64_t{7},
                      int64_t{1091}, int64_t{1} << 20, int64_t{2147483646}}) {
      for (int sign : {1, -1}) {
        const Extended whole = static_cast<Extended>(sign * n);
        const Extended values[] = {
            whole,
            whole + 0.5L,
            whole - 0.5L,
            whole + 0.25L,
            whole - 0.75L,
            std::nextafter(whole, std::numeric_limits<Extended>::infinity()),
            std::nextafter(whole, -std::numeric_limits<Extended>::infinity()),
        };
        for (const Extended v : values) {
          ASSERT_EQ(TruncToInt32(v), static_cast<int32_t>(v))
              << "mode " << mode << ", value " << v;
        }
      }
    }
  }
  // The rounding mode outlives the test, so later tests on this thread would otherwise calculate
  // in the last mode set.
  std::fesetround(saved);
}

// 92.19999999999999 becomes 9.22000000000000e+01 at 15 digits, and dropping the trailing zeros
// leaves "92.2". The pairs 0.0001 and 1e-5, and 999999999999999 and 1e15, stand on either side of
// the switches to scientific notation.
TEST(FloatToStrTest, GeneralFormatWith15Digits) {
  struct Case {
    double v;
    const char* want;
  } cases[] = {
      {15, "15"},
      {40.5, "40.5"},
      {0.0005, "0.0005"},
      {0.0001, "0.0001"},
      {92.19999999999999, "92.2"},
      {1e-5, "1E-5"},
      {1234567890123456.0, "1.23456789012346E15"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E15"},
      {std::ldexp(1.0, -45), "2.8421709430404E-14"},
      {0, "0"},
      {-0.0, "0"},
      {-2.3, "-2.3"},
      {12.3, "12.3"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {1e100, "1E100"},
      {-1.5e-7, "-1.5E-7"},
      {123456.789, "123456.789"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.v), c.want) << c.want;
}

// 0.125 gives exactly 12.5 hundredths and so 13, while 1.005 gives slightly less than 100.5 and so
// 100, written "1". 1e15 still goes through the integer path; 1e20 makes 1e22 hundredths, beyond
// 2^62, and takes the plain-digits path.
TEST(HundredthsToStrTest, RoundsTheExactValueHalfAwayFromZero) {
  struct Case {
    double v;
    std::string want;
  } cases[] = {
      {36.200000000000159, "36.2"},
      {92.19999999999999, "92.2"},
      {41.35, "41.35"},
      {std::ldexp(1.0, -45), "0"},
      {-std::ldexp(1.0, -45), "0"},
      {1.005, "1"},  // the double lies just below 1.005
      {0.125, "0.13"},
      {-0.125, "-0.13"},
      {2.675, "2.67"},  // just below 2.675
      {0.005, "0.01"},  // just above 0.005
      {-0.004, "0"},
      {-0.0, "0"},
      {0, "0"},
      {15, "15"},
      {40.5, "40.5"},
      {39.75, "39.75"},
      {0.1, "0.1"},
      {0.07, "0.07"},
      {-2.3, "-2.3"},
      {1e15, "1000000000000000"},
      {123456789012.345, "123456789012.35"},
      {1e20, "100000000000000000000"},
      {-0x1p80, "-1208925819614629174706176"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HundredthsToStr(c.v), c.want) << c.want;
  }
}

TEST(RoundDownToTenthTest, FieldValues) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"12.345", "12.3"},
      {"3", "3"},
      {"0.05", "0"},
      {"12.0", "12"},
      {"007", "7"},
      {".", "0"},
      {"5.", "5"},
      {".5", "0.5"},
      {"0.3", "0.3"},
      {"0.35", "0.3"},
      {"7.99", "7.9"},
      {" 5 ", "5"},
      {"1e2", "100"},
      {"-2.25", "-2.3"},
      {"1234567890123456", "1.23456789012346E15"},
      {"1.23456789012346E15", "1.23456789012346E15"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToStr(RoundDownToTenth(StrToFloat(c.text))), c.want)
        << c.text;
  }
}

TEST(RoundDownToTenthTest, TenTimesTheLargestValuesOverflow) {
  // Ten times this is 1.8e308, just above the largest double, so StoreDouble throws; 1.7e308 still
  // fits.
  EXPECT_THROW(RoundDownToTenth(1.8e307), EOverflow);
  EXPECT_NO_THROW(RoundDownToTenth(1.7e307));
}

}  // namespace
}  // namespace mironea
