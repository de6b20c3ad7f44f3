#pragma once

#include <QIcon>

// The program's icon, from the PNGs compiled into the program (":/icons/tilewright-<size>.png").
// A static library's resources are only linked in when something calls into it, so the program
// calls one of these before it loads any ":/icons/" path itself.

// Makes the ":/icons/" files available; safe to call more than once.
void initIconResources();

// Every shipped size in one icon, for QApplication::setWindowIcon.
QIcon appIcon();
