#pragma once

#include <QDialog>
#include <QImage>
#include <QSpinBox>

class QFrame;
class QLabel;
class QPushButton;

// A spin box whose value changes only by its arrows, the Up and Down keys and the wheel; typed
// characters are refused with a beep.
class NoTypingSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit NoTypingSpinBox(QWidget *parent = nullptr);

signals:
    void typingRefused();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};

// Chooses the number of columns and rows of the grid, with a live diagram of it.
class GridSizeDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int minCount = 3;
    static constexpr int maxCount = 10;

    explicit GridSizeDialog(QWidget *parent = nullptr);

    void loadTexts();
    // True on OK, columns and rows receiving the chosen counts; false on Cancel, both left as
    // they were.
    bool execute(int &columns, int &rows);
    void drawGrid();
    const QImage &view() const { return m_view; }

private:
    void onColumnsChanged(int value);
    void onRowsChanged(int value);

    int m_columns = 4;
    int m_rows = 4;
    QImage m_view;

    QFrame *m_bevel;
    QLabel *m_preview;
    QLabel *m_columnsLabel;
    QLabel *m_rowsLabel;
    NoTypingSpinBox *m_columnsSpin;
    NoTypingSpinBox *m_rowsSpin;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};
