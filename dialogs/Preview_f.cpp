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

TfmPreview::TfmPreview(QWidget *Parent)
    // Parented to the main window, a tool window stays above it; the hint keeps it above the
    // other windows too, as a reference picture should. Its caption has a close box only.
    : QWidget(Parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("fmPreview"));

    imPreview = new TStretchImage(this);
    imPreview->setObjectName(QStringLiteral("imPreview"));
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(imPreview);

    move(229, 181);
    FOuterSize = new TOuterSize(this, TOuterSize::KeepPosition);
    LoadTexts();
}

void TfmPreview::LoadTexts() {
    setWindowTitle(LoadStr(sPreviewCaption));
}

void TfmPreview::ShowPicture(const QImage &Picture) {
    imPreview->SetPicture(Picture);
    if (!isVisible())
        show();
    FOuterSize->Apply(QSize(Picture.width() / 2, Picture.height() / 2));
    raise();
}

void TfmPreview::closeEvent(QCloseEvent *Event) {
    Event->accept();
    emit Closed();
}
