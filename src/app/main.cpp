// Mironea: the entry point. Reads no arguments of its own; exit code 0.
#include <QApplication>

#include "program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return mironea::RunProgram();
}
