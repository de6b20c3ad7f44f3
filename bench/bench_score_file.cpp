// What loading the score file costs at start-up, in time and in memory, for files that are score
// files and for files in its place that are not: a device, a FIFO, a huge sparse file. Also the
// cost of one save (lock, re-read, merge, write) on the largest table the game accepts. Each
// case runs in a child process of its own, so its peak memory is its own.
// Usage: bench_score_file [folder]; the files are made in a temporary folder by default (the
// save syncs the file, so a folder on a real disk gives the figure a player sees).

#include "ScoreTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int runs = 5;

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Median milliseconds of runs calls of work, and the peak memory it added, from a child.
void measure(const char *what, const std::function<void()> &work) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        const long before = peakKb();
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            work();
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%-44s %10.3f ms %10ld KB\n", what, ms[ms.size() / 2], peakKb() - before);
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::printf("%-44s did not finish\n", what);
}

void sparseFile(const QString &path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size)) {
        std::perror("cannot make the sparse file");
        std::exit(1);
    }
}

void loadCase(const char *what, const QString &path) {
    measure(what, [&] {
        ScoreTable table(path);
        table.load();
    });
}

} // namespace

int main(int argc, char *argv[]) {
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    auto file = [&](const char *name) { return folder + QLatin1Char('/') + QLatin1String(name); };

    std::printf("%-44s %13s %13s\n", "case", "load (median)", "peak added");
    sparseFile(file("six_rows.rec"), 6 * entryBytes);
    loadCase("6 rows", file("six_rows.rec"));
    sparseFile(file("largest.rec"), qint64(maxScoreRows) * entryBytes);
    loadCase("100000 rows (12.6 MB, the most accepted)", file("largest.rec"));
    sparseFile(file("huge.rec"), qint64(2) << 30);
    loadCase("2 GiB sparse file (refused)", file("huge.rec"));
    QFile::link(QStringLiteral("/dev/zero"), file("zero.rec"));
    loadCase("link to /dev/zero (refused)", file("zero.rec"));
    mkfifo(QFile::encodeName(file("fifo.rec")).constData(), 0600);
    loadCase("FIFO without a writer (refused)", file("fifo.rec"));

    // One new best on the largest table that still takes a new row.
    sparseFile(file("save.rec"), qint64(maxScoreRows - runs) * entryBytes);
    measure("save of a new row into 99995 rows", [&, row = 0]() mutable {
        ScoreTable table(file("save.rec"));
        ScoreEntry e{};
        e.key.columns = 4;
        e.key.rows = std::uint16_t(++row);
        table.addScore(e.key, e.bestMoves);
    });
    return 0;
}
