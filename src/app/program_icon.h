// The program's icon: a sheet with its pieces, for the window and the desktop.
#pragma once

#include <QImage>

// The 32 x 32 icon the main window shows.
QImage ProgramIconImage();

// The icon at size x size pixels: whole multiples of 32 repeat every pixel
// of the 32 x 32 icon, other sizes are then smoothed down to the size.
QImage ProgramIconImage(int size);
