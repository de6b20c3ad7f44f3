#pragma once

#include "OuterSize.h"

#include <QImage>
#include <QWidget>

// Paints its picture stretched over its whole area, proportions not kept.
class StretchImage : public QWidget {
public:
    explicit StretchImage(QWidget *parent = nullptr);
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

// The always-on-top thumbnail of the whole, unscrambled picture.
class ThumbnailWindow : public QWidget {
    Q_OBJECT
public:
    explicit ThumbnailWindow(QWidget *parent = nullptr);

    void loadTexts();
    // Sizes the window (frame included) to half the picture, shows a copy and brings it forward.
    void showPicture(const QImage &picture);
    const QImage &picture() const { return m_picture->picture(); }

signals:
    // The player closed the window with its close box; it is hidden, not destroyed.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    StretchImage *m_picture;
    OuterSize *m_outerSize;
};
