#include "Settings.h"

#include <QSettings>
#include <algorithm>
#include <array>
#include <optional>

namespace {

// Grid counts outside 3..10 (the size dialog's limits) would build absurd boards, and nothing
// downstream checks them, so a stored count is clamped into that range on reading.
constexpr auto entryTable = std::to_array<SettingEntry>({
    {"NbPceX", &Settings::columns, "4", 3, 10},
    {"NbPceY", &Settings::rows, "4", 3, 10},
    {"BackColor", &Settings::backColor, "16777215"},
    {"SoundOn", &Settings::soundOn, "True"},
    {"MusicOn", &Settings::musicOn, "False"},
    {"MusicFile", &Settings::musicFile, nullptr},
    {"FitToWindow", &Settings::fitToWindow, "False"},
    {"Animate", &Settings::animate, "True"},
    {"PlayerName", &Settings::playerName, nullptr},
});

// How each type of field is kept: its kind, and its value as the store's reader gives it and
// its writer takes it.
template <class T> struct Stored;
template <> struct Stored<int> {
    static constexpr SettingKind kind = SettingKind::Integer;
    static int fromValue(const QVariant &v) { return v.toInt(); }
    static QVariant toValue(int v) { return v; }
};
template <> struct Stored<BgrColor> {
    static constexpr SettingKind kind = SettingKind::Integer;
    static BgrColor fromValue(const QVariant &v) { return BgrColor(v.toInt()); }
    static QVariant toValue(BgrColor v) { return v.value(); }
};
template <> struct Stored<bool> {
    static constexpr SettingKind kind = SettingKind::Boolean;
    static bool fromValue(const QVariant &v) { return v.toBool(); }
    static QVariant toValue(bool v) { return v; }
};
template <> struct Stored<QString> {
    static constexpr SettingKind kind = SettingKind::String;
    static QString fromValue(const QVariant &v) { return v.toString(); }
    static QVariant toValue(const QString &v) { return v; }
};
// The Stored of the field a member pointer names, for decltype only.
template <class T> Stored<T> storedAs(T Settings::*);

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

QVariant fromDefault(const char *defaultText, SettingKind kind) {
    const QString text = defaultText ? QString::fromLatin1(defaultText) : QString();
    switch (kind) {
    case SettingKind::Integer:
        return parseDecimal(text).value_or(0);
    case SettingKind::Boolean:
        if (text.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        return parseDecimal(text).value_or(0) != 0;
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
    case SettingKind::String: {
        if (v.typeId() != QMetaType::QString)
            return std::nullopt;
        const QString s = v.toString();
        return QVariant(s.left(s.indexOf(QChar(0)) < 0 ? s.size() : s.indexOf(QChar(0))));
    }
    }
    return std::nullopt;
}

std::optional<QVariant> toStored(const QVariant &value, SettingKind kind) {
    bool ok = false;
    switch (kind) {
    case SettingKind::Integer: {
        const int i = value.toInt(&ok);
        return ok ? std::optional<QVariant>(i) : std::nullopt;
    }
    case SettingKind::Boolean:
        return QVariant(value.toBool() ? 1 : 0);
    case SettingKind::String:
        return QVariant(value.toString());
    }
    return std::nullopt;
}

} // namespace

const std::span<const SettingEntry> settingEntries(entryTable);

SettingKind SettingEntry::kind() const {
    return std::visit([](auto member) { return decltype(storedAs(member))::kind; }, field);
}

QVariant SettingsStore::readValue(const SettingEntry &entry) const {
    const SettingKind kind = entry.kind();
    QVariant result;
    {
        const QSettings store = openStore();
        result = fromStored(store.value(QLatin1String(entry.name)), kind)
                     .value_or(fromDefault(entry.defaultValue, kind));
    }
    if (kind == SettingKind::Integer)
        result = std::clamp(result.toInt(), entry.min, entry.max);
    return result;
}

bool SettingsStore::writeValue(const SettingEntry &entry, const QVariant &value) const {
    const std::optional<QVariant> stored = toStored(value, entry.kind());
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
    const SettingsStore store;
    for (const SettingEntry &entry : settingEntries) {
        const QVariant value = store.readValue(entry);
        std::visit(
            [&](auto member) { this->*member = decltype(storedAs(member))::fromValue(value); },
            entry.field);
    }
}

void Settings::save() {
    const SettingsStore store;
    for (const SettingEntry &entry : settingEntries) {
        const QVariant value = std::visit(
            [this](auto member) { return decltype(storedAs(member))::toValue(this->*member); },
            entry.field);
        store.writeValue(entry, value);
    }
}
