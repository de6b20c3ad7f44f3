#include "Common_u.h"

#include <cstring>

void CopyPadded(const QByteArray &Source, char *Dest, int LastIndex, char Fill) {
    for (int J = 0; J <= LastIndex; ++J)
        Dest[J] = J < Source.size() ? Source.at(J) : Fill;
}

void CopyPadded(const QString &Source, char *Dest, int LastIndex, char Fill) {
    // Encoding character by character lets us stop before the first character whose bytes
    // would not all fit, instead of cutting through a multi-byte sequence.
    const qsizetype Room = qsizetype(LastIndex) + 1;
    QByteArray Bytes;
    for (qsizetype I = 0; I < Source.size();) {
        const qsizetype Len = Source.at(I).isHighSurrogate() && I + 1 < Source.size() &&
                                      Source.at(I + 1).isLowSurrogate()
                                  ? 2
                                  : 1;
        const QByteArray One = Source.mid(I, Len).toLocal8Bit();
        if (Bytes.size() + One.size() > Room)
            break;
        Bytes += One;
        I += Len;
    }
    CopyPadded(Bytes, Dest, LastIndex, Fill);
}

QString FieldText(const char *Field, int Size) {
    const void *Nul = std::memchr(Field, '\0', size_t(Size));
    const qsizetype Len = Nul ? static_cast<const char *>(Nul) - Field : Size;
    return QString::fromLocal8Bit(Field, Len);
}
