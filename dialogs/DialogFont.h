#pragma once

#include <QFont>
#include <QWidget>

// The fixed-size dialogs were laid out for a small 8-point sans serif; Arial (Liberation Sans
// through fontconfig) at that size has the same metrics, so every text fits its place.
inline QFont dialogFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    return font;
}

inline void applyDialogFont(QWidget *window) {
    window->setFont(dialogFont());
}

// A dialog border that does not resize: the designed client size, the dialog font, and a
// caption with a close box only (no maximise box on managers that would offer one).
inline void makeFixedDialog(QWidget *window, QSize clientSize) {
    applyDialogFont(window);
    window->setFixedSize(clientSize);
    window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}
