/*
 * Provides the dialog that picks a grid's column and row counts with two spin boxes that refuse
 * typing, beside a preview that redraws on every change. execute copies the caller's counts into
 * the spin boxes, runs the dialog modally and writes the counts back only when OK closes it. Each
 * spin box change updates m_columns or m_rows and redraws the 161 by 161 preview image from
 * scratch.
 */
#include "GridSizeDialog.h"

#include "DialogFont.h"
#include "Strings.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QWheelEvent>

NoTypingSpinBox::NoTypingSpinBox(QWidget *parent) : QSpinBox(parent) {
    // Read-only text keeps paste, cut and the context menu from editing it too.
    lineEdit()->setReadOnly(true);
}

void NoTypingSpinBox::keyPressEvent(QKeyEvent *event) {
    // One step at a time: the page keys would jump ten.
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        event->accept();
        return;
    }
    // A printable character, Backspace or Delete would edit the text, so it is refused with a beep
    // and typingRefused. With Ctrl or Alt held the key passes on, so shortcuts and mnemonics still
    // work; arrow keys, which carry no printable text, reach QSpinBox and step the value.
    const QString text = event->text();
    const bool typed = (!text.isEmpty() && text.at(0).isPrint()) ||
                       event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (typed && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->accept();
        QApplication::beep();
        emit typingRefused();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

// The wheel would change the count without a button or arrow key; the dialog takes the scroll.
void NoTypingSpinBox::wheelEvent(QWheelEvent *event) {
    event->ignore();
}

GridSizeDialog::GridSizeDialog(QWidget *parent)
    : QDialog(parent), m_view(161, 161, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("GridSizeDialog"));
    makeFixedDialog(this, QSize(339, 254));

    m_bevel = new QFrame(this);
    m_bevel->setObjectName(QStringLiteral("bevel"));
    m_bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_bevel->setGeometry(12, 8, 313, 185);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setGeometry(24, 16, 161, 161);

    m_columnsLabel = new QLabel(this);
    m_columnsLabel->setObjectName(QStringLiteral("columnsLabel"));
    m_columnsLabel->move(208, 32);
    m_rowsLabel = new QLabel(this);
    m_rowsLabel->setObjectName(QStringLiteral("rowsLabel"));
    m_rowsLabel->move(208, 88);

    m_columnsSpin = new NoTypingSpinBox(this);
    m_columnsSpin->setObjectName(QStringLiteral("columnsSpin"));
    m_columnsSpin->setGeometry(208, 48, 49, 22);
    m_rowsSpin = new NoTypingSpinBox(this);
    m_rowsSpin->setObjectName(QStringLiteral("rowsSpin"));
    m_rowsSpin->setGeometry(208, 104, 49, 22);
    // A screen reader names each spin box by its label.
    m_columnsLabel->setBuddy(m_columnsSpin);
    m_rowsLabel->setBuddy(m_rowsSpin);
    // Both counts start at 4, clamped to minCount..maxCount; without wrapping the up arrow stops
    // at maxCount.
    for (QSpinBox *spin : {m_columnsSpin, m_rowsSpin}) {
        spin->setRange(minCount, maxCount);
        spin->setSingleStep(1);
        spin->setWrapping(false);
        spin->setValue(4);
    }

    m_okButton = new QPushButton(this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setGeometry(71, 212, 75, 25);
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setGeometry(183, 212, 75, 25);

    // Tab runs OK, Cancel, columns, rows.
    setTabOrder(m_okButton, m_cancelButton);
    setTabOrder(m_cancelButton, m_columnsSpin);
    setTabOrder(m_columnsSpin, m_rowsSpin);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_columnsSpin, &QSpinBox::valueChanged, this, &GridSizeDialog::onColumnsChanged);
    connect(m_rowsSpin, &QSpinBox::valueChanged, this, &GridSizeDialog::onRowsChanged);

    loadTexts();
    drawGrid();
}

void GridSizeDialog::loadTexts() {
    setWindowTitle(text(sGridSizeTitle));
    m_columnsLabel->setText(text(sGridSizeWidth));
    m_columnsLabel->adjustSize();
    m_rowsLabel->setText(text(sGridSizeHeight));
    m_rowsLabel->adjustSize();
    m_okButton->setText(text(sGridSizeOK));
    m_cancelButton->setText(text(sGridSizeCancel));
}

bool GridSizeDialog::execute(int &columns, int &rows) {
    m_columns = columns;
    m_rows = rows;
    m_columnsSpin->setValue(columns);
    m_rowsSpin->setValue(rows);
    // A spin box that already shows the clamped value raises no change, so the working counts
    // are taken from what the dialog shows rather than from the caller.
    m_columns = m_columnsSpin->value();
    m_rows = m_rowsSpin->value();
    drawGrid();
    m_okButton->setFocus();

    const bool accepted = exec() == QDialog::Accepted;
    // On Cancel or close the caller's counts stay untouched.
    if (accepted) {
        columns = m_columns;
        rows = m_rows;
    }
    return accepted;
}

void GridSizeDialog::onColumnsChanged(int value) {
    m_columns = value;
    drawGrid();
}

void GridSizeDialog::onRowsChanged(int value) {
    m_rows = value;
    drawGrid();
}

// Redraws the whole preview: a white fill, a one-pixel black border, then the inner lines.
void GridSizeDialog::drawGrid() {
    const int w = m_view.width();
    const int h = m_view.height();
    const QRgb black = qRgb(0, 0, 0);
    m_view.fill(Qt::white);

    for (int x = 0; x < w; ++x) {
        m_view.setPixel(x, 0, black);
        m_view.setPixel(x, h - 1, black);
    }
    for (int y = 0; y < h; ++y) {
        m_view.setPixel(0, y, black);
        m_view.setPixel(w - 1, y, black);
    }
    // Truncated steps added up: the last column and row take the remainder.
    for (int i = 1, x = 0; i < m_columns && m_columns > 0; ++i) {
        x += w / m_columns;
        // Inner lines stop at h - 2, since the bottom border row is already black.
        for (int y = 0; y < h - 1; ++y)
            m_view.setPixel(x, y, black);
    }
    for (int i = 1, y = 0; i < m_rows && m_rows > 0; ++i) {
        y += h / m_rows;
        for (int x = 0; x < w - 1; ++x)
            m_view.setPixel(x, y, black);
    }
    // The label gets a fresh pixmap made from the image each time.
    m_preview->setPixmap(QPixmap::fromImage(m_view));
}
