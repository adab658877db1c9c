// The program's run: both windows, the event loop, exit code 0.
#pragma once

// Creates the main window and the hidden settings dialog, runs the event
// loop until the main window is closed, and returns 0 whatever happened.
// Needs a QApplication.
int RunProgram();
