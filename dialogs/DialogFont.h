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
