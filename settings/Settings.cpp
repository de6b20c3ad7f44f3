#include "Settings.h"

#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <utility>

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

std::atomic<int> storesOpened{0};

// The settings file QSettings would use for us (its folder follows QSettings::setPath), found
// without reading it: a QSettings made for an organisation of no file reads nothing and tells
// the folder. Native on Unix is the ini format in a ".conf" file.
QString settingsFileName() {
    const QSettings probe(QSettings::NativeFormat, QSettings::UserScope,
                          QStringLiteral(".tilewright-probe"));
    return QFileInfo(probe.fileName()).path() + QLatin1Char('/') +
           QLatin1String(settingsOrganization) + QLatin1Char('/') +
           QLatin1String(settingsApplication) + QStringLiteral(".conf");
}

// Whether the file may be read and written: missing (a first run), or a regular file of our
// size. Anything else (a FIFO that would block the read, a device, a folder, a huge file of
// junk) is left alone.
bool fileIsOurs(const QString &fileName) {
    RegularFile file;
    switch (file.open(QFile::encodeName(fileName).toStdString(), maxSettingsFileBytes)) {
    case RegularFile::Status::Opened:
    case RegularFile::Status::Missing:
        return true;
    default:
        return false;
    }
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

SettingsStore::SettingsStore() : m_fileName(settingsFileName()) {
#ifdef Q_OS_WIN
    m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             settingsOrganization, settingsApplication);
#else
    m_ignored = !fileIsOurs(m_fileName);
    if (m_ignored)
        return;
    // The one read of the file.
    m_settings = std::make_unique<QSettings>(m_fileName, QSettings::IniFormat);
#endif
    ++storesOpened;
}

SettingsStore::~SettingsStore() = default;

int SettingsStore::filesOpened() {
    return storesOpened;
}

QVariant SettingsStore::readValue(const SettingEntry &entry) const {
    const SettingKind kind = entry.kind();
    QVariant result = fromDefault(entry.defaultValue, kind);
    if (m_settings)
        if (const auto stored = fromStored(m_settings->value(QLatin1String(entry.name)), kind))
            result = *stored;
    if (kind == SettingKind::Integer)
        result = std::clamp(result.toInt(), entry.min, entry.max);
    return result;
}

bool SettingsStore::writeValue(const SettingEntry &entry, const QVariant &value) {
    const std::optional<QVariant> stored = toStored(value, entry.kind());
    if (!stored || !m_settings || m_settings->status() != QSettings::NoError ||
        !m_settings->isWritable())
        return false;
    m_pending.append({QLatin1String(entry.name), *stored});
    return true;
}

bool SettingsStore::sync() {
    const auto pending = std::exchange(m_pending, {});
    if (!m_settings)
        return false;
#ifndef Q_OS_WIN
    // QSettings reads the file again before it writes when it has changed: what took its place
    // since the start must still be ours.
    if (!fileIsOurs(m_fileName))
        return false;
#endif
    for (const auto &[name, value] : pending)
        m_settings->setValue(name, value);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

SettingsStore &Settings::store() {
    if (!m_store)
        m_store = std::make_shared<SettingsStore>();
    return *m_store;
}

void Settings::load() {
    const SettingsStore &from = store();
    for (const SettingEntry &entry : settingEntries) {
        const QVariant value = from.readValue(entry);
        std::visit(
            [&](auto member) { this->*member = decltype(storedAs(member))::fromValue(value); },
            entry.field);
    }
}

void Settings::save() {
    SettingsStore &to = store();
    for (const SettingEntry &entry : settingEntries) {
        const QVariant value = std::visit(
            [this](auto member) { return decltype(storedAs(member))::toValue(this->*member); },
            entry.field);
        to.writeValue(entry, value);
    }
    to.sync();
}
