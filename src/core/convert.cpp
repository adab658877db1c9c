// Text to number and number to text as the fields and the diagram show them,
// and the extended-precision helpers.
#include "core/convert.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/errors.h"

namespace mironea {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

#ifdef _WIN32
// MinGW-w64's own conversions (David Gay's gdtoa) round correctly to the
// 80-bit long double, but they read the decimal point of the C runtime's
// current locale and have no variant taking a locale. The number's text
// (already checked to be plain ASCII) gets that point in place of ".".
std::string WithLocalePoint(const std::string& s) {
  const char* point = localeconv()->decimal_point;
  if (point == nullptr || std::string_view(point) == ".") return s;
  std::string out;
  for (char c : s) {
    if (c == '.') {
      out += point;
    } else {
      out += c;
    }
  }
  return out;
}

Extended StrToExtended(const std::string& s) {
  return __mingw_strtold(WithLocalePoint(s).c_str(), nullptr);
}

double StrToDouble(const std::string& s) {
  return __mingw_strtod(WithLocalePoint(s).c_str(), nullptr);
}
#else
// The conversion must not follow the user's locale (Qt sets it from the
// environment); decimal points are always ".".
locale_t CLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t{});
  return loc;
}

Extended StrToExtended(const std::string& s) {
  return strtold_l(s.c_str(), nullptr, CLocale());
}

double StrToDouble(const std::string& s) {
  return strtod_l(s.c_str(), nullptr, CLocale());
}
#endif

// Checks the accepted syntax and returns the number's text without the
// surrounding spaces, or false.
bool MatchNumber(std::string_view t, std::string_view* number) {
  size_t i = 0;
  const size_t n = t.size();
  while (i < n && t[i] == ' ') ++i;
  const size_t start = i;
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  int digits = 0;
  while (i < n && IsDigit(t[i])) ++i, ++digits;
  bool point = false;
  if (i < n && t[i] == '.') {
    point = true;
    ++i;
    while (i < n && IsDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0 && !point) return false;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    while (i < n && IsDigit(t[i])) ++i;
  }
  const size_t end = i;
  while (i < n && t[i] == ' ') ++i;
  if (i != n) return false;
  *number = t.substr(start, end - start);
  return true;
}

}  // namespace

double StrToFloat(std::string_view text) {
  std::string_view number;
  if (!MatchNumber(text, &number)) throw EConvertError(std::string(text));
  // strtod reads the longest valid prefix: "5." is 5, "1e" is 1, and a
  // mantissa without digits (".", "-.e3") converts nothing and gives 0,
  // which is the value such a text stands for.
  const std::string s(number);
  const Extended wide = StrToExtended(s);
  if (std::isinf(wide)) throw EConvertError(std::string(text));
  const double value = StrToDouble(s);
  if (std::isinf(value)) throw EOverflow();
  return value;
}

double StoreDouble(Extended v) {
  const double d = static_cast<double>(v);
  if (std::isinf(d) && !std::isinf(v)) throw EOverflow();
  return d;
}

int32_t TruncToInt32(Extended v) {
  if (!(v > -2147483649.0L && v < 2147483648.0L)) {
    if (std::isnan(v)) return 0;
    return v > 0 ? std::numeric_limits<int32_t>::max()
                 : std::numeric_limits<int32_t>::min();
  }
  // Rounding to a whole number in the current rounding mode and stepping
  // back toward zero gives the truncation without switching the x87
  // rounding mode, which stalls the floating-point unit and made the
  // drawing of a dense layout spend most of its time here. The whole number
  // fits a double exactly, whose conversion truncates in SSE.
  Extended r = std::rint(v);
  if (v >= 0 ? r > v : r < v) r += v >= 0 ? -1.0L : 1.0L;
  return static_cast<int32_t>(static_cast<double>(r));
}

std::string FloatToStr(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (v == 0) return "0";

  // Round to 15 significant digits: "d.dddddddddddddde+XX".
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
  std::string digits;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  const int exp10 = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = v < 0 ? "-" : "";
  if (exp10 >= -4 && exp10 < 15) {
    if (exp10 < 0) {
      out += "0.";
      out.append(static_cast<size_t>(-exp10 - 1), '0');
      out += digits;
    } else {
      const size_t int_len = static_cast<size_t>(exp10) + 1;
      if (digits.size() <= int_len) {
        out += digits;
        out.append(int_len - digits.size(), '0');
      } else {
        out += digits.substr(0, int_len);
        out += '.';
        out += digits.substr(int_len);
      }
    }
  } else {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'E';
    if (exp10 < 0) out += '-';
    out += std::to_string(std::abs(exp10));
  }
  return out;
}

std::string HundredthsToStr(double v) {
  if (!std::isfinite(v)) return FloatToStr(v);
  // A double has 53 significant bits and 100 needs 5 (25 times a power of
  // two), so the product is exact in extended precision, and roundl rounds
  // its halves away from zero.
  const Extended hundredths = std::round(static_cast<Extended>(v) * 100);
  if (std::fabs(hundredths) >= 0x1p62L) {
    // A whole number of millimetres already (beyond 2^53), far beyond any
    // sheet: its digits in plain notation.
    char buf[400];
    const auto end =
        std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, end.ptr);
  }
  if (hundredths == 0) return "0";
  const int64_t n = static_cast<int64_t>(hundredths);
  const uint64_t magnitude =
      n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  std::string out = n < 0 ? "-" : "";
  out += std::to_string(magnitude / 100);
  const int cents = static_cast<int>(magnitude % 100);
  if (cents != 0) {
    out += '.';
    out += static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) out += static_cast<char>('0' + cents % 10);
  }
  return out;
}

double RoundDownToTenth(double x) {
  // x has 53 significant bits and 10 has 4, so the product is exact in
  // extended precision; storing it rounds once, to the nearest double.
  const double p = StoreDouble(static_cast<Extended>(x) * 10);
  const double f = std::floor(p);
  return f / 10.0;  // the double nearest to f / 10
}

}  // namespace mironea
