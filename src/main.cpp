// Mironea: creates the main window and the settings dialog and runs the
// event loop. The exit code is always 0.
#include <QApplication>

#include "Unit1.h"
#include "Unit2.h"
#include "core/errors.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  try {
    TForm1 form1;
    TForm2 form2(&form1);
    form1.Form2 = &form2;
    form1.show();
    app.exec();
  } catch (const mironea::Exception& e) {
    mironea::ShowError(e.what());
  }
  return 0;
}
