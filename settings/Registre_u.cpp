/*
 * Converts the program's options between their typed form and the form kept through QSettings.
 * Integers and booleans are stored as integers, or as decimal text in a settings file. Floats,
 * currency and date-times are stored as eight little-endian bytes, and strings as text. A read
 * that finds nothing usable falls back to the entry's text default, and integer reads are clamped
 * into the entry's range. TRegData::Load and Save walk the six RegEntries rows, and each single
 * read or write opens the store anew.
 */
#include "Registre_u.h"

#include <QDateTime>
#include <QSettings>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

// Grid counts outside 3..10 (the size dialog's limits) would build absurd boards, and nothing
// downstream checks them, so a stored count is clamped into that range on reading.
const std::array<TRegEntry, riCount> RegEntries = {{
    {"NbPceX", TRegKind::Integer, "4", 3, 10},
    {"NbPceY", TRegKind::Integer, "4", 3, 10},
    {"BackColor", TRegKind::Integer, "16777215"},
    {"SoundOn", TRegKind::Boolean, "True"},
    {"MusicOn", TRegKind::Boolean, "False"},
    {"MusicFile", TRegKind::String, nullptr},
}};

namespace {

// A fresh QSettings for the fixed organisation and application names; callers keep it for one read
// or one write only.
QSettings OpenStore() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, RegOrganization,
                     RegApplication);
}

// Whole decimal text only: "5", "-12"; not "5x", "0x10", "1e3" or out of 32-bit range.
std::optional<int> ParseDecimal(const QString &T) {
    if (T.isEmpty())
        return std::nullopt;
    // An optional sign must be followed by at least one digit, so "-" alone fails the check below.
    // toInt then rejects values past 32 bits, such as "3000000000".
    const qsizetype Start = (T.at(0) == u'-' || T.at(0) == u'+') ? 1 : 0;
    if (Start == T.size())
        return std::nullopt;
    for (qsizetype I = Start; I < T.size(); ++I)
        if (T.at(I) < u'0' || T.at(I) > u'9')
            return std::nullopt;
    bool Ok = false;
    const int V = T.toInt(&Ok, 10);
    return Ok ? std::optional<int>(V) : std::nullopt;
}

std::optional<int> StoredInteger(const QVariant &V) {
    switch (V.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool Ok = false;
        const qlonglong L = V.toLongLong(&Ok);
        // All four integer types are accepted but only narrowed when they fit in int. A UInt of
        // 4294967295 gives nullopt, so the read falls back to the default.
        if (Ok && L >= INT_MIN && L <= INT_MAX)
            return int(L);
        return std::nullopt;
    }
#ifndef Q_OS_WIN
    // A settings file keeps every scalar as text; the registry has a real integer type.
    case QMetaType::QString:
        return ParseDecimal(V.toString());
#endif
    default:
        return std::nullopt;
    }
}

std::optional<quint64> StoredEightBytes(const QVariant &V) {
    if (V.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const QByteArray B = V.toByteArray();
    // Any length other than eight, or any non-byte-array type, counts as no stored value.
    if (B.size() != 8)
        return std::nullopt;
    return qFromLittleEndian<quint64>(B.constData());
}

QByteArray EightBytes(quint64 V) {
    QByteArray B(8, '\0');
    qToLittleEndian<quint64>(V, B.data());
    return B;
}

// Date-times are kept as a day count since 30 December 1899, the time of day as the fraction
// (for days before that date the fraction still counts forward from midnight).
const QDate DayZero(1899, 12, 30);

// Days beyond year 9999 either way, or not a number, are no date-time: the read fails.
std::optional<QDateTime> FromDays(double Days) {
    if (!std::isfinite(Days) || std::fabs(Days) > 2958466.0)
        return std::nullopt;
    const double Whole = std::trunc(Days);
    // The fraction is taken as an absolute value. For -1.25 the whole part is -1 (29 December
    // 1899) and 0.25 of a day adds 21600000 ms, giving 6:00 that day.
    const qint64 Ms = std::llround(std::fabs(Days - Whole) * 86400000.0);
    return QDateTime(DayZero.addDays(qint64(Whole)), QTime(0, 0)).addMSecs(Ms);
}

double ToDays(const QDateTime &When) {
    const double Whole = double(DayZero.daysTo(When.date()));
    const double Frac = When.time().msecsSinceStartOfDay() / 86400000.0;
    // Mirrors FromDays: 6:00 on 29 December 1899 gives -1 - 0.25 = -1.25 again, so a write and a
    // read round-trip.
    return Whole >= 0 ? Whole + Frac : Whole - Frac;
}

QVariant FromDefault(const char *Default, TRegKind Kind) {
    // A nullptr default becomes empty text, whose parse fails, so integer and boolean kinds fall
    // back to 0 and false.
    const QString Text = Default ? QString::fromLatin1(Default) : QString();
    switch (Kind) {
    case TRegKind::Integer:
        return ParseDecimal(Text).value_or(0);
    case TRegKind::Boolean:
        // "True" in any case is true, and so is any nonzero decimal; "False" does not parse and
        // gives false.
        if (Text.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        return ParseDecimal(Text).value_or(0) != 0;
    case TRegKind::Float:
        return Text.toDouble();
    case TRegKind::Currency:
        // Currency is kept in ten-thousandths, so "1.5" becomes 15000.
        return qint64(std::llround(Text.toDouble() * 10000.0));
    case TRegKind::DateTime:
        return FromDays(Text.toDouble()).value_or(QDateTime());
    case TRegKind::String:
        return Text;
    }
    return {};
}

std::optional<QVariant> FromStored(const QVariant &V, TRegKind Kind) {
    if (!V.isValid())
        return std::nullopt;
    switch (Kind) {
    case TRegKind::Integer:
        if (auto I = StoredInteger(V))
            return QVariant(*I);
        return std::nullopt;
    case TRegKind::Boolean:
        if (auto I = StoredInteger(V))
            return QVariant(*I != 0);
        return std::nullopt;
    case TRegKind::Float:
        if (auto B = StoredEightBytes(V))
            return QVariant(std::bit_cast<double>(*B));
        return std::nullopt;
    case TRegKind::Currency:
        if (auto B = StoredEightBytes(V))
            return QVariant(qint64(*B));
        return std::nullopt;
    case TRegKind::DateTime:
        if (auto B = StoredEightBytes(V))
            if (auto When = FromDays(std::bit_cast<double>(*B)))
                return QVariant(*When);
        return std::nullopt;
    case TRegKind::String: {
        if (V.typeId() != QMetaType::QString)
            return std::nullopt;
        const QString S = V.toString();
        // The text is cut at its first NUL character, so "abc", a NUL, then "xyz" reads as "abc".
        return QVariant(S.left(S.indexOf(QChar(0)) < 0 ? S.size() : S.indexOf(QChar(0))));
    }
    }
    return std::nullopt;
}

std::optional<QVariant> ToStored(const TRegValue &Value) {
    bool Ok = false;
    switch (Value.Kind) {
    case TRegKind::Integer: {
        const int I = Value.Value.toInt(&Ok);
        return Ok ? std::optional<QVariant>(I) : std::nullopt;
    }
    case TRegKind::Boolean:
        // Stored as 1 or 0 so that StoredInteger can read it back as an integer.
        return QVariant(Value.Value.toBool() ? 1 : 0);
    case TRegKind::Float: {
        const double D = Value.Value.toDouble(&Ok);
        return Ok ? std::optional<QVariant>(EightBytes(std::bit_cast<quint64>(D))) : std::nullopt;
    }
    case TRegKind::Currency: {
        const qint64 C = Value.Value.toLongLong(&Ok);
        // The signed amount keeps its bits through quint64; FromStored casts them back to qint64,
        // so negative amounts survive the round trip.
        return Ok ? std::optional<QVariant>(EightBytes(quint64(C))) : std::nullopt;
    }
    case TRegKind::DateTime: {
        const QDateTime When = Value.Value.toDateTime();
        if (!When.isValid())
            return std::nullopt;
        return QVariant(EightBytes(std::bit_cast<quint64>(ToDays(When))));
    }
    case TRegKind::String:
        return QVariant(Value.Value.toString());
    }
    return std::nullopt;
}

} // namespace

TRegValue TRegistre::ReadValue(const TRegEntry &Entry, TRegKind Kind) const {
    QVariant Result;
    {
        const QSettings Store = OpenStore();
        // A missing, mistyped or out-of-range stored value is replaced by the entry's default,
        // parsed by the same rules as stored text.
        Result = FromStored(Store.value(QLatin1String(Entry.Name)), Kind)
                     .value_or(FromDefault(Entry.Default, Kind));
    }
    if (Kind == TRegKind::Integer)
        Result = std::clamp(Result.toInt(), Entry.Min, Entry.Max);
    return {Kind, Result};
}

bool TRegistre::WriteValue(const TRegEntry &Entry, const TRegValue &Value) const {
    const std::optional<QVariant> Stored = ToStored(Value);
    if (!Stored)
        return false;
    QSettings Store = OpenStore();
    // A store that cannot be opened or written makes the call fail before any value is set.
    if (Store.status() != QSettings::NoError || !Store.isWritable())
        return false;
    Store.setValue(QLatin1String(Entry.Name), *Stored);
    // The flush happens now, so the status checked next reflects this very write.
    Store.sync();
    return Store.status() == QSettings::NoError;
}

void TRegData::Load() {
    const TRegistre Reg;
    auto Read = [&Reg](TRegIndex I) {
        // Each field is read as the kind its table row gives, looked up by TRegIndex, so the order
        // of RegEntries must match that enum.
        return Reg.ReadValue(RegEntries[I], RegEntries[I].Kind).Value;
    };
    NbPceX = Read(riNbPceX).toInt();
    NbPceY = Read(riNbPceY).toInt();
    BackColor = Read(riBackColor).toInt();
    SoundOn = Read(riSoundOn).toBool();
    MusicOn = Read(riMusicOn).toBool();
    MusicFile = Read(riMusicFile).toString();
}

void TRegData::Save() {
    const TRegistre Reg;
    // Results are not checked: a failed write leaves the old stored value in place, and the
    // remaining values are still attempted.
    Reg.WriteValue(RegEntries[riNbPceX], {TRegKind::Integer, NbPceX});
    Reg.WriteValue(RegEntries[riNbPceY], {TRegKind::Integer, NbPceY});
    Reg.WriteValue(RegEntries[riBackColor], {TRegKind::Integer, BackColor});
    Reg.WriteValue(RegEntries[riSoundOn], {TRegKind::Boolean, SoundOn});
    Reg.WriteValue(RegEntries[riMusicOn], {TRegKind::Boolean, MusicOn});
    Reg.WriteValue(RegEntries[riMusicFile], {TRegKind::String, MusicFile});
}
