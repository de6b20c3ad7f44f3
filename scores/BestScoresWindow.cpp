/*
 * Shows the score table in a fixed-size modal dialog as two read-only four-column lists, best
 * moves above and best times below, in a vertical splitter over an OK button. The constructor
 * builds the widgets with the helpers in the anonymous namespace, then loadTexts sets every
 * caption. showScores calls fillLists and then exec. fillLists sorts the table's rows by puzzle
 * name once and adds one line per row to each list in that order, so line i of both lists is the
 * same puzzle. It then gives both name columns one shared width, with redrawing held off until the
 * filling ends.
 */
#include "BestScoresWindow.h"

#include "DialogFont.h"
#include "FixedText.h"
#include "Strings.h"

#include <QCollator>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Starting widths for the puzzle, size, name and value columns. The puzzle column then stretches,
// and fitNameColumn may widen the name column, but never narrows it below 50.
constexpr int columnWidths[] = {250, 50, 100, 60};
constexpr int puzzleColumn = 0;
constexpr int nameColumn = 2;
constexpr int valueColumn = 3;

// A flat, read-only list with one selectable row at a time. Headers that cannot be clicked or
// moved, and sorting left off, keep the line order fillLists gives.
QTreeWidget *makeList(const QString &name, QWidget *parent) {
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setColumnCount(4);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSortingEnabled(false);
    list->header()->setSectionsClickable(false);
    list->header()->setSectionsMovable(false);
    // With the last section not stretching, the value column keeps its 60 pixels and the
    // stretching puzzle column takes whatever room is left.
    list->header()->setStretchLastSection(false);
    for (int column = 0; column < 4; ++column)
        list->setColumnWidth(column, columnWidths[column]);
    // The puzzle's path takes the room the other columns leave, and when it is longer it loses
    // its middle, not the file name at its end; its line's tooltip shows it whole.
    list->header()->setSectionResizeMode(puzzleColumn, QHeaderView::Stretch);
    list->setTextElideMode(Qt::ElideMiddle);
    return list;
}

// A group box passes its font down to its children, so the list is given the plain font explicitly
// after the group is made bold.
QGroupBox *makeGroup(const QString &name, QTreeWidget *list, QWidget *parent) {
    auto *group = new QGroupBox(parent);
    group->setObjectName(name);
    QFont bold = group->font();
    bold.setBold(true);
    group->setFont(bold);
    // The bold caption only: the list inside keeps the plain weight.
    QFont plain = bold;
    plain.setBold(false);
    list->setFont(plain);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list);
    return group;
}

// A borderless panel holding a group box between two 8-pixel spacers.
QWidget *makePanel(const QString &name, QGroupBox *group, QWidget *parent) {
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(group);
    return panel;
}

// Takes exactly four ids, one per column. The value header is right-aligned to sit above the
// right-aligned values that makeLine writes.
void setHeaders(QTreeWidget *list, const StringId (&ids)[4]) {
    QStringList labels;
    for (StringId id : ids)
        labels << text(id);
    list->setHeaderLabels(labels);
    list->headerItem()->setTextAlignment(valueColumn, Qt::AlignRight | Qt::AlignVCenter);
}

// Items can be selected but not edited and never have children. The tooltip on the puzzle column
// shows the whole path that ElideMiddle may shorten.
QTreeWidgetItem *makeLine(const QString &board, const QString &size, const QString &player,
                          const QString &value) {
    auto *item = new QTreeWidgetItem(QStringList{board, size, player, value});
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    item->setTextAlignment(valueColumn, Qt::AlignRight | Qt::AlignVCenter);
    item->setToolTip(puzzleColumn, board);
    return item;
}

// The name column is as wide as the widest name shown, so that a name of the field's full 20
// bytes is read whole; both lists keep the same widths, line for line.
void fitNameColumn(std::initializer_list<QTreeWidget *> lists) {
    int width = columnWidths[nameColumn];
    for (QTreeWidget *list : lists) {
        // The header's hint counts the caption's width, and each row's hint counts a name's width.
        // If the widest of these across both lists needs 130 pixels, both lists get 130.
        width = std::max(width, list->header()->sectionSizeHint(nameColumn));
        const QAbstractItemModel *model = list->model();
        for (int row = 0; row < model->rowCount(); ++row)
            width = std::max(width, list->sizeHintForIndex(model->index(row, nameColumn)).width());
    }
    for (QTreeWidget *list : lists)
        list->setColumnWidth(nameColumn, width);
}

// Restores the lists' redrawing however the filling ends.
class UpdatesSuspended {
public:
    // Turns redrawing off for each widget on construction and back on in the destructor. It cannot
    // be copied, so each suspension is restored exactly once.
    explicit UpdatesSuspended(std::initializer_list<QWidget *> widgets) : m_widgets(widgets) {
        for (QWidget *w : m_widgets)
            w->setUpdatesEnabled(false);
    }
    ~UpdatesSuspended() {
        for (QWidget *w : m_widgets)
            w->setUpdatesEnabled(true);
    }
    UpdatesSuspended(const UpdatesSuspended &) = delete;
    UpdatesSuspended &operator=(const UpdatesSuspended &) = delete;

private:
    std::vector<QWidget *> m_widgets;
};

} // namespace

BestScoresWindow::BestScoresWindow(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BestScoresWindow"));
    // The dialog is fixed at 501 by 345 pixels, and the layouts below are sized against that
    // height.
    makeFixedDialog(this, QSize(501, 345));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_topPanel = new QWidget(this);
    m_topPanel->setObjectName(QStringLiteral("topPanel"));
    auto *topLayout = new QVBoxLayout(m_topPanel);
    topLayout->setContentsMargins(0, 0, 0, 0);

    m_movesList = makeList(QStringLiteral("movesList"), this);
    m_timesList = makeList(QStringLiteral("timesList"), this);
    m_movesGroup = makeGroup(QStringLiteral("movesGroup"), m_movesList, this);
    m_timesGroup = makeGroup(QStringLiteral("timesGroup"), m_timesList, this);

    m_splitter = new QSplitter(Qt::Vertical, m_topPanel);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setHandleWidth(4);
    m_splitter->setChildrenCollapsible(false);
    m_movesPanel = makePanel(QStringLiteral("movesPanel"), m_movesGroup, m_splitter);
    m_timesPanel = makePanel(QStringLiteral("timesPanel"), m_timesGroup, m_splitter);
    m_splitter->addWidget(m_movesPanel);
    m_splitter->addWidget(m_timesPanel);
    // Index 1 is the times panel, so any height the splitter gains goes to the lower list.
    m_splitter->setStretchFactor(1, 1);
    topLayout->addWidget(m_splitter);

    m_bottomPanel = new QWidget(this);
    m_bottomPanel->setObjectName(QStringLiteral("bottomPanel"));
    m_bottomPanel->setFixedHeight(54);
    m_okButton = new QPushButton(m_bottomPanel);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    // At x 213 with a width of 75, the button is centred in the 501-pixel width: (501 - 75) / 2 =
    // 213.
    m_okButton->setGeometry(213, 16, 75, 25);
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    // The stretch of 1 lets the top panel take all the height the fixed 54-pixel bottom panel
    // leaves.
    layout->addWidget(m_topPanel, 1);
    layout->addWidget(m_bottomPanel);
    const int topHeight = height() - m_bottomPanel->height();
    // The moves panel gets 144 pixels and the times panel the rest, less the handle. For a dialog
    // 345 high, that is 345 - 54 = 291 for the top, and 291 - 144 - 4 = 143 for the times panel.
    m_splitter->setSizes({144, topHeight - 144 - m_splitter->handleWidth()});

    // Called last because it sets texts on the groups, lists and button made above.
    loadTexts();
}

void BestScoresWindow::loadTexts() {
    setWindowTitle(text(sScoresTitle));
    // The group titles must be set before the accessible names below copy them.
    m_movesGroup->setTitle(text(sScoresBestMoves));
    m_timesGroup->setTitle(text(sScoresBestTimes));
    // A list is read by its group's caption; its lines by the column headers below.
    m_movesList->setAccessibleName(m_movesGroup->title());
    m_timesList->setAccessibleName(m_timesGroup->title());
    setHeaders(m_movesList,
               {sScoresMovesPuzzle, sScoresMovesType, sScoresMovesName, sScoresMovesMoves});
    setHeaders(m_timesList,
               {sScoresTimesPuzzle, sScoresTimesType, sScoresTimesName, sScoresTimesTime});
    m_okButton->setText(text(sScoresOK));
}

void BestScoresWindow::fillLists(const ScoreTable &scores) {
    // Held for the whole function, so redrawing resumes only on return, after the items are added
    // and the name column is fitted.
    const UpdatesSuspended suspended{m_movesList, m_timesList};
    m_movesList->clear();
    m_timesList->clear();

    // Lines in the order of their puzzle names, compared case-sensitively in the user's locale;
    // a stable sort keeps the table order among equal names.
    std::vector<QString> names(std::size_t(scores.count()));
    // fieldText reads each fixed-size name field up to its first NUL, or all of it if there is
    // none. Each name is decoded once and reused for sorting and for the lines.
    for (int i = 0; i < scores.count(); ++i)
        names[std::size_t(i)] =
            fieldText(scores.entry(i).key.puzzleName, int(sizeof(scores.entry(i).key.puzzleName)));
    std::vector<int> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    // With numeric mode off, runs of digits are compared character by character, not by their
    // numeric value.
    collator.setNumericMode(false);
    // Indices are sorted instead of the entries themselves. Rows with equal names keep their table
    // order: two rows named alike at indices 2 and 5 come out as 2, then 5.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return collator.compare(names[std::size_t(a)], names[std::size_t(b)]) < 0;
    });

    QList<QTreeWidgetItem *> moveLines;
    QList<QTreeWidgetItem *> timeLines;
    for (int index : order) {
        const ScoreEntry &row = scores.entry(index);
        const QString &board = names[std::size_t(index)];
        // For example, 4 columns and 3 rows give "4x3".
        const QString size = QStringLiteral("%1x%2").arg(row.key.columns).arg(row.key.rows);
        const QString moves = QString::number(row.bestMoves.moves);
        // %2.2d writes at least two digits, so 1 hour, 5 minutes and 9 seconds read "01:05:09".
        const QString time =
            QString::asprintf("%2.2d:%2.2d:%2.2d", int(row.bestTime.hours),
                              int(row.bestTime.minutes), int(row.bestTime.seconds));
        // Every row adds one line to each list, so both lists hold the same number of lines in the
        // same order.
        moveLines << makeLine(
            board, size, fieldText(row.bestMoves.playerName, int(sizeof(row.bestMoves.playerName))),
            moves);
        timeLines << makeLine(
            board, size, fieldText(row.bestTime.playerName, int(sizeof(row.bestTime.playerName))),
            time);
    }
    m_movesList->addTopLevelItems(moveLines);
    m_timesList->addTopLevelItems(timeLines);
    // Run after the items are added, because the row size hints it reads come from them.
    fitNameColumn({m_movesList, m_timesList});
}

// exec blocks until the dialog is closed. Because the lists are rebuilt on every call, each
// showing reflects the table as passed.
void BestScoresWindow::showScores(const ScoreTable &scores) {
    fillLists(scores);
    m_okButton->setFocus();
    exec();
}
