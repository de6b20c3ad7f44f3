#pragma once

#include <QString>
#include <QVariant>
#include <array>
#include <climits>
#include <cstdint>

// Where the options live: on Windows the key HKEY_CURRENT_USER\SOFTWARE\Marvane\Tilewright,
// elsewhere Qt's per-user settings file for this organisation and application
// (~/.config/Marvane/Tilewright.conf on Linux).
inline constexpr char RegOrganization[] = "Marvane";
inline constexpr char RegApplication[] = "Tilewright";

enum class TRegKind { Integer, Float, Currency, DateTime, Boolean, String };

// A value as read or written. Value holds, by kind: int (32-bit), double, qint64 (currency in
// ten-thousandths), QDateTime (local), bool, QString.
struct TRegValue {
    TRegKind Kind = TRegKind::String;
    QVariant Value;
};

// One stored value: its name, the kind it is kept as, its default as text (nullptr for the
// empty text) and, for integers, the range a read value is clamped into.
struct TRegEntry {
    const char *Name;
    TRegKind Kind;
    const char *Default;
    int Min = INT_MIN;
    int Max = INT_MAX;
};

enum TRegIndex { riNbPceX, riNbPceY, riBackColor, riSoundOn, riMusicOn, riMusicFile, riCount };
extern const std::array<TRegEntry, riCount> RegEntries;

// Typed access to the store. Each call opens and closes the store on its own.
class TRegistre {
public:
    // The stored value read as Kind, or the entry's default when it is missing or is not
    // of that kind. Never fails.
    TRegValue ReadValue(const TRegEntry &Entry, TRegKind Kind) const;
    // True when the value was written and flushed to the store.
    bool WriteValue(const TRegEntry &Entry, const TRegValue &Value) const;
};

// The options kept between runs; read once at start and written once at exit.
struct TRegData {
    int NbPceX = 0, NbPceY = 0;
    std::int32_t BackColor = 0; // red in the low byte, then green, then blue
    bool SoundOn = false, MusicOn = false;
    QString MusicFile;

    // Fills every field, each from its stored value or its default. Creates nothing.
    void Load();
    // Writes all six values; a value that cannot be written is skipped.
    void Save();
};
