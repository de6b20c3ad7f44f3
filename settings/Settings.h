#pragma once

#include "BgrColor.h"

#include <QString>
#include <QVariant>
#include <climits>
#include <memory>
#include <span>
#include <variant>

class SettingsStore;

// Where the options live: on Windows the key HKEY_CURRENT_USER\SOFTWARE\Marvane\Tilewright,
// elsewhere Qt's per-user settings file for this organisation and application
// (~/.config/Marvane/Tilewright.conf on Linux).
inline constexpr char settingsOrganization[] = "Marvane";
inline constexpr char settingsApplication[] = "Tilewright";

// The largest settings file read. Ours holds a few hundred bytes; a larger one is no file of ours
// and is ignored (defaults, and never written over), so it can never slow the start or the exit.
inline constexpr qint64 maxSettingsFileBytes = 1 << 20;

// The options kept between runs; read once at start and written once at exit. The store is
// opened by the first load() or save() and kept for the others, so the file is read once a run.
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

private:
    SettingsStore &store();
    std::shared_ptr<SettingsStore> m_store;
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

// Access to the store by entry. The file is read when the store is made, and written by sync().
// A settings file that is not a regular file, or is larger than maxSettingsFileBytes, is never
// opened: every value reads as its default and nothing is written over it.
class SettingsStore {
public:
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    // The stored value as the entry's kind (int, bool or QString), or the entry's default when
    // it is missing or is not of that kind; an integer clamped into the entry's range. Never
    // fails.
    QVariant readValue(const SettingEntry &entry) const;
    // Sets the value, converted to the entry's kind, for the next sync(). False when it cannot
    // be kept: a value of the wrong kind, or a file that is not ours to write.
    bool writeValue(const SettingEntry &entry, const QVariant &value);
    // Writes what was set to the file. True when it was written.
    bool sync();
    // Whether the file is left alone: not a regular file, or too large to be ours.
    bool ignored() const { return m_ignored; }
    // The file the store reads and writes.
    const QString &fileName() const { return m_fileName; }

    // How many times a store has read its file in this process; lets a test see that a run
    // reads it once.
    static int filesOpened();

private:
    QString m_fileName;
    bool m_ignored = false;
    std::unique_ptr<class QSettings> m_settings;
    // Values set since the last sync(); handed to QSettings only there, so it never holds a
    // change it could write on its own (it writes pending changes when destroyed).
    QList<QPair<QString, QVariant>> m_pending;
};
