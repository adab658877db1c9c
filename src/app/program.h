// The program's run: both windows, the event loop, exit code 0.
#pragma once

namespace mironea {

// Ignores the signal that a write beyond the file-size limit raises, then
// creates the main window and the hidden settings dialog, runs the event
// loop until the main window is closed, and returns 0 whatever happened.
// Needs a QApplication.
int RunProgram();

}  // namespace mironea
