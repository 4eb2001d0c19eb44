#pragma once
// The pictures of the main window's tool bar, drawn by the program itself.
#include <QIcon>

// Picture number 0..7 of the main window's image list: 0 end, 1 new line-up, 2 edit line-up,
// 3 output, 4 results entry, 5 settings, 6 help, 7 info.
QIcon Form1Bild(int nummer);
