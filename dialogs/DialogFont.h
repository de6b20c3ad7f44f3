#pragma once

#include <QFont>
#include <QWidget>

// The fixed-size dialogs were laid out for a small 8-point sans serif; Arial (Liberation Sans
// through fontconfig) at that size has the same metrics, so every text fits its place.
inline QFont DialogFont() {
    QFont Font(QStringLiteral("Arial"));
    Font.setPointSize(8);
    return Font;
}

inline void ApplyDialogFont(QWidget *Window) {
    Window->setFont(DialogFont());
}

// A dialog border that does not resize: the designed client size, the dialog font, and a
// caption with a close box only (no maximise box on managers that would offer one).
inline void MakeFixedDialog(QWidget *Window, QSize ClientSize) {
    ApplyDialogFont(Window);
    Window->setFixedSize(ClientSize);
    Window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}
