// Numbers read by hand for the fuzz targets' oracles, apart from the
// program's own readers: decimal digits piled up in 128 bits and exact
// arithmetic there, what a run or paper field's text reads as, and the
// ASCII that a field's validator makes of full-width digits, point and
// comma.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace mironea::fuzz {

using u128 = unsigned __int128;
inline constexpr u128 kInt64Max = std::numeric_limits<int64_t>::max();
// Digits pile up to at most this, far above any int64 and far below
// overflowing 128 bits in the steps that follow.
inline constexpr u128 kCap = u128{1} << 100;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline u128 PushDigit(u128 v, char digit) {
  v = v * 10 + static_cast<unsigned>(digit - '0');
  return v < kCap ? v : kCap;
}

// The largest u128, which stands for any figure past 128 bits.
inline constexpr u128 kU128Max = ~u128{0};

// a x b, or the largest u128 when it passes 128 bits.
inline u128 MulOrMax(u128 a, u128 b) {
  if (a != 0 && b > kU128Max / a) return kU128Max;
  return a * b;
}

// num / den rounded half up; a num past 128 bits stays past every int64.
inline u128 RoundHalfUp(u128 num, u128 den) {
  if (num == kU128Max) return kU128Max;
  const u128 q = num / den;
  const u128 r = num % den;
  return q + (r >= den - r ? 1 : 0);
}

// A number of 128 bits in decimal.
inline std::string ToString(u128 v) {
  if (v == 0) return "0";
  std::string s;
  for (; v > 0; v /= 10) s.insert(s.begin(), static_cast<char>('0' + v % 10));
  return s;
}

// What a run or paper field's text must read as, worked out from the text
// alone.
struct Reading {
  enum class Kind {
    kValue,       // a number that fits: value
    kTooLarge,    // a well-formed number beyond int64: ERunTooLarge
    kNotANumber,  // the program's error naming the field, not ERunTooLarge
    kEither,      // not a number, but digits before the fault are already too
                  // large: either error
  } kind = Kind::kValue;
  u128 value = 0;
};

// Copies and spare sheets: digits only, empty is 0.
inline Reading ReadWholeByHand(std::string_view text) {
  u128 v = 0;
  for (const char c : text) {
    if (!IsDigit(c)) {
      return {v > kInt64Max ? Reading::Kind::kEither
                            : Reading::Kind::kNotANumber};
    }
    v = PushDigit(v, c);
  }
  if (v > kInt64Max) return {Reading::Kind::kTooLarge};
  return {Reading::Kind::kValue, v};
}

// The spare percentage, the weight and the price per kg: digits, then
// optionally a point and at most one digit; the value in tenths.
inline Reading ReadTenthsByHand(std::string_view text) {
  u128 digits = 0;
  bool point = false;
  bool decimal = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (IsDigit(c) && !decimal) {
      digits = PushDigit(digits, c);
      decimal = point;
    } else {
      return {digits * 10 > kInt64Max ? Reading::Kind::kEither
                                      : Reading::Kind::kNotANumber};
    }
  }
  const u128 tenths = decimal ? digits : digits * 10;
  if (tenths > kInt64Max) return {Reading::Kind::kTooLarge};
  return {Reading::Kind::kValue, tenths};
}

// ASCII digits, point and comma as they are, full-width ones made ASCII.
// Nothing when something else is in the text.
inline std::optional<std::string> AsciiOf(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    // U+FF0C ，, U+FF0E ．, U+FF10..U+FF19 ０..９: EF BC 8C / 8E / 90..99.
    if (text.size() >= 3 && text.starts_with("\xEF\xBC")) {
      const auto last = static_cast<unsigned char>(text[2]);
      if (last == 0x8C) {
        out += ',';
      } else if (last == 0x8E) {
        out += '.';
      } else if (last >= 0x90 && last <= 0x99) {
        out += static_cast<char>('0' + (last - 0x90));
      } else {
        return std::nullopt;
      }
      text.remove_prefix(3);
      continue;
    }
    if (!IsDigit(text.front()) && text.front() != '.' && text.front() != ',') {
      return std::nullopt;
    }
    out += text.front();
    text.remove_prefix(1);
  }
  return out;
}

}  // namespace mironea::fuzz
