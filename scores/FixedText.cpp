#include "FixedText.h"

#include <cstring>

void copyPadded(const QByteArray &source, char *dest, int lastIndex, char fill) {
    for (int j = 0; j <= lastIndex; ++j)
        dest[j] = j < source.size() ? source.at(j) : fill;
}

namespace {

// The bytes of the longest start of source that fit in room; chars receives its length.
QByteArray fittingStart(const QString &source, qsizetype room, qsizetype &chars) {
    // Encoding character by character lets us stop before the first character whose bytes
    // would not all fit, instead of cutting through a multi-byte sequence.
    QByteArray bytes;
    qsizetype i = 0;
    while (i < source.size()) {
        const qsizetype len = source.at(i).isHighSurrogate() && i + 1 < source.size() &&
                                      source.at(i + 1).isLowSurrogate()
                                  ? 2
                                  : 1;
        const QByteArray one = source.mid(i, len).toLocal8Bit();
        if (bytes.size() + one.size() > room)
            break;
        bytes += one;
        i += len;
    }
    chars = i;
    return bytes;
}

} // namespace

void copyPadded(const QString &source, char *dest, int lastIndex, char fill) {
    qsizetype chars = 0;
    copyPadded(fittingStart(source, qsizetype(lastIndex) + 1, chars), dest, lastIndex, fill);
}

qsizetype fittingLength(const QString &source, qsizetype room) {
    qsizetype chars = 0;
    fittingStart(source, room, chars);
    return chars;
}

QString fieldText(const char *field, int size) {
    const void *nul = std::memchr(field, '\0', size_t(size));
    const qsizetype len = nul ? static_cast<const char *>(nul) - field : size;
    return QString::fromLocal8Bit(field, len);
}
