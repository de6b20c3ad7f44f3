#include "ThumbnailWindow.h"

#include "Strings.h"

#include <QCloseEvent>
#include <QPainter>
#include <QVBoxLayout>

StretchImage::StretchImage(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StretchImage::setPicture(const QImage &picture) {
    m_picture = picture.copy();
    update();
}

void StretchImage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_picture);
}

ThumbnailWindow::ThumbnailWindow(QWidget *parent)
    // Parented to the main window, a tool window stays above it; the hint keeps it above the
    // other windows too, as a reference picture should. Its caption has a close box only.
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ThumbnailWindow"));

    m_picture = new StretchImage(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_picture);

    move(229, 181);
    m_outerSize = new OuterSize(this, OuterSize::KeepPosition);
    loadTexts();
}

void ThumbnailWindow::loadTexts() {
    setWindowTitle(text(sThumbnailCaption));
}

void ThumbnailWindow::showPicture(const QImage &picture) {
    m_picture->setPicture(picture);
    if (!isVisible())
        show();
    m_outerSize->apply(QSize(picture.width() / 2, picture.height() / 2));
    raise();
}

void ThumbnailWindow::closeEvent(QCloseEvent *event) {
    event->accept();
    emit closed();
}
