#pragma once

#include <QUrl>

class QWidget;

// Opens a web or mail address in the desktop's program for it. Where none opens (no browser or
// mail program installed), a message box over parent says so and shows the address as text the
// player can select and copy. Returns whether a program took the address.
bool openAddress(QWidget *parent, const QUrl &address);
