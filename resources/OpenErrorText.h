#pragma once

#include <QCoreApplication>
#include <QString>

// The second line of "Unable to open the file ...", where the file itself is the trouble rather
// than what it holds: the same for a picture and for music.
class OpenErrorText {
    Q_DECLARE_TR_FUNCTIONS(OpenErrorText)
public:
    static QString missing();
    // systemError is the system's error number: permission gets words of its own.
    static QString cannotRead(int systemError);
    // A folder, a pipe or a device named where a file was expected.
    static QString notAFile(const QString &path);
    static QString empty();
};
