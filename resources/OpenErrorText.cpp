#include "OpenErrorText.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

QString OpenErrorText::missing() {
    return tr("The file does not exist.");
}

QString OpenErrorText::cannotRead(int systemError) {
    if (systemError == EACCES || systemError == EPERM)
        return tr("You are not allowed to read this file.");
    if (systemError == 0)
        return tr("The file cannot be read.");
    return tr("The file cannot be read: %1.")
        .arg(QString::fromLocal8Bit(std::strerror(systemError)));
}

QString OpenErrorText::notAFile(const QString &path) {
    if (QFileInfo(path).isDir())
        return tr("This is a folder, not a file.");
    return tr("This is not a regular file but a pipe or a device.");
}

QString OpenErrorText::empty() {
    return tr("The file is empty.");
}
