#include "Preview_f.h"

#include "Puzzle_c.h"

#include <QCloseEvent>
#include <QPainter>
#include <QVBoxLayout>

TStretchImage::TStretchImage(QWidget *Parent) : QWidget(Parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TStretchImage::SetPicture(const QImage &Picture) {
    FPicture = Picture.copy();
    update();
}

void TStretchImage::paintEvent(QPaintEvent *) {
    QPainter Painter(this);
    if (FPicture.isNull()) {
        Painter.fillRect(rect(), palette().window());
        return;
    }
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Painter.drawImage(rect(), FPicture);
}

TfmPreview::TfmPreview(QWidget *Parent) : QWidget(Parent, Qt::Tool) {
    setObjectName(QStringLiteral("fmPreview"));
    // Parented to the main window, a tool window stays above it; the hint keeps it above the
    // other windows too, as a reference picture should.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    imPreview = new TStretchImage(this);
    imPreview->setObjectName(QStringLiteral("imPreview"));
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(imPreview);

    move(229, 181);
    LoadTexts();
}

void TfmPreview::LoadTexts() {
    setWindowTitle(LoadStr(sPreviewCaption));
}

void TfmPreview::ShowPicture(const QImage &Picture) {
    FOuterSize = QSize(Picture.width() / 2, Picture.height() / 2);
    imPreview->SetPicture(Picture);
    if (!isVisible())
        show();
    ApplyOuterSize();
    raise();
}

QMargins TfmPreview::FrameMargins() const {
    const QRect Outer = frameGeometry();
    const QRect Inner = geometry();
    return QMargins(Inner.left() - Outer.left(), Inner.top() - Outer.top(),
                    Outer.right() - Inner.right(), Outer.bottom() - Inner.bottom());
}

void TfmPreview::ApplyOuterSize() {
    if (FOuterSize.isEmpty())
        return;
    FAppliedFrame = FrameMargins();
    const int Width = FOuterSize.width() - FAppliedFrame.left() - FAppliedFrame.right();
    const int Height = FOuterSize.height() - FAppliedFrame.top() - FAppliedFrame.bottom();
    resize(qMax(1, Width), qMax(1, Height));
}

void TfmPreview::moveEvent(QMoveEvent *Event) {
    QWidget::moveEvent(Event);
    // The window manager adds its frame only after the first showing; when it arrives, the
    // outer size asked for last is applied again with the real frame.
    if (isVisible() && FrameMargins() != FAppliedFrame)
        ApplyOuterSize();
}

void TfmPreview::closeEvent(QCloseEvent *Event) {
    Event->accept();
    emit Closed();
}
