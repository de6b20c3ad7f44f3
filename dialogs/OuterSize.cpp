#include "OuterSize.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {
// The frame may come without any event of the window's own (a manager that keeps the client
// where it was asked to be moves nothing): it is looked for a while after each showing.
constexpr int watchInterval = 50; // ms
constexpr int watchTicks = 20;
constexpr int fitTries = 3;
} // namespace

OuterSize::OuterSize(QWidget *window, Placement placement)
    : QObject(window), m_window(window), m_placement(placement), m_watch(new QTimer(this)) {
    m_watch->setInterval(watchInterval);
    connect(m_watch, &QTimer::timeout, this, [this] {
        if (++m_ticks >= watchTicks)
            m_watch->stop();
        check();
    });
    window->installEventFilter(this);
}

QSize OuterSize::frame() const {
    return m_window->frameGeometry().size() - m_window->geometry().size();
}

void OuterSize::apply(QSize outer) {
    m_outer = outer;
    m_client = QSize();
    m_triesLeft = fitTries;
    fit();
    watch();
}

void OuterSize::applyClient(QSize client) {
    m_client = client;
    m_outer = QSize();
    m_triesLeft = fitTries;
    fit();
    watch();
}

QSize OuterSize::clientFor(QSize outer, QSize frame) const {
    const QSize room = (outer - frame).expandedTo(QSize(1, 1));
    if (m_aspect.isEmpty())
        return room;
    return m_aspect.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

void OuterSize::watch() {
    m_ticks = 0;
    m_watch->start();
}

void OuterSize::fit() {
    m_frame = frame();
    const QScreen *screen = m_window->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    QSize outer = m_client.isEmpty() ? m_outer : m_client + m_frame;
    if (!available.isEmpty())
        outer = outer.boundedTo(available.size());
    const QSize client = m_client.isEmpty() ? clientFor(outer, m_frame)
                                            : (outer - m_frame).expandedTo(QSize(1, 1));
    m_window->resize(client);
    if (available.isEmpty())
        return;
    // The window's own minimum may still make it larger than asked.
    outer = m_window->size() + m_frame;
    QPoint corner = m_window->frameGeometry().topLeft();
    if (m_placement == CentreOnScreen)
        corner = available.center() - QPoint(outer.width(), outer.height()) / 2;
    // The top-left corner last, so the caption shows when nothing else can.
    corner.setX(std::max(std::min(corner.x(), available.right() + 1 - outer.width()),
                         available.left()));
    corner.setY(std::max(std::min(corner.y(), available.bottom() + 1 - outer.height()),
                         available.top()));
    if (corner != m_window->frameGeometry().topLeft())
        m_window->move(corner);
}

// A new frame, or the frameless size put back by the manager: fit again.
void OuterSize::check() {
    if (m_triesLeft <= 0 || !m_window->isVisible() || (m_outer.isEmpty() && m_client.isEmpty()))
        return;
    // Maximised, full screen or minimised, the window's size is the window manager's: its new
    // frame is no reason to fit again, which would undo the maximise.
    if (m_window->windowState() &
        (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const bool newFrame = frame() != m_frame;
    const bool sizePutBack = !m_outer.isEmpty() && !frame().isNull() &&
                             m_window->size() == clientFor(m_outer, QSize(0, 0)) &&
                             m_window->size() != clientFor(m_outer, frame());
    if (newFrame || sizePutBack) {
        --m_triesLeft;
        fit();
    }
}

bool OuterSize::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window) {
        if (event->type() == QEvent::Show)
            watch();
        // Not from inside the window system's own geometry change, which would undo the fit.
        else if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            QTimer::singleShot(0, this, [this] { check(); });
    }
    return QObject::eventFilter(watched, event);
}
