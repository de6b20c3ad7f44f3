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
// How long after the owner's last change of size or place the window checks it is not in the
// way: a maximise comes as several steps.
constexpr int asideCheckDelay = 100; // ms

// The nearest top-left corner that keeps a window of that outer size within the area.
QPoint keptWithin(QPoint corner, QSize outer, const QRect &area) {
    return {std::clamp(corner.x(), area.left(),
                       std::max(area.left(), area.right() + 1 - outer.width())),
            std::clamp(corner.y(), area.top(),
                       std::max(area.top(), area.bottom() + 1 - outer.height()))};
}

// How much of its size a window of outer size keeps within a room of width by height: at most 1.
double scaleWithin(QSize outer, int width, int height) {
    if (outer.isEmpty())
        return 0;
    return std::clamp(std::min(double(width) / outer.width(), double(height) / outer.height()),
                      0.0, 1.0);
}

QSize scaledBy(QSize outer, double scale) {
    return QSize(std::max(1, int(outer.width() * scale)), std::max(1, int(outer.height() * scale)));
}

// Beside the owner, the window keeps at least this much of its size; else it goes to a corner.
constexpr double besideAtLeast = 0.5;
// In a corner, never smaller than this (logical pixels, its shorter side): a screen with less
// room than that clear of the board gets the window over the board's edge instead.
constexpr int smallestSide = 48;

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
    m_asideCheck = new QTimer(this);
    m_asideCheck->setSingleShot(true);
    m_asideCheck->setInterval(asideCheckDelay);
    connect(m_asideCheck, &QTimer::timeout, this, &ThumbnailWindow::stepAside);
    if (parent)
        parent->window()->installEventFilter(this);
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

QRect ThumbnailWindow::placeFor(QSize outer, const QRect &owner, const QRect &board,
                                const QRect &menuBar, const QRect &available) {
    // Beside the owner: right, left, below, above, whichever keeps the window largest.
    const double sides[] = {
        scaleWithin(outer, available.right() - owner.right(), available.height()),
        scaleWithin(outer, owner.left() - available.left(), available.height()),
        scaleWithin(outer, available.width(), available.bottom() - owner.bottom()),
        scaleWithin(outer, available.width(), owner.top() - available.top()),
    };
    const int side = int(std::max_element(std::begin(sides), std::end(sides)) - std::begin(sides));
    if (sides[side] >= besideAtLeast) {
        const QSize size = scaledBy(outer, sides[side]);
        const QPoint corners[] = {
            {owner.right() + 1, owner.top()},
            {owner.left() - size.width(), owner.top()},
            {owner.left(), owner.bottom() + 1},
            {owner.left(), owner.top() - size.height()},
        };
        return QRect(keptWithin(corners[side], size, available), size);
    }
    // A corner of the screen, as large as it can be there without covering the board's visible
    // part or the menu bar: clear of each when beside it or above or below it.
    const QRect obstacles[] = {board & available, menuBar & available};
    const QPointF boardCentre = QRectF(board.isEmpty() ? owner : board).center();
    double bestScale = -1, bestDistance = -1;
    QRect best;
    for (const bool left : {false, true})
        for (const bool top : {false, true}) {
            double scale = 1;
            for (const QRect &obstacle : obstacles) {
                if (obstacle.isEmpty())
                    continue;
                const int across = left ? obstacle.left() - available.left()
                                        : available.right() - obstacle.right();
                const int down = top ? obstacle.top() - available.top()
                                     : available.bottom() - obstacle.bottom();
                scale = std::min(scale, std::max(scaleWithin(outer, across, available.height()),
                                                 scaleWithin(outer, available.width(), down)));
            }
            QSize size = scaledBy(outer, scale);
            if (std::min(size.width(), size.height()) < smallestSide)
                size = scaledBy(outer, std::min(1.0, double(smallestSide) /
                                                          std::min(outer.width(), outer.height())));
            const QPoint corner(left ? available.left() : available.right() + 1 - size.width(),
                                top ? available.top() : available.bottom() + 1 - size.height());
            const QRect placed(keptWithin(corner, size, available), size);
            const QPointF away = QRectF(placed).center() - boardCentre;
            const double distance = away.x() * away.x() + away.y() * away.y();
            // Of two corners with about the same room, the one farther from the board.
            if (scale > bestScale + 0.01 ||
                (std::abs(scale - bestScale) <= 0.01 && distance > bestDistance)) {
                bestScale = std::max(scale, bestScale);
                bestDistance = distance;
                best = placed;
            }
        }
    return best;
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

QRect ThumbnailWindow::menuBarArea() const {
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (const auto *main = qobject_cast<const QMainWindow *>(owner))
        if (const QWidget *bar = main->menuWidget(); bar && bar->isVisible())
            return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    return {};
}

// Off the screen's available area, over the owner's menu bar or over the board's visible part.
bool ThumbnailWindow::inTheWay(const QRect &outer) const {
    const QRect board = m_boardArea ? m_boardArea() : QRect();
    return !availableArea().contains(outer) || outer.intersects(menuBarArea()) ||
           outer.intersects(board);
}

QRect ThumbnailWindow::placeNow(QSize outer) const {
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect available = availableArea();
    if (!owner) // nothing to stand beside
        return QRect(keptWithin(frameGeometry().topLeft(), outer, available), outer);
    return placeFor(outer, owner->frameGeometry(), m_boardArea ? m_boardArea() : QRect(),
                    menuBarArea(), available);
}

void ThumbnailWindow::stepAside() {
    if (!isVisible() || m_pictureSize.isEmpty() || !inTheWay(frameGeometry()))
        return;
    const QSize frame = frameEstimate();
    const QSize limit = outerLimit(m_pictureSize, availableArea().size());
    const QSize outer = m_outerSize->clientFor(limit, frame) + frame;
    const QRect placed = placeNow(outer);
    moveFrameTo(placed.topLeft());
    m_outerSize->apply(placed.size() == outer ? limit : placed.size());
}

bool ThumbnailWindow::eventFilter(QObject *watched, QEvent *event) {
    // The owner maximised, moved or resized may have brought its board under the window; the
    // check waits for the owner's layout to follow.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
        event->type() == QEvent::WindowStateChange)
        m_asideCheck->start();
    return QWidget::eventFilter(watched, event);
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
    m_pictureSize = picture.size();
    m_outerSize->setClientAspect(picture.size());
    const QSize frame = frameEstimate();
    // Placed in the picture's proportions, so no room goes to a band it would leave; kept to
    // the limit itself where it has the room, whatever frame comes.
    const QSize limit = outerLimit(picture.size(), availableArea().size());
    QSize outer = m_outerSize->clientFor(limit, frame) + frame;
    // A place the player chose is kept while the new size is in nobody's way there.
    const QRect kept(frameGeometry().topLeft(), outer);
    const bool placeAnew = wasHidden || inTheWay(kept);
    const QRect placed = placeAnew ? placeNow(outer) : kept;
    outer = placed.size() == outer ? limit : placed.size();
    const QSize client = m_outerSize->clientFor(outer, frame);
    m_image->setPicture(picture, client);
    if (placeAnew)
        moveFrameTo(placed.topLeft());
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
