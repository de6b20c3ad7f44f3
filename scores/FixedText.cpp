#include "FixedText.h"

#include <cstring>

void copyPadded(const QByteArray &source, char *dest, int lastIndex, char fill) {
    for (int j = 0; j <= lastIndex; ++j)
        dest[j] = j < source.size() ? source.at(j) : fill;
}

void copyPadded(const QString &source, char *dest, int lastIndex, char fill) {
    // Encoding character by character lets us stop before the first character whose bytes
    // would not all fit, instead of cutting through a multi-byte sequence.
    const qsizetype room = qsizetype(lastIndex) + 1;
    QByteArray bytes;
    for (qsizetype i = 0; i < source.size();) {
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
    copyPadded(bytes, dest, lastIndex, fill);
}

QString fieldText(const char *field, int size) {
    const void *nul = std::memchr(field, '\0', size_t(size));
    const qsizetype len = nul ? static_cast<const char *>(nul) - field : size;
    return QString::fromLocal8Bit(field, len);
}
