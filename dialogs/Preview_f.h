#pragma once

#include "OuterSize_u.h"

#include <QImage>
#include <QWidget>

// Paints its picture stretched over its whole area, proportions not kept.
class TStretchImage : public QWidget {
public:
    explicit TStretchImage(QWidget *Parent = nullptr);
    void SetPicture(const QImage &Picture);
    const QImage &Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    QImage FPicture;
};

// The always-on-top thumbnail of the whole, unscrambled picture.
class TfmPreview : public QWidget {
    Q_OBJECT
public:
    explicit TfmPreview(QWidget *Parent = nullptr);

    void LoadTexts();
    // Sizes the window (frame included) to half the picture, shows a copy and brings it forward.
    void ShowPicture(const QImage &Picture);
    const QImage &Picture() const { return imPreview->Picture(); }

signals:
    // The player closed the window with its close box; it is hidden, not destroyed.
    void Closed();

protected:
    void closeEvent(QCloseEvent *Event) override;

private:
    TStretchImage *imPreview;
    TOuterSize *FOuterSize;
};
