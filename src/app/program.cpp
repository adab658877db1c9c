// The program's run: both windows and the event loop.
#include "program.h"

#include <QApplication>
#include <csignal>

#include "core/errors.h"
#include "main_window.h"
#include "platform/application.h"
#include "platform/first_paint.h"
#include "platform/form_windows.h"

namespace mironea {

int RunProgram() {
#ifdef SIGXFSZ
  // A write beyond the file-size limit fails with an error, which the
  // saves report, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // The toolkit's save dialogs and edit menus in Japanese.
  InstallJapaneseTexts();
  try {
    MainWindow window;
    window.show();
    // The first frame needs no settings dialog: it is built just after it
    // (or at the first opening, should that come sooner).
    ExitAfterFirstPaintIfAsked(&window);  // the start-up benchmark
    AfterFirstPaint(&window, [&window] {
      Guarded([&] { window.EnsureSettingsDialog(); });
      // Without a window manager nobody gives a new window the focus: it
      // asks for it, so that the keyboard works before any click. (Asked
      // before a window manager has given it, openbox now and then gives
      // it to none.)
      if (QApplication::activeWindow() == nullptr) ActivateForm(&window);
    });
    QApplication::exec();
  } catch (const Exception& e) {
    // An error while the windows are created ends the program after it has
    // been shown.
    ShowError(e.what());
  }
  return 0;
}

}  // namespace mironea
