#pragma once

#include <QByteArray>
#include <QString>

// Writes source into dest[0..lastIndex] (lastIndex + 1 bytes): cut when longer, padded with fill
// when shorter, and no terminator beyond that.
void copyPadded(const QByteArray &source, char *dest, int lastIndex, char fill = '\0');

// The same for a text, stored in the local 8-bit encoding. A text too long for the field is cut
// at a character boundary, so no half character is ever stored.
void copyPadded(const QString &source, char *dest, int lastIndex, char fill = '\0');

// How much of a text (in UTF-16 units) the field of room bytes stores: its longest start whose
// local 8-bit bytes fit, never cut inside a character. copyPadded stores exactly that start.
qsizetype fittingLength(const QString &source, qsizetype room);

// The text of a fixed character field: its bytes up to the first NUL (all of them when it has
// none), decoded from the local 8-bit encoding.
QString fieldText(const char *field, int size);
