#include "program.h"

#include <QApplication>

#include "Unit1.h"
#include "Unit2.h"
#include "core/errors.h"
#include "platform/application.h"

int RunProgram() {
  try {
    TForm1 form1;
    TForm2 form2(&form1);
    form1.Form2 = &form2;
    form1.show();
    QApplication::exec();
  } catch (const mironea::Exception& e) {
    // An error while the windows are created ends the program after it has
    // been shown.
    mironea::ShowError(e.what());
  }
  return 0;
}
