// The settings store on a garbage settings file: loading never crashes, every value comes out
// of its entry's kind and, for integers, within its entry's range, and what is saved from it
// loads back the same.

#include "FuzzScratch.h"
#include "Settings.h"

#include <QDir>
#include <QGuiApplication>
#include <QSettings>

#include <algorithm>
#include <variant>

namespace {

void checkRead(const SettingEntry &entry) {
    const QVariant v = SettingsStore().readValue(entry);
    switch (entry.kind()) {
    case SettingKind::Integer:
        if (v.typeId() != QMetaType::Int || v.toInt() < entry.min || v.toInt() > entry.max)
            fuzz::fail("an integer setting is outside its range");
        break;
    case SettingKind::Boolean:
        if (v.typeId() != QMetaType::Bool)
            fuzz::fail("a boolean setting is not a boolean");
        break;
    case SettingKind::String:
        if (v.typeId() != QMetaType::QString || v.toString().contains(QChar(0)))
            fuzz::fail("a string setting is not a string without NUL");
        break;
    }
}

// Every field the store keeps, compared through the same table that loads and saves them.
bool sameSettings(const Settings &a, const Settings &b) {
    return std::all_of(settingEntries.begin(), settingEntries.end(), [&](const SettingEntry &e) {
        return std::visit([&](auto member) { return a.*member == b.*member; }, e.field);
    });
}

} // namespace

// A stored @Variant(...) may declare a list or a picture of billions of items, and Qt then asks
// for gigabytes at once (13.6 GB for one seed). Outside the sanitizer malloc refuses so much and
// Qt reads on without the data, in a few megabytes. The sanitizer's allocator would grant it
// and write the shadow of it all, so it is made to refuse the same way.
extern "C" const char *__asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=2048";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // The game runs with an application object, and QSettings needs one: a stored
    // @Variant(...) of a picture type is made into a QPixmap while the file is read or written.
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char *argv[] = {name, nullptr};
    static const QGuiApplication *application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(application);

    // One folder for the whole run: QSettings keeps every file it has parsed, so a folder per
    // input would grow without end. It notices a rewritten file by its size and time; should it
    // miss one, the checks below still hold for whatever it read.
    static const QString folder = [] {
        const QString path = fuzz::scratchFile(QStringLiteral("config"));
        QDir().mkpath(path + QStringLiteral("/Marvane"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
        return path;
    }();
    fuzz::writeInput(folder + QStringLiteral("/Marvane/Tilewright.conf"), data, size);

    Settings settings;
    settings.load();
    if (settings.columns < 3 || settings.columns > 10 || settings.rows < 3 || settings.rows > 10)
        fuzz::fail("the grid size read is outside 3..10");
    if (settings.musicFile.contains(QChar(0)))
        fuzz::fail("the music file name holds a NUL");
    for (const SettingEntry &entry : settingEntries)
        checkRead(entry);

    settings.save();
    Settings again;
    again.load();
    if (!sameSettings(settings, again))
        fuzz::fail("the settings saved from a file do not load back the same");
    return 0;
}
