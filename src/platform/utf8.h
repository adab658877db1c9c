// UTF-8 text from the core, as Qt's strings.
#pragma once

#include <QString>
#include <string_view>

namespace mironea {

// The UTF-8 bytes as a QString.
inline QString FromUtf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace mironea
