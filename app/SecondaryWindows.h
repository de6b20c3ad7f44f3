#pragma once

#include "MainWindow.h"

// Creates the secondary windows in the program's order (thumbnail, size, solved, about,
// best scores, new best), owned by the main window, and hands them to it.
void createSecondaryWindows(MainWindow *main);
