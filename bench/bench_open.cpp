// How long a player waits for a photo to open, against a bare libjpeg-turbo decode of the same
// file: from the Return key that accepts its path, typed into "Open image..."'s name box, until
// the new board and, when it is on, the thumbnail have each had their first complete paint in
// shown windows and the X server has taken the pixels. The picture decodes on a worker thread
// meanwhile; the dialog's own closing and the first paints are in the time, as the player
// waits for them. The real main window is driven on the xcb platform; without a
// DISPLAY the benchmark runs its own Xvfb on a free display :90 to :99 and stops it at the end.
//
//   bench_open [--runs N] [picture.jpg]
//
// Without a picture it makes a 6000 x 4000 photo-like JPEG (quality 90) in a temporary folder.
// Settings, scores and HOME are in a temporary folder too. Each round runs every step once, so a
// busy machine slows them alike; best and median of the rounds are shown.
// Exit status: 0 when every goal is met, 1 when one is missed, 2 when it could not measure.
#include "BenchMeasure.h"
#include "Board.h"
#include "BoardView.h"
#include "MainWindow.h"
#include "PictureLoader.h"
#include "Settings.h"
#include "ThumbnailWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double timeGoal = 1.15;   // the open path over the bare decode, thumbnail shown
constexpr double memoryGoal = 1.25; // peak growth over the decoded picture, thumbnail shown

// --- Our own X server, when there is no display ---

pid_t xServer = -1;

void stopXServer() {
    if (xServer <= 0)
        return;
    kill(xServer, SIGTERM);
    waitpid(xServer, nullptr, 0);
    xServer = -1;
}

void stopOnSignal(int signal) {
    stopXServer();
    std::_Exit(128 + signal);
}

bool acceptsConnections(int display) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", display);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// Starts Xvfb on the first free display from :90 on; false when none would start.
bool startXServer() {
    for (int display = 90; display <= 99; ++display) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)) ||
            acceptsConnections(display))
            continue;
        const QByteArray name = ':' + QByteArray::number(display);
        xServer = fork();
        if (xServer < 0)
            return false;
        if (xServer == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", name.constData(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        std::signal(SIGINT, stopOnSignal);
        std::signal(SIGTERM, stopOnSignal);
        for (int tries = 0; tries < 200; ++tries) {
            if (acceptsConnections(display)) {
                qputenv("DISPLAY", name);
                return true;
            }
            if (waitpid(xServer, nullptr, WNOHANG) == xServer)
                break; // taken meanwhile, or Xvfb is missing
            QThread::msleep(25);
        }
        stopXServer();
    }
    return false;
}

// --- The test photo ---

// Smooth colour fields with sensor-like noise, so the file compresses like a real photo.
bool writePhoto(const QString &path, int width, int height) {
    QImage photo(width, height, QImage::Format_RGB32);
    QRandomGenerator noise(12345);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double r = 128 + 90 * std::sin(x / 700.0 + y / 1100.0);
            const double g = 120 + 80 * std::cos(x / 900.0 - y / 600.0);
            const double b = 110 + 70 * std::sin((x + y) / 1500.0);
            const quint32 n = noise.generate();
            auto channel = [](double v, quint32 bits) {
                return std::clamp(int(v) + int(bits & 15) - 8, 0, 255);
            };
            line[x] = qRgb(channel(r, n), channel(g, n >> 4), channel(b, n >> 8));
        }
    }
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    return writer.write(photo);
}

// --- Watching the paints ---

// The application sees every paint event the widgets get, and times the ones it watches from
// delivery to return: the widget's own painting into the backing store.
class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;

    struct Watch {
        QWidget *widget = nullptr;
        bool complete = false; // a paint covering all of the widget that shows has returned
        double paintMs = 0;    // the time the widget spent in that paint
        double doneMs = 0;     // when it returned, from the start of the open
    };

    void watch(QWidget *board, QWidget *thumbnail, const QElapsedTimer *clock) {
        m_watches[0] = {board};
        m_watches[1] = {thumbnail};
        m_clock = clock;
    }
    void stopWatching() { m_watches[0] = m_watches[1] = {}; }
    bool allPainted() const {
        for (const Watch &watch : m_watches)
            if (watch.widget && !watch.complete)
                return false;
        return true;
    }
    const Watch &board() const { return m_watches[0]; }
    const Watch &thumbnail() const { return m_watches[1]; }

    bool notify(QObject *receiver, QEvent *event) override {
        if (event->type() != QEvent::Paint)
            return QApplication::notify(receiver, event);
        for (Watch &watch : m_watches) {
            if (!watch.widget || receiver != watch.widget || watch.complete)
                continue;
            const QRegion painted = static_cast<QPaintEvent *>(event)->region();
            const bool covers = watch.widget->visibleRegion().subtracted(painted).isEmpty();
            QElapsedTimer timer;
            timer.start();
            const bool result = QApplication::notify(receiver, event);
            if (covers) {
                watch.paintMs = timer.nsecsElapsed() / 1e6;
                watch.doneMs = m_clock->nsecsElapsed() / 1e6;
                watch.complete = true;
            }
            return result;
        }
        return QApplication::notify(receiver, event);
    }

private:
    Watch m_watches[2];
    const QElapsedTimer *m_clock = nullptr;
};

BenchApplication *benchApp() {
    return static_cast<BenchApplication *>(QCoreApplication::instance());
}

// Runs the event loop until done() holds; false after timeoutMs.
template <typename F> bool runUntil(F done, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    QTimer wake; // keeps the wait from sleeping past the deadline
    wake.start(50);
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets the windows finish whatever a change started: paints, the thumbnail's fitting.
void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// --- One grid size ---

struct Timings {
    double total = 0;      // Return in the dialog .. both paints complete and the server synced
    double openCall = 0;   // Return .. the new board cut (decode, dialog closing, cut)
    double boardPaint = 0; // the board view's paint
    double thumbPaint = 0; // the thumbnail picture's paint (its scaling)
    double afterPaint = 0; // last paint's return .. server synced: flush and round trip
};

struct Series {
    std::vector<double> total, openCall, boardPaint, thumbPaint, afterPaint;
    void add(const Timings &t) {
        total.push_back(t.total);
        openCall.push_back(t.openCall);
        boardPaint.push_back(t.boardPaint);
        thumbPaint.push_back(t.thumbPaint);
        afterPaint.push_back(t.afterPaint);
    }
};

class GridRun {
public:
    GridRun(const QString &folder, const QString &photo, int grid) : m_photo(photo), m_grid(grid) {
        // The window reads its grid from the settings store, as at every start.
        Settings settings;
        settings.load();
        settings.columns = settings.rows = grid;
        settings.save();
        m_window = std::make_unique<MainWindow>(GameFiles::inFolder(folder + QLatin1Char('/')));
        m_window->show();
        if (!runUntil([this] { return m_window->soundSettled(); }))
            throw std::runtime_error("the main window never came on screen");
        m_thumbnail = m_window->secondaryWindows().thumbnail;
        // The widget that paints the thumbnail's picture, or the window itself if it has none.
        m_thumbPicture = m_thumbnail->findChild<QWidget *>(QStringLiteral("picture"));
        if (!m_thumbPicture)
            m_thumbPicture = m_thumbnail;
    }

    // The game as it starts: numbered tiles, the thumbnail on or off, every window painted.
    void prepare(bool thumbnail) {
        m_window->openNumberedTiles();
        if (m_window->showThumbnailAction->isChecked() != thumbnail)
            m_window->showThumbnailAction->trigger();
        settle(150);
        if (thumbnail && !m_thumbnail->isVisible())
            throw std::runtime_error("the thumbnail did not show");
    }

    // Opens the photo as the player does: "Open image...", its name typed into the dialog's name
    // box, then Return. The clock starts at the key; the watch is armed once the new board is cut,
    // so the paints of the window the closing dialog uncovers are not taken for the new board's.
    Timings open(bool thumbnail) {
        BenchApplication *app = benchApp();
        Timings t;
        QElapsedTimer clock;
        bool typed = false, cut = false;
        const QMetaObject::Connection armed =
            QObject::connect(m_window->board(), &Board::layoutChanged, m_window.get(), [&] {
                if (!typed || cut)
                    return;
                cut = true;
                t.openCall = clock.nsecsElapsed() / 1e6;
                app->watch(m_window->boardView(), thumbnail ? m_thumbPicture : nullptr, &clock);
            });
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *dialog = QApplication::activeModalWidget();
            auto *name =
                dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name || typed)
                return;
            answer.stop();
            name->setText(m_photo);
            settle(300); // the player reads the name; the dialog lists the folder meanwhile
            typed = true;
            clock.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(name, &press);
            QCoreApplication::sendEvent(name, &release);
        });
        answer.start();
        m_window->openPictureAction->trigger(); // the dialog's own event loop, until Return
        const bool painted = runUntil([&] { return cut && app->allPainted(); });
        QGuiApplication::sync(); // the server has drawn what the backing stores flushed
        t.total = clock.nsecsElapsed() / 1e6;
        QObject::disconnect(armed);
        if (!painted || !m_window->board()->isLoaded() || m_window->numberedTiles())
            throw std::runtime_error("the photo did not open and paint");
        t.boardPaint = app->board().paintMs;
        double lastPaint = app->board().doneMs;
        if (thumbnail) {
            t.thumbPaint = app->thumbnail().paintMs;
            lastPaint = std::max(lastPaint, app->thumbnail().doneMs);
        }
        t.afterPaint = t.total - lastPaint;
        app->stopWatching();
        return t;
    }

    int grid() const { return m_grid; }
    MainWindow *window() const { return m_window.get(); }

private:
    QString m_photo;
    int m_grid;
    std::unique_ptr<MainWindow> m_window;
    ThumbnailWindow *m_thumbnail = nullptr;
    QWidget *m_thumbPicture = nullptr;
};

// The median of each round's time over the same round's bare decode: a round that the rest of
// the machine slowed down slows both.
double pairedRatio(const std::vector<double> &values, const std::vector<double> &bare) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < values.size() && i < bare.size(); ++i)
        ratios.push_back(values[i] / bare[i]);
    return bench::median(ratios);
}

void printRow(const char *name, const std::vector<double> &values,
              const std::vector<double> *bare = nullptr) {
    std::printf("  %-34s %8.1f %8.1f", name, bench::best(values), bench::median(values));
    if (bare)
        std::printf("   %6.3f %6.3f %6.3f", bench::best(values) / bench::best(*bare),
                    bench::median(values) / bench::median(*bare), pairedRatio(values, *bare));
    std::printf("\n");
}

int run(int argc, char **argv, const QString &folder) {
    int runs = 11;
    QString photo;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--runs") && i + 1 < argc)
            runs = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else
            photo = arg;
    }
    if (photo.isEmpty()) {
        photo = folder + QStringLiteral("/photo.jpg");
        std::printf("Writing a 6000 x 4000 photo-like JPEG (quality 90)...\n");
        if (!writePhoto(photo, 6000, 4000)) {
            std::fprintf(stderr, "bench_open: cannot write the test photo\n");
            return 2;
        }
    }
    const QImage decoded = loadPictureFile(photo); // warms the file cache; throws if unusable
    const double pictureBytes = double(decoded.sizeInBytes());
    std::printf("Picture: %s (%lld bytes, %d x %d)\nPlatform: %s, DISPLAY=%s\n", qPrintable(photo),
                QFile(photo).size(), decoded.width(), decoded.height(),
                qPrintable(QGuiApplication::platformName()), qgetenv("DISPLAY").constData());

    std::vector<std::unique_ptr<GridRun>> grids;
    for (int grid : {4, 10})
        grids.push_back(std::make_unique<GridRun>(folder, photo, grid));

    // One untimed open of each kind first: the code paths and the server's buffers warm up.
    for (auto &grid : grids)
        for (bool thumbnail : {false, true}) {
            grid->prepare(thumbnail);
            grid->open(thumbnail);
        }

    std::vector<double> bare, loader, cut[2];
    Series series[2][2]; // [grid][thumbnail]
    Board spare;
    for (int round = 0; round < runs; ++round) {
        QElapsedTimer timer;
        timer.start();
        bench::bareDecode(photo);
        bare.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const QImage picture = loadPictureFile(photo);
        loader.push_back(timer.nsecsElapsed() / 1e6);
        for (std::size_t g = 0; g < grids.size(); ++g) {
            timer.restart();
            spare.loadFromImage(picture, grids[g]->grid(), grids[g]->grid());
            spare.reset();
            cut[g].push_back(timer.nsecsElapsed() / 1e6);
            spare.loadNumbered(4, 4);
        }
        for (std::size_t g = 0; g < grids.size(); ++g)
            for (bool thumbnail : {false, true}) {
                grids[g]->prepare(thumbnail);
                series[g][thumbnail].add(grids[g]->open(thumbnail));
            }
        std::printf("\rround %d of %d", round + 1, runs);
        std::fflush(stdout);
    }
    std::printf("\n");

    // Memory, one open at a time from the numbered tiles, the other grid's window unloaded.
    double peaks[2][2] = {};
    bool measured = true;
    for (std::size_t g = 0; g < grids.size(); ++g)
        for (bool thumbnail : {false, true}) {
            for (auto &grid : grids)
                grid->prepare(thumbnail && grid == grids[g]);
            bool ok = false;
            peaks[g][thumbnail] = bench::peakAdded([&] { grids[g]->open(thumbnail); }, ok);
            measured = measured && ok;
        }
    const double barePeak = bench::peakAdded([&] { bench::bareDecode(photo); }, measured);

    std::printf(
        "\nTime in ms over %d rounds:%12s best   median   to the bare decode: best, median,\n"
        "%65s median of each round's\n",
        runs, "", "");
    printRow("bare libjpeg-turbo decode", bare);
    printRow("our picture loader (decode)", loader, &bare);
    printRow("board cut, 4 x 4 (loadFromImage)", cut[0], &bare);
    printRow("board cut, 10 x 10", cut[1], &bare);
    bool timeMet = true;
    for (std::size_t g = 0; g < grids.size(); ++g)
        for (bool thumbnail : {false, true}) {
            const Series &s = series[g][thumbnail];
            const int n = grids[g]->grid();
            std::printf("\n %d x %d, thumbnail %s\n", n, n, thumbnail ? "shown" : "off");
            printRow("Return to both painted (total)", s.total, &bare);
            printRow("  Return to the board cut", s.openCall, &bare);
            printRow("  board view paint", s.boardPaint);
            if (thumbnail) {
                printRow("  thumbnail picture paint", s.thumbPaint);
                // What showing the thumbnail adds before the cut.
                std::printf("  %-34s %8s %8.1f\n", "  cut over thumbnail off's", "",
                            bench::median(s.openCall) - bench::median(series[g][0].openCall));
            }
            printRow("  last paint to server synced", s.afterPaint);
            if (thumbnail)
                timeMet = timeMet && pairedRatio(s.total, bare) <= timeGoal;
        }

    const double miB = 1024.0 * 1024.0;
    std::printf("\nMemory: peak resident memory added by one open, from the numbered tiles until "
                "painted%s:\n",
                measured ? "" : " -- NOT AVAILABLE here (no /proc/self/clear_refs)");
    std::printf("  decoded picture                    %8.1f MiB\n", pictureBytes / miB);
    std::printf("  bare decode                        %8.1f MiB  (%.3f x the picture)\n",
                barePeak / miB, barePeak / pictureBytes);
    bool memoryMet = measured;
    for (std::size_t g = 0; g < grids.size(); ++g)
        for (bool thumbnail : {false, true}) {
            const int n = grids[g]->grid();
            std::printf("  %2d x %-2d thumbnail %-5s            %8.1f MiB  (%.3f x the picture)\n",
                        n, n, thumbnail ? "shown" : "off", peaks[g][thumbnail] / miB,
                        peaks[g][thumbnail] / pictureBytes);
            if (thumbnail)
                memoryMet = memoryMet && peaks[g][thumbnail] <= memoryGoal * pictureBytes;
        }

    std::printf("\nGoal, thumbnail shown: time at most %.2f x the bare decode's (median of the "
                "rounds): %s\n",
                timeGoal, timeMet ? "met" : "MISSED");
    std::printf("Goal, thumbnail shown: peak memory at most %.2f x the decoded picture: %s\n",
                memoryGoal, memoryMet ? "met" : "MISSED");
    return timeMet && memoryMet ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && !startXServer()) {
        std::fprintf(stderr, "bench_open: no DISPLAY and no Xvfb would start on :90 to :99\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Never the player's own settings or scores.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    int status = 2;
    {
        BenchApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Tilewright"));
        QApplication::setOrganizationName(QStringLiteral("Marvane"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + "/config");
        try {
            status = run(argc, argv, home.path());
        } catch (const std::exception &error) {
            std::fprintf(stderr, "bench_open: %s\n", error.what());
            status = 2;
        }
    }
    stopXServer();
    return status;
}
