/*
 * Exposes a BoardView to assistive technology as a table with one cell per grid square, and tells
 * it as the board changes. A factory installed by BoardAnnouncer gives each BoardView a
 * BoardAccessibleTable. The table makes BoardAccessibleCell objects on demand, registers them with
 * QAccessible and keeps their ids until the grid changes shape. Cells take their names and
 * descriptions from BoardAnnouncer's static helpers. The announcer, a child of the view, gathers
 * Board signals, move counts and focus-ins, then sends them in one tell() per event-loop pass:
 * first a table reset or the names that changed, then the description, then the focus on the
 * blank.
 */
#include "BoardAccessibility.h"

#include "BoardView.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// Only widgets whose class name is BoardView are handled; for every other object the factory
// returns nullptr, leaving it to the other factories.
QAccessibleInterface *boardFactory(const QString &className, QObject *object) {
    if (className == QLatin1String("BoardView") && object && object->isWidgetType())
        return new BoardAccessibleTable(static_cast<BoardView *>(object));
    return nullptr;
}

int cellIndex(const Board &board, Cell cell) {
    return cell.y * board.columns() + cell.x;
}

Cell blankCell(const Board &board) {
    return board.position(board.blankHome());
}

} // namespace

// --- The table ---

BoardAccessibleTable::BoardAccessibleTable(BoardView *view)
    : QAccessibleWidget(view, QAccessible::Table) {}

BoardAccessibleTable::~BoardAccessibleTable() {
    forgetCells();
}

BoardView *BoardAccessibleTable::view() const {
    return static_cast<BoardView *>(widget());
}

// An unloaded board counts as none, so before a picture is loaded the table reports 0 rows, 0
// columns and no children.
Board *BoardAccessibleTable::board() const {
    BoardView *v = view();
    Board *b = v ? v->board() : nullptr;
    return b && b->isLoaded() ? b : nullptr;
}

void *BoardAccessibleTable::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

int BoardAccessibleTable::columnCount() const {
    const Board *b = board();
    return b ? b->columns() : 0;
}

int BoardAccessibleTable::rowCount() const {
    const Board *b = board();
    return b ? b->rows() : 0;
}

int BoardAccessibleTable::childCount() const {
    return columnCount() * rowCount();
}

// Cells made for another grid are dropped the moment the grid is seen to differ, whether or not
// the change was told.
void BoardAccessibleTable::forgetCells() const {
    for (QAccessible::Id id : m_cells)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
    m_cellsColumns = 0;
}

QAccessibleInterface *BoardAccessibleTable::cellAt(int row, int column) const {
    const int columns = columnCount(), rows = rowCount();
    if (row < 0 || column < 0 || row >= rows || column >= columns)
        return nullptr;
    // Comparing the column count as well as the total catches a reshape with the same number of
    // cells, such as 4 x 3 turning into 3 x 4.
    if (m_cellsColumns != columns || int(m_cells.size()) != columns * rows) {
        forgetCells();
        m_cells.assign(std::size_t(columns * rows), 0);
        m_cellsColumns = columns;
    }
    QAccessible::Id &id = m_cells[std::size_t(row * columns + column)];
    // A cell's interface is made on first request. Its id stays in the cache until forgetCells()
    // deletes it, including when the table is destroyed.
    if (!id)
        id = QAccessible::registerAccessibleInterface(
            new BoardAccessibleCell(view(), Cell{column, row}));
    return QAccessible::accessibleInterface(id);
}

QAccessibleInterface *BoardAccessibleTable::child(int index) const {
    const int columns = columnCount();
    if (columns == 0 || index < 0 || index >= childCount())
        return nullptr;
    // Row-major order: index 7 on 3 columns is row 2, column 1.
    return cellAt(index / columns, index % columns);
}

int BoardAccessibleTable::indexOfChild(const QAccessibleInterface *child) const {
    // The role and parent are checked first, so the static_cast only ever applies to a cell of
    // this same view.
    if (!child || child->role() != QAccessible::Cell || child->parent() != this)
        return -1;
    const auto *cell = static_cast<const BoardAccessibleCell *>(child);
    const int columns = columnCount();
    if (cell->cell().x >= columns || cell->cell().y >= rowCount())
        return -1;
    return cell->cell().y * columns + cell->cell().x;
}

QAccessibleInterface *BoardAccessibleTable::childAt(int x, int y) const {
    const Board *b = board();
    if (!b)
        return nullptr;
    // x and y are screen coordinates. They are mapped into the view and then to a cell, and a
    // point off the grid has no child.
    const Cell cell = view()->cellAt(view()->mapFromGlobal(QPoint(x, y)));
    return b->rules().contains(cell) ? cellAt(cell.y, cell.x) : nullptr;
}

// The keyboard plays around the blank, so the blank's cell is the one in focus.
QAccessibleInterface *BoardAccessibleTable::focusChild() const {
    const Board *b = board();
    if (!b || !view()->hasFocus())
        return nullptr;
    const Cell blank = blankCell(*b);
    return b->rules().contains(blank) ? cellAt(blank.y, blank.x) : nullptr;
}

// A name set on the widget, or any text other than the name, comes from the widget. Otherwise the
// name tells whether the board shows numbers or a picture.
QString BoardAccessibleTable::text(QAccessible::Text t) const {
    QString shown = QAccessibleWidget::text(t);
    if (!shown.isEmpty() || t != QAccessible::Name)
        return shown;
    const Board *b = board();
    return b && b->isNumbered() ? BoardAccessibleCell::tr("Numbered tiles")
                                : BoardAccessibleCell::tr("Picture");
}

QString BoardAccessibleTable::columnDescription(int column) const {
    // Columns and rows are numbered from 1 for the listener, so column 0 is read as "column 1".
    return BoardAccessibleCell::tr("column %1").arg(column + 1);
}

QString BoardAccessibleTable::rowDescription(int row) const {
    return BoardAccessibleCell::tr("row %1").arg(row + 1);
}

void BoardAccessibleTable::modelChange(QAccessibleTableModelChangeEvent *event) {
    // The reset sent by BoardAnnouncer::tell() for a new grid arrives here and drops the cached
    // cells.
    if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset)
        forgetCells();
}

// --- One cell ---

BoardAccessibleCell::BoardAccessibleCell(BoardView *view, Cell cell) : m_view(view), m_cell(cell) {}

bool BoardAccessibleCell::isValid() const {
    const Board *board = m_view ? m_view->board() : nullptr;
    // A cell becomes invalid when its view is gone, the board is unloaded or the grid shrinks
    // below it, and every other method checks this first.
    return board && board->isLoaded() && board->rules().contains(m_cell);
}

QWindow *BoardAccessibleCell::window() const {
    // The handle is that of the view's top-level window.
    return m_view && m_view->window() ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface *BoardAccessibleCell::parent() const {
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QString BoardAccessibleCell::text(QAccessible::Text t) const {
    if (!isValid())
        return {};
    // A covered board (a paused game) is not to be studied, by ear either.
    if (m_view->isCovered())
        return t == QAccessible::Name ? tr("hidden") : QString();
    switch (t) {
    case QAccessible::Name:
        return BoardAnnouncer::cellName(*m_view->board(), m_cell);
    case QAccessible::Description: {
        const Board &board = *m_view->board();
        const QString home = BoardAnnouncer::cellDescription(board, m_cell);
        // The keyboard plays around the empty cell and the reader's focus stays on it: it tells
        // the last turn too, so a reader that speaks the focused cell speaks each move.
        if (blankCell(board) != m_cell || m_view->accessibleDescription().isEmpty())
            return home;
        return home + QStringLiteral(". ") + m_view->accessibleDescription();
    }
    default:
        return {};
    }
}

QRect BoardAccessibleCell::rect() const {
    if (!isValid())
        return {};
    const QRect local = m_view->cellRect(m_cell);
    // The rectangle is given in screen coordinates, the same as those childAt() receives.
    return QRect(m_view->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State BoardAccessibleCell::state() const {
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    s.focusable = true;
    s.readOnly = true;
    const Board &board = *m_view->board();
    // Only the blank's cell is reported as focused, and only while the view has the keyboard
    // focus, matching focusChild().
    if (m_view->hasFocus() && blankCell(board) == m_cell)
        s.focused = true;
    if (!m_view->isVisible())
        s.invisible = true;
    return s;
}

void *BoardAccessibleCell::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList BoardAccessibleCell::actionNames() const {
    return {pressAction()};
}

// As a click on the piece: the game session decides what it does.
void BoardAccessibleCell::doAction(const QString &actionName) {
    // hasPieceAt counts the blank too, so a press on the blank's cell is still passed on, while a
    // press before the pieces are placed is not.
    if (actionName == pressAction() && isValid() && m_view->board()->hasPieceAt(m_cell))
        emit m_view->clicked(m_cell);
}

// --- The announcer ---

BoardAnnouncer::BoardAnnouncer(BoardView *view)
    : QObject(view), m_view(view), m_board(view->board()) {
    setObjectName(QStringLiteral("boardAnnouncer"));
    installFactory();
    if (m_board) {
        connect(m_board, &Board::cellsChanged, this, &BoardAnnouncer::cellsChanged);
        connect(m_board, &Board::layoutChanged, this, &BoardAnnouncer::layoutChanged);
        connect(m_board, &Board::slid, this, &BoardAnnouncer::slid);
    }
    view->installEventFilter(this);
    rememberNames();
    m_view->setAccessibleDescription(status());
}

BoardAnnouncer *BoardAnnouncer::of(const BoardView *view) {
    // Only a direct child is searched for, the one the constructor makes.
    return view ? view->findChild<BoardAnnouncer *>(QString(), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void BoardAnnouncer::installFactory() {
    // The static local is initialised once per process, so the factory is installed only once
    // however many announcers are built.
    static const bool installed = [] {
        QAccessible::installFactory(boardFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QString BoardAnnouncer::cellName(const Board &board, Cell cell) {
    const std::optional<Cell> home =
        board.hasPieceAt(cell) ? board.rules().pieceAt(cell) : std::nullopt;
    if (!home || *home == board.blankHome())
        return BoardAccessibleCell::tr("empty");
    if (board.isNumbered())
        return QString::number(cellIndex(board, *home) + 1);
    return BoardAccessibleCell::tr("piece from row %1, column %2").arg(home->y + 1).arg(home->x + 1);
}

QString BoardAnnouncer::cellDescription(const Board &board, Cell cell) {
    if (!board.hasPieceAt(cell))
        return {};
    return board.rules().pieceAt(cell) == cell ? BoardAccessibleCell::tr("home")
                                               : BoardAccessibleCell::tr("not home");
}

// The pieces that moved now stand between the blank's old cell and the one next to its new one.
QString BoardAnnouncer::slideText(const Board &board, QPoint blankFrom, QPoint blankTo) {
    // step points from the blank's new cell back toward its old one. Worked example: blankFrom (3,
    // 0) and blankTo (1, 0) give step (1, 0), so the loop names (2, 0) and (3, 0) and the pieces
    // "moved right".
    const QPoint step(blankFrom.x() > blankTo.x()   ? 1
                      : blankFrom.x() < blankTo.x() ? -1
                                                    : 0,
                      blankFrom.y() > blankTo.y()   ? 1
                      : blankFrom.y() < blankTo.y() ? -1
                                                    : 0);
    if (step.isNull())
        return {};
    QStringList pieces;
    for (QPoint at = blankTo + step;; at += step) {
        pieces << cellName(board, {at.x(), at.y()});
        if (at == blankFrom)
            break;
    }
    // The pieces go the way the blank came from.
    const QString way = step.x() > 0   ? BoardAccessibleCell::tr("right")
                        : step.x() < 0 ? BoardAccessibleCell::tr("left")
                        : step.y() > 0 ? BoardAccessibleCell::tr("down")
                                       : BoardAccessibleCell::tr("up");
    if (pieces.size() == 1)
        return BoardAccessibleCell::tr("%1 moved %2").arg(pieces.first(), way);
    const QString last = pieces.takeLast();
    // With three pieces this gives "A, B and C moved left".
    return BoardAccessibleCell::tr("%1 and %2 moved %3")
        .arg(pieces.join(QStringLiteral(", ")), last, way);
}

void BoardAnnouncer::setMoves(int moves) {
    // A move count that has not changed tells nothing.
    if (moves == m_moves)
        return;
    m_moves = moves;
    m_statusChanged = true;
    scheduleTell();
}

void BoardAnnouncer::announce(const QString &event) {
    if (event.isEmpty())
        return;
    m_events << event;
    scheduleTell();
}

QString BoardAnnouncer::status() const {
    // Worked example: 3 moves on a loaded 4 x 3 board gives "3 moves. 4 by 3 grid.", and on no
    // board "3 moves.".
    const QString moves = m_moves == 1 ? BoardAccessibleCell::tr("1 move")
                                       : BoardAccessibleCell::tr("%1 moves").arg(m_moves);
    if (!m_board || !m_board->isLoaded())
        return moves + QLatin1Char('.');
    return BoardAccessibleCell::tr("%1. %2 by %3 grid.")
        .arg(moves)
        .arg(m_board->columns())
        .arg(m_board->rows());
}

void BoardAnnouncer::cellsChanged(const QRect &cells) {
    // Rectangles from several signals are united until the next tell, so that cells changed more
    // than once are checked once.
    m_changed = m_changed.isNull() ? cells : m_changed.united(cells);
    scheduleTell();
}

void BoardAnnouncer::layoutChanged() {
    m_layoutChanged = true;
    // A pending rectangle is dropped because the table reset sent for a new grid covers every
    // cell.
    m_changed = QRect();
    m_statusChanged = true;
    scheduleTell();
}

void BoardAnnouncer::slid(QPoint blankFrom, QPoint blankTo) {
    if (m_board)
        announce(slideText(*m_board, blankFrom, blankTo));
}

void BoardAnnouncer::scheduleTell() {
    // At most one tell is queued. A zero-delay single shot runs on the next pass of the event
    // loop, so all signals of the current pass are told together.
    if (m_tellPending)
        return;
    m_tellPending = true;
    QTimer::singleShot(0, this, &BoardAnnouncer::tell);
}

bool BoardAnnouncer::eventFilter(QObject *watched, QEvent *event) {
    // The widget's own focus event is sent after its focus-in: the cell's follows it.
    if (watched == m_view && event->type() == QEvent::FocusIn) {
        m_focusPending = true;
        scheduleTell();
    }
    // The focus-in is only noted, never consumed, so the view still receives it.
    return QObject::eventFilter(watched, event);
}

void BoardAnnouncer::rememberNames() {
    m_names.clear();
    if (!m_board || !m_board->isLoaded())
        return;
    // The names are stored as shown, so with a cover every entry is "hidden".
    m_names.reserve(std::size_t(m_board->columns() * m_board->rows()));
    for (int y = 0; y < m_board->rows(); ++y)
        for (int x = 0; x < m_board->columns(); ++x)
            m_names.push_back(nameShown({x, y}));
}

QString BoardAnnouncer::nameShown(Cell cell) const {
    return m_view->isCovered() ? BoardAccessibleCell::tr("hidden") : cellName(*m_board, cell);
}

// Once a turn: the grid anew or the names that changed, then the description, then the blank's
// cell in focus, so a screen reader that reads the focused cell already reads the new board.
void BoardAnnouncer::tell() {
    m_tellPending = false;
    // Told whether or not a reader listens: QAccessible drops what nobody asked for, and a
    // handler installed in its place (the tests) hears it all.
    const bool loaded = m_board && m_board->isLoaded();
    // The flag is read and cleared in one step.
    const bool newGrid = std::exchange(m_layoutChanged, false);
    if (newGrid) {
        rememberNames();
        // Setting m_focused to unplaced makes the focus step below send a focus event for the
        // blank of the new grid.
        m_focused = SlideRules::unplaced;
        QAccessibleTableModelChangeEvent reset(m_view, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
    } else if (loaded && m_view->isCovered() != m_covered) {
        // The cover came or went: every cell reads otherwise.
        m_changed = QRect(0, 0, m_board->columns(), m_board->rows());
    }
    m_covered = m_view->isCovered();
    if (!newGrid && loaded && !m_changed.isNull()) {
        const int columns = m_board->columns();
        // The united rectangle is clipped to the current grid before it is read.
        const QRect cells = m_changed.intersected(QRect(0, 0, columns, m_board->rows()));
        // A name table of the wrong size is rebuilt before it is indexed.
        if (m_names.size() != std::size_t(columns * m_board->rows()))
            rememberNames();
        // QRect's bottom() and right() are inclusive, so the loops include the last row and
        // column.
        for (int y = cells.top(); y <= cells.bottom(); ++y)
            for (int x = cells.left(); x <= cells.right(); ++x) {
                QString name = nameShown({x, y});
                QString &was = m_names[std::size_t(y * columns + x)];
                // Only cells whose shown name changed get events. The child number is the cell's
                // row-major index, the same as in child().
                if (name == was)
                    continue;
                was = std::move(name);
                QAccessibleEvent changed(m_view, QAccessible::NameChanged);
                changed.setChild(y * columns + x);
                QAccessible::updateAccessibility(&changed);
                QAccessibleEvent home(m_view, QAccessible::DescriptionChanged);
                home.setChild(y * columns + x);
                QAccessible::updateAccessibility(&home);
            }
    }
    m_changed = QRect();

    const Cell blank = loaded ? blankCell(*m_board) : SlideRules::unplaced;
    const bool placed = loaded && m_board->rules().contains(blank);
    const bool tellTurn = !m_events.isEmpty() || m_statusChanged;
    if (tellTurn) {
        QStringList parts = m_events;
        m_events.clear();
        m_statusChanged = false;
        for (QString &part : parts)
            if (!part.endsWith(QLatin1Char('.')) && !part.endsWith(QLatin1Char('!')))
                part += QLatin1Char('.');
        parts << status();
        const QString told = parts.join(QLatin1Char(' '));
        if (told != m_view->accessibleDescription()) {
            m_view->setAccessibleDescription(told);
        } else {
            // The same words again are told again: two equal moves in a row are two moves.
            QAccessibleEvent again(m_view, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&again);
        }
        // The empty cell repeats the turn: a reader speaks what changes on the focused cell.
        if (placed) {
            QAccessibleEvent onBlank(m_view, QAccessible::DescriptionChanged);
            onBlank.setChild(cellIndex(*m_board, blank));
            QAccessible::updateAccessibility(&onBlank);
        }
    }
    // Last, so the reader that follows the focus reads the new board and the turn on the cell.
    if (placed && m_view->hasFocus() && (m_focusPending || blank != m_focused)) {
        m_focused = blank;
        QAccessibleEvent focus(m_view, QAccessible::Focus);
        focus.setChild(cellIndex(*m_board, blank));
        QAccessible::updateAccessibility(&focus);
    }
    // The pending focus is cleared even when nothing was sent, for example on an unloaded board.
    m_focusPending = false;
}
