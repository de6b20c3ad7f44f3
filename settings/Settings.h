#pragma once

#include "BgrColor.h"

#include <QString>
#include <QVariant>
#include <array>
#include <climits>
#include <cstdint>

// Where the options live: on Windows the key HKEY_CURRENT_USER\SOFTWARE\Marvane\Tilewright,
// elsewhere Qt's per-user settings file for this organisation and application
// (~/.config/Marvane/Tilewright.conf on Linux).
inline constexpr char settingsOrganization[] = "Marvane";
inline constexpr char settingsApplication[] = "Tilewright";

enum class SettingKind { Integer, Float, Currency, DateTime, Boolean, String };

// A value as read or written. Value holds, by kind: int (32-bit), double, qint64 (currency in
// ten-thousandths), QDateTime (local), bool, QString.
struct SettingValue {
    SettingKind kind = SettingKind::String;
    QVariant value;
};

// One stored value: its name, the kind it is kept as, its default as text (nullptr for the
// empty text) and, for integers, the range a read value is clamped into.
struct SettingEntry {
    const char *name;
    SettingKind kind;
    const char *defaultValue;
    int min = INT_MIN;
    int max = INT_MAX;
};

enum SettingIndex {
    ColumnsEntry,
    RowsEntry,
    BackColorEntry,
    SoundOnEntry,
    MusicOnEntry,
    MusicFileEntry,
    FitToWindowEntry,
    EntryCount
};
extern const std::array<SettingEntry, EntryCount> settingEntries;

// Typed access to the store. Each call opens and closes the store on its own.
class SettingsStore {
public:
    // The stored value read as Kind, or the entry's default when it is missing or is not
    // of that kind. Never fails.
    SettingValue readValue(const SettingEntry &entry, SettingKind kind) const;
    // True when the value was written and flushed to the store.
    bool writeValue(const SettingEntry &entry, const SettingValue &value) const;
};

// The options kept between runs; read once at start and written once at exit.
struct Settings {
    int columns = 0, rows = 0;
    BgrColor backColor;
    bool soundOn = false, musicOn = false;
    QString musicFile;
    bool fitToWindow = false; // the board scaled down to show whole in the window

    // Fills every field, each from its stored value or its default. Creates nothing.
    void load();
    // Writes every value; a value that cannot be written is skipped.
    void save();
};
