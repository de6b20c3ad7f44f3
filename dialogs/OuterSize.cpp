#include "OuterSize.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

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
    m_window->resize(clientFor(m_outer, m_frame));
    if (m_placement == CentreOnScreen)
        if (const QScreen *screen = m_window->screen())
            m_window->move(screen->availableGeometry().center() -
                           QPoint(m_outer.width(), m_outer.height()) / 2);
}

// A new frame, or the frameless size put back by the manager: fit again.
void OuterSize::check() {
    if (m_triesLeft <= 0 || !m_window->isVisible() || m_outer.isEmpty())
        return;
    const bool newFrame = frame() != m_frame;
    const bool sizePutBack = !frame().isNull() &&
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
