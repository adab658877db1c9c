// The program's error classes. Every handler catches Exception and shows
// its message; the messages are UTF-8 Japanese texts shown to the user.
#pragma once

#include <stdexcept>
#include <string>

namespace mironea {

// Base of every error the program reports to the user.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that is not a decimal number.
class EConvertError : public Exception {
 public:
  explicit EConvertError(const std::string& text);
};

// A value that is finite in extended precision but too large for a double.
class EOverflow : public Exception {
 public:
  EOverflow();
};

// A layout whose piece count would exceed what can be listed and drawn.
class ETooManyPieces : public Exception {
 public:
  ETooManyPieces();
};

}  // namespace mironea
