#pragma once

// What every harness needs: a folder of its own for the files it hands to a loader, and a way
// to stop loudly when a check fails (an abort is what both libFuzzer and the replay notice).

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// The harness's scratch folder, named after the process and removed at exit. In memory when
// the machine has /dev/shm and TMPDIR names no other place: the score file's save syncs to
// disk, which would otherwise slow the fuzzer down a hundredfold. libFuzzer ends a timed run
// without running destructors, so each start also removes the folders of harnesses that are
// gone.
inline QString scratchParent() {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (qEnvironmentVariableIsEmpty("TMPDIR") && shm.isDir() && shm.isWritable())
        return shm.filePath();
    return QDir::tempPath();
}

struct ScratchFolder {
    QString path;
    ScratchFolder() {
        const QDir parent(scratchParent());
        const QString prefix = QStringLiteral("tilewright-fuzz-");
        for (const QString &name : parent.entryList({prefix + QLatin1Char('*')}, QDir::Dirs)) {
            bool isNumber = false;
            const qint64 pid = name.mid(prefix.size()).toLongLong(&isNumber);
            if (isNumber && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
                QDir(parent.filePath(name)).removeRecursively();
        }
        path = parent.filePath(prefix + QString::number(QCoreApplication::applicationPid()));
        if (!QDir().mkpath(path)) {
            std::fprintf(stderr, "fuzz: cannot make the folder %s\n", qPrintable(path));
            std::abort();
        }
    }
    ~ScratchFolder() { QDir(path).removeRecursively(); }
};

inline const QString &scratch() {
    static const ScratchFolder folder;
    return folder.path;
}

inline QString scratchFile(const QString &name) {
    return scratch() + QLatin1Char('/') + name;
}

// Replaces fileName by exactly these bytes.
inline void writeInput(const QString &fileName, const std::uint8_t *data, std::size_t size) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(fileName));
        std::abort();
    }
}

// A broken promise of the code under test: reported, then the run stops.
[[noreturn]] inline void fail(const char *what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

} // namespace fuzz
