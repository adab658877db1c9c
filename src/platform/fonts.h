// The interface fonts: the design's Windows faces first, then the IPA faces
// that stand in for them on Linux.
#pragma once

#include <QFont>

namespace mironea {

// Proportional Gothic ("ＭＳ Ｐゴシック", else IPAPGothic) at a pixel height.
QFont ProportionalGothic(int pixel_height);
// Fixed-pitch Gothic ("ＭＳ ゴシック", else IPAGothic) at a pixel height.
QFont FixedGothic(int pixel_height);

// Reads the system's font configuration on another thread while alive,
// from before the QApplication is made: connecting to the display and
// reading the configuration then take their time side by side. The first
// font the program asks for waits for it (the font functions here call
// WaitForFontConfiguration); the end of its life does too. Does nothing
// where fonts are not configured with fontconfig.
class FontConfigurationAhead {
 public:
  FontConfigurationAhead();
  ~FontConfigurationAhead();
  FontConfigurationAhead(const FontConfigurationAhead&) = delete;
  FontConfigurationAhead& operator=(const FontConfigurationAhead&) = delete;
};

// Returns once the configuration read ahead, if any, is read.
void WaitForFontConfiguration();

// While alive, the application's font is the proportional Gothic at 12
// pixels; the font before is restored at the end. A line edit lays out its
// first text in the application's font before it takes its window's font,
// so a window built inside this scope loads no face it does not show.
class BuildingInInterfaceFont {
 public:
  BuildingInInterfaceFont();
  ~BuildingInInterfaceFont();
  BuildingInInterfaceFont(const BuildingInInterfaceFont&) = delete;
  BuildingInInterfaceFont& operator=(const BuildingInInterfaceFont&) = delete;

 private:
  QFont previous_;
};

}  // namespace mironea
