#include "ThumbnailWindow.h"

#include "Strings.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How long the first placement waits for the window manager's frame.
constexpr int placeCheckInterval = 50; // ms
constexpr int placeCheckTicks = 20;

// The nearest top-left corner that keeps a window of that outer size within the area.
QPoint keptWithin(QPoint corner, QSize outer, const QRect &area) {
    return {std::clamp(corner.x(), area.left(),
                       std::max(area.left(), area.right() + 1 - outer.width())),
            std::clamp(corner.y(), area.top(),
                       std::max(area.top(), area.bottom() + 1 - outer.height()))};
}

} // namespace

namespace {

// A screen reader reads the thumbnail as a window of its own holding the picture it is, not as
// an empty pane.
QAccessibleInterface *pictureFactory(const QString &className, QObject *object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("FittedImage"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    if (className == QLatin1String("ThumbnailWindow"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

FittedImage::FittedImage(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    static const bool installed = [] {
        QAccessible::installFactory(pictureFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// The picture's proportions in the largest size the area holds, in device pixels.
QSize FittedImage::shownPixels(QSize area) const {
    if (m_pictureSize.isEmpty() || area.isEmpty())
        return {};
    const QSize device = (QSizeF(area) * devicePixelRatioF()).toSize();
    const QSize fitted = m_pictureSize.scaled(device, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // An area of the picture's proportions but for rounding is filled whole, without a hairline.
    const QSize slack = device - fitted;
    return slack.width() <= 1 && slack.height() <= 1 ? device : fitted;
}

void FittedImage::setPicture(const QImage &picture, QSize shownSize) {
    m_pictureSize = picture.size();
    const QSize room = shownPixels(shownSize) * 2;
    if (picture.isNull() || room.isEmpty())
        m_reduced = QImage();
    else if (picture.width() > room.width() || picture.height() > room.height())
        // A photo of many megapixels is first taken down by whole pixels, which reads only the
        // pixels it keeps; the smooth scale then works on that small image alone.
        m_reduced = picture.scaled(room, Qt::KeepAspectRatio, Qt::FastTransformation);
    else
        m_reduced = picture; // small already: shared with the board, never copied
    makeShown();
    update();
}

void FittedImage::makeShown() {
    const QSize pixels = shownPixels(size());
    if (m_reduced.isNull() || pixels.isEmpty()) {
        m_shown = QImage();
        return;
    }
    m_shown = m_reduced.size() == pixels
                  ? m_reduced
                  : m_reduced.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_shown.setDevicePixelRatio(devicePixelRatioF());
}

void FittedImage::resizeEvent(QResizeEvent *) {
    makeShown();
}

void FittedImage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (m_shown.isNull())
        return;
    // Painted as it is: any scaling was done once, when the size changed.
    const QSizeF logical = QSizeF(m_shown.size()) / m_shown.devicePixelRatio();
    painter.drawImage(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2),
                      m_shown);
}

ThumbnailWindow::ThumbnailWindow(QWidget *parent)
    // A tool window owned by the main window: the window manager keeps it above its owner, and
    // a dialog the game opens later comes above it, so it never hides a question. Its caption
    // has a close box only.
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("ThumbnailWindow"));

    m_image = new FittedImage(this);
    m_image->setObjectName(QStringLiteral("picture"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_image);

    move(229, 181);
    m_outerSize = new OuterSize(this, OuterSize::KeepPosition);
    m_placeCheck = new QTimer(this);
    m_placeCheck->setInterval(placeCheckInterval);
    connect(m_placeCheck, &QTimer::timeout, this, &ThumbnailWindow::checkPlace);
    loadTexts();
}

void ThumbnailWindow::loadTexts() {
    setWindowTitle(text(sThumbnailTitle));
    m_image->setAccessibleName(tr("The puzzle's whole picture"));
}

QSize ThumbnailWindow::outerLimit(QSize picture, QSize available) {
    return QSize(std::min(picture.width(), available.width()) / 2,
                 std::min(picture.height(), available.height()) / 2)
        .expandedTo(QSize(1, 1));
}

QPoint ThumbnailWindow::placeBeside(QSize outer, const QRect &owner, const QRect &keepClear,
                                    const QRect &available) {
    if (owner.right() + 1 + outer.width() <= available.right() + 1)
        return keptWithin({owner.right() + 1, owner.top()}, outer, available);
    if (owner.left() - outer.width() >= available.left())
        return keptWithin({owner.left() - outer.width(), owner.top()}, outer, available);
    // No room on either side: over the owner at the screen's right end, under its menu bar,
    // or above that bar when there is no room below it.
    int y = owner.top();
    if (!keepClear.isEmpty()) {
        y = keepClear.bottom() + 1;
        if (y + outer.height() > available.bottom() + 1 &&
            keepClear.top() - outer.height() >= available.top())
            y = keepClear.top() - outer.height();
    }
    return keptWithin({available.right() + 1 - outer.width(), y}, outer, available);
}

QRect ThumbnailWindow::availableArea() const {
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen *screen = owner ? owner->screen() : this->screen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// The frame is known only once the window manager has framed the window; until then the
// owner's frame stands in for it, so the first placement already leaves it room.
QSize ThumbnailWindow::frameEstimate() const {
    const QSize own = frameGeometry().size() - geometry().size();
    if (!own.isNull() || !parentWidget())
        return own;
    const QWidget *owner = parentWidget()->window();
    return owner->frameGeometry().size() - owner->geometry().size();
}

void ThumbnailWindow::place(QSize outer, bool wasHidden) {
    const QRect available = availableArea();
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    QRect keepClear;
    if (const auto *main = qobject_cast<const QMainWindow *>(owner))
        if (const QWidget *bar = main->menuWidget(); bar && bar->isVisible())
            keepClear = QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    const QRect now(frameGeometry().topLeft(), outer);
    if (!owner) {
        move(keptWithin(now.topLeft(), outer, available)); // nothing to stand beside
        return;
    }
    // A place the player chose is kept while the new size still fits it.
    if (wasHidden || !available.contains(now) || now.intersects(keepClear))
        moveFrameTo(placeBeside(outer, owner->frameGeometry(), keepClear, available));
}

bool ThumbnailWindow::frameKnown() const {
    return frameGeometry() != geometry();
}

// Until the window manager has framed the window, the window system takes a position for the
// client area's: the owner's frame edges are added to it, and the place is checked again as
// soon as the real frame is known.
void ThumbnailWindow::moveFrameTo(QPoint corner) {
    if (frameKnown() || !parentWidget()) {
        move(corner);
        return;
    }
    const QWidget *owner = parentWidget()->window();
    move(corner + (owner->geometry().topLeft() - owner->frameGeometry().topLeft()));
    m_pendingCorner = corner;
    m_placeTicks = 0;
    m_placeCheck->start();
}

void ThumbnailWindow::checkPlace() {
    if (++m_placeTicks >= placeCheckTicks)
        m_placeCheck->stop();
    if (!m_pendingCorner || !isVisible() || !frameKnown())
        return;
    m_placeCheck->stop();
    const QPoint corner = *m_pendingCorner;
    m_pendingCorner.reset();
    if (frameGeometry().topLeft() != corner)
        move(corner);
}

void ThumbnailWindow::showPicture(const QImage &picture) {
    const bool wasHidden = !isVisible();
    const QSize outer = outerLimit(picture.size(), availableArea().size());
    m_outerSize->setClientAspect(picture.size());
    const QSize frame = frameEstimate();
    const QSize client = m_outerSize->clientFor(outer, frame);
    m_image->setPicture(picture, client);
    place(client + frame, wasHidden);
    if (wasHidden) {
        resize(client); // shown at once in about its size; apply() then fits the real frame
        show();
        checkPlace();
    }
    m_outerSize->apply(outer);
    raise();
}

void ThumbnailWindow::closeEvent(QCloseEvent *event) {
    event->accept();
    emit closed();
}
