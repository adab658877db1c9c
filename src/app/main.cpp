// Mironea: the entry point. Reads no arguments of its own; exit code 0.
#include <QApplication>

#include "platform/fonts.h"
#include "program.h"

int main(int argc, char** argv) {
  // Read while the toolkit connects to the display.
  const mironea::FontConfigurationAhead fonts;
  QApplication app(argc, argv);
  return mironea::RunProgram();
}
