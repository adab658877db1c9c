// The program's error classes.
#include "core/errors.h"

namespace mironea {

// The quotes enclose the text unchanged, so surrounding spaces and an empty text stay visible.
EConvertError::EConvertError(const std::string& text)
    : Exception("'" + text + "' は浮動小数点数ではありません") {}

EOverflow::EOverflow() : Exception("浮動小数点数のオーバーフロー") {}

ETooManyPieces::ETooManyPieces()
    : Exception("面付数が多すぎます（1000万面まで）") {}

}  // namespace mironea
