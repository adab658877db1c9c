// For tests: the eight field texts as the main window starts, with a
// product size typed in (bleed 3 and 3, gripper 15, tail, left, right 1).
#pragma once

#include <string>

#include "core/layout.h"

namespace mironea {

inline FieldTexts Fields(const std::string& s_yoko, const std::string& s_tate) {
  FieldTexts f;
  f.s_tate = s_tate;
  f.s_yoko = s_yoko;
  f.d_tate = "3";
  f.d_yoko = "3";
  f.k = "15";
  f.kj = "1";
  f.left = "1";
  f.right = "1";
  return f;
}

}  // namespace mironea
