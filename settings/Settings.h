#pragma once

#include "BgrColor.h"

#include <QString>
#include <QVariant>
#include <climits>
#include <span>
#include <variant>

// Where the options live: on Windows the key HKEY_CURRENT_USER\SOFTWARE\Marvane\Tilewright,
// elsewhere Qt's per-user settings file for this organisation and application
// (~/.config/Marvane/Tilewright.conf on Linux).
inline constexpr char settingsOrganization[] = "Marvane";
inline constexpr char settingsApplication[] = "Tilewright";

// The options kept between runs; read once at start and written once at exit.
struct Settings {
    int columns = 0, rows = 0;
    BgrColor backColor;
    bool soundOn = false, musicOn = false;
    QString musicFile;
    bool fitToWindow = false; // the board scaled down to show whole in the window
    bool animate = true;      // slides glide
    // The name the new-best dialog proposes: the one accepted last. Kept as stored; the dialog
    // cuts it to the score file's name field.
    QString playerName;

    // Fills every field, each from its stored value or its default. Creates nothing.
    void load();
    // Writes every value; a value that cannot be written is skipped.
    void save();
};

// How a value is kept in the store: a 32-bit integer, a switch kept as the integer 0 or 1, or
// text.
enum class SettingKind { Integer, Boolean, String };

// The field of Settings a stored value fills. The field's type gives the kind: int and BgrColor
// are integers, bool a switch, QString text.
using SettingField =
    std::variant<int Settings::*, BgrColor Settings::*, bool Settings::*, QString Settings::*>;

// One stored value: its name, the field it fills, its default as text (nullptr for the empty
// text) and, for integers, the range a read value is clamped into.
struct SettingEntry {
    const char *name;
    SettingField field;
    const char *defaultValue;
    int min = INT_MIN;
    int max = INT_MAX;

    SettingKind kind() const;
};

// Every stored value, in the order they are written.
extern const std::span<const SettingEntry> settingEntries;

// Access to the store by entry. Each call opens and closes the store on its own.
class SettingsStore {
public:
    // The stored value as the entry's kind (int, bool or QString), or the entry's default when
    // it is missing or is not of that kind; an integer clamped into the entry's range. Never
    // fails.
    QVariant readValue(const SettingEntry &entry) const;
    // True when the value, converted to the entry's kind, was written and flushed to the store.
    bool writeValue(const SettingEntry &entry, const QVariant &value) const;
};
