// The start-up benchmark's floor: a Qt Widgets window with one label.
#include <QApplication>
#include <QLabel>

#include "platform/first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("label"));
  mironea::ExitAfterFirstPaintIfAsked(&label);
  label.show();
  return QApplication::exec();
}
