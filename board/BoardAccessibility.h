#pragma once

#include "Board.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vector>

class BoardView;

// What a screen reader reads of the board: a table of rows x columns cells in row-major order,
// each named by what stands on it ("7", "piece from row 2, column 3", "empty") and described by
// whether that piece is home. The table takes the view's accessible name (the puzzle) and
// description (the moves so far and what the last one did).
class BoardAccessibleTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit BoardAccessibleTable(BoardView *view);
    ~BoardAccessibleTable() override;

    BoardView *view() const;
    Board *board() const;

    // QAccessibleInterface
    void *interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    void forgetCells() const;

    // The cells handed out so far, by row-major index, so that each keeps its one id for as
    // long as the grid stands.
    mutable std::vector<QAccessible::Id> m_cells;
    mutable int m_cellsColumns = 0;
};

// One cell of the board: the place, not the piece, so its name changes as pieces slide over it.
// Pressing it is a click on the piece standing there.
class BoardAccessibleCell : public QAccessibleInterface,
                            public QAccessibleTableCellInterface,
                            public QAccessibleActionInterface {
    Q_DECLARE_TR_FUNCTIONS(BoardAccessibleCell)
public:
    BoardAccessibleCell(BoardView *view, Cell cell);

    // QAccessibleInterface
    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_cell.x; }
    int rowIndex() const override { return m_cell.y; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    Cell cell() const { return m_cell; }

private:
    QPointer<BoardView> m_view;
    Cell m_cell;
};

// Tells assistive technology what happens on one board view: names that changed on cells, the
// focused cell that follows the blank, and the view's description, which says the moves so far
// and what the last turn did ("5 moved left. 12 moves. 3 by 3 grid."). What a turn did is told
// once the turn is over, so a deal of many cells or a move and its win read as one change.
class BoardAnnouncer : public QObject {
    Q_OBJECT
public:
    explicit BoardAnnouncer(BoardView *view);

    // The announcer of a view, made with it.
    static BoardAnnouncer *of(const BoardView *view);

    // Installs the accessible table for every board view; safe to call again.
    static void installFactory();

    // The name of what stands on cell, and whether that piece is home.
    static QString cellName(const Board &board, Cell cell);
    static QString cellDescription(const Board &board, Cell cell);
    // What one slide did, from where the blank went: "5 moved left", or "5 and 6 moved left"
    // when several pieces slid.
    static QString slideText(const Board &board, QPoint blankFrom, QPoint blankTo);

    // The move count the description tells.
    void setMoves(int moves);
    // Something that happened this turn, told after whatever slid ("Solved in 12 moves").
    void announce(const QString &event);

private:
    void cellsChanged(const QRect &cells);
    void layoutChanged();
    void slid(QPoint blankFrom, QPoint blankTo);
    void scheduleTell();
    void tell();
    void rememberNames();
    // What the cell reads now: its name, or nothing of the board while it is covered.
    QString nameShown(Cell cell) const;
    QString status() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    BoardView *m_view;
    QPointer<Board> m_board;
    std::vector<QString> m_names; // the name each cell had when last told, row-major
    QRect m_changed;              // cells that may show something else since then
    QStringList m_events;         // what this turn did, in order
    int m_moves = 0;
    Cell m_focused = SlideRules::unplaced; // the cell last given the screen reader's focus
    bool m_focusPending = false;
    bool m_tellPending = false;
    bool m_statusChanged = true;
    bool m_layoutChanged = false;
    bool m_covered = false;
};
