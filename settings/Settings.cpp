#include "Settings.h"

#include <QDateTime>
#include <QSettings>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

// Grid counts outside 3..10 (the size dialog's limits) would build absurd boards, and nothing
// downstream checks them, so a stored count is clamped into that range on reading.
const std::array<SettingEntry, EntryCount> settingEntries = {{
    {"NbPceX", SettingKind::Integer, "4", 3, 10},
    {"NbPceY", SettingKind::Integer, "4", 3, 10},
    {"BackColor", SettingKind::Integer, "16777215"},
    {"SoundOn", SettingKind::Boolean, "True"},
    {"MusicOn", SettingKind::Boolean, "False"},
    {"MusicFile", SettingKind::String, nullptr},
    {"FitToWindow", SettingKind::Boolean, "False"},
}};

namespace {

QSettings openStore() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, settingsOrganization,
                     settingsApplication);
}

// Whole decimal text only: "5", "-12"; not "5x", "0x10", "1e3" or out of 32-bit range.
std::optional<int> parseDecimal(const QString &t) {
    if (t.isEmpty())
        return std::nullopt;
    const qsizetype start = (t.at(0) == u'-' || t.at(0) == u'+') ? 1 : 0;
    if (start == t.size())
        return std::nullopt;
    for (qsizetype i = start; i < t.size(); ++i)
        if (t.at(i) < u'0' || t.at(i) > u'9')
            return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<int> storedInteger(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong l = v.toLongLong(&ok);
        if (ok && l >= INT_MIN && l <= INT_MAX)
            return int(l);
        return std::nullopt;
    }
#ifndef Q_OS_WIN
    // A settings file keeps every scalar as text; the registry has a real integer type.
    case QMetaType::QString:
        return parseDecimal(v.toString());
#endif
    default:
        return std::nullopt;
    }
}

std::optional<quint64> storedEightBytes(const QVariant &v) {
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const QByteArray b = v.toByteArray();
    if (b.size() != 8)
        return std::nullopt;
    return qFromLittleEndian<quint64>(b.constData());
}

QByteArray eightBytes(quint64 v) {
    QByteArray b(8, '\0');
    qToLittleEndian<quint64>(v, b.data());
    return b;
}

// Date-times are kept as a day count since 30 December 1899, the time of day as the fraction
// (for days before that date the fraction still counts forward from midnight).
const QDate dayZero(1899, 12, 30);

// Days beyond year 9999 either way, or not a number, are no date-time: the read fails.
std::optional<QDateTime> fromDays(double days) {
    if (!std::isfinite(days) || std::fabs(days) > 2958466.0)
        return std::nullopt;
    const double whole = std::trunc(days);
    const qint64 ms = std::llround(std::fabs(days - whole) * 86400000.0);
    return QDateTime(dayZero.addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

double toDays(const QDateTime &when) {
    const double whole = double(dayZero.daysTo(when.date()));
    const double frac = when.time().msecsSinceStartOfDay() / 86400000.0;
    return whole >= 0 ? whole + frac : whole - frac;
}

QVariant fromDefault(const char *defaultText, SettingKind kind) {
    const QString text = defaultText ? QString::fromLatin1(defaultText) : QString();
    switch (kind) {
    case SettingKind::Integer:
        return parseDecimal(text).value_or(0);
    case SettingKind::Boolean:
        if (text.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        return parseDecimal(text).value_or(0) != 0;
    case SettingKind::Float:
        return text.toDouble();
    case SettingKind::Currency:
        return qint64(std::llround(text.toDouble() * 10000.0));
    case SettingKind::DateTime:
        return fromDays(text.toDouble()).value_or(QDateTime());
    case SettingKind::String:
        return text;
    }
    return {};
}

std::optional<QVariant> fromStored(const QVariant &v, SettingKind kind) {
    if (!v.isValid())
        return std::nullopt;
    switch (kind) {
    case SettingKind::Integer:
        if (auto i = storedInteger(v))
            return QVariant(*i);
        return std::nullopt;
    case SettingKind::Boolean:
        if (auto i = storedInteger(v))
            return QVariant(*i != 0);
        return std::nullopt;
    case SettingKind::Float:
        if (auto b = storedEightBytes(v))
            return QVariant(std::bit_cast<double>(*b));
        return std::nullopt;
    case SettingKind::Currency:
        if (auto b = storedEightBytes(v))
            return QVariant(qint64(*b));
        return std::nullopt;
    case SettingKind::DateTime:
        if (auto b = storedEightBytes(v))
            if (auto when = fromDays(std::bit_cast<double>(*b)))
                return QVariant(*when);
        return std::nullopt;
    case SettingKind::String: {
        if (v.typeId() != QMetaType::QString)
            return std::nullopt;
        const QString s = v.toString();
        return QVariant(s.left(s.indexOf(QChar(0)) < 0 ? s.size() : s.indexOf(QChar(0))));
    }
    }
    return std::nullopt;
}

std::optional<QVariant> toStored(const SettingValue &value) {
    bool ok = false;
    switch (value.kind) {
    case SettingKind::Integer: {
        const int i = value.value.toInt(&ok);
        return ok ? std::optional<QVariant>(i) : std::nullopt;
    }
    case SettingKind::Boolean:
        return QVariant(value.value.toBool() ? 1 : 0);
    case SettingKind::Float: {
        const double d = value.value.toDouble(&ok);
        return ok ? std::optional<QVariant>(eightBytes(std::bit_cast<quint64>(d))) : std::nullopt;
    }
    case SettingKind::Currency: {
        const qint64 c = value.value.toLongLong(&ok);
        return ok ? std::optional<QVariant>(eightBytes(quint64(c))) : std::nullopt;
    }
    case SettingKind::DateTime: {
        const QDateTime when = value.value.toDateTime();
        if (!when.isValid())
            return std::nullopt;
        return QVariant(eightBytes(std::bit_cast<quint64>(toDays(when))));
    }
    case SettingKind::String:
        return QVariant(value.value.toString());
    }
    return std::nullopt;
}

} // namespace

SettingValue SettingsStore::readValue(const SettingEntry &entry, SettingKind kind) const {
    QVariant result;
    {
        const QSettings store = openStore();
        result = fromStored(store.value(QLatin1String(entry.name)), kind)
                     .value_or(fromDefault(entry.defaultValue, kind));
    }
    if (kind == SettingKind::Integer)
        result = std::clamp(result.toInt(), entry.min, entry.max);
    return {kind, result};
}

bool SettingsStore::writeValue(const SettingEntry &entry, const SettingValue &value) const {
    const std::optional<QVariant> stored = toStored(value);
    if (!stored)
        return false;
    QSettings store = openStore();
    if (store.status() != QSettings::NoError || !store.isWritable())
        return false;
    store.setValue(QLatin1String(entry.name), *stored);
    store.sync();
    return store.status() == QSettings::NoError;
}

void Settings::load() {
    const SettingsStore reg;
    auto read = [&reg](SettingIndex i) {
        return reg.readValue(settingEntries[i], settingEntries[i].kind).value;
    };
    columns = read(ColumnsEntry).toInt();
    rows = read(RowsEntry).toInt();
    backColor = BgrColor(read(BackColorEntry).toInt());
    soundOn = read(SoundOnEntry).toBool();
    musicOn = read(MusicOnEntry).toBool();
    musicFile = read(MusicFileEntry).toString();
    fitToWindow = read(FitToWindowEntry).toBool();
}

void Settings::save() {
    const SettingsStore reg;
    reg.writeValue(settingEntries[ColumnsEntry], {SettingKind::Integer, columns});
    reg.writeValue(settingEntries[RowsEntry], {SettingKind::Integer, rows});
    reg.writeValue(settingEntries[BackColorEntry], {SettingKind::Integer, backColor.value()});
    reg.writeValue(settingEntries[SoundOnEntry], {SettingKind::Boolean, soundOn});
    reg.writeValue(settingEntries[MusicOnEntry], {SettingKind::Boolean, musicOn});
    reg.writeValue(settingEntries[MusicFileEntry], {SettingKind::String, musicFile});
    reg.writeValue(settingEntries[FitToWindowEntry], {SettingKind::Boolean, fitToWindow});
}
