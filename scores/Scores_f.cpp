#include "Scores_f.h"

#include "Common_u.h"
#include "DialogFont.h"
#include "Puzzle_c.h"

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

constexpr int ColumnWidths[] = {250, 50, 100, 60};
constexpr int ValueColumn = 3;

QTreeWidget *MakeList(const QString &Name, QWidget *Parent) {
    auto *List = new QTreeWidget(Parent);
    List->setObjectName(Name);
    List->setColumnCount(4);
    List->setRootIsDecorated(false);
    List->setItemsExpandable(false);
    List->setUniformRowHeights(true);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setSortingEnabled(false);
    List->header()->setSectionsClickable(false);
    List->header()->setSectionsMovable(false);
    List->header()->setStretchLastSection(false);
    for (int Column = 0; Column < 4; ++Column)
        List->setColumnWidth(Column, ColumnWidths[Column]);
    return List;
}

QGroupBox *MakeGroup(const QString &Name, QTreeWidget *List, QWidget *Parent) {
    auto *Group = new QGroupBox(Parent);
    Group->setObjectName(Name);
    QFont Bold = Group->font();
    Bold.setBold(true);
    Group->setFont(Bold);
    // The bold caption only: the list inside keeps the plain weight.
    QFont Plain = Bold;
    Plain.setBold(false);
    List->setFont(Plain);
    auto *Layout = new QVBoxLayout(Group);
    Layout->setContentsMargins(4, 4, 4, 4);
    Layout->addWidget(List);
    return Group;
}

// A borderless panel holding a group box between two 8-pixel spacers.
QWidget *MakePanel(const QString &Name, QGroupBox *Group, QWidget *Parent) {
    auto *Panel = new QWidget(Parent);
    Panel->setObjectName(Name);
    auto *Layout = new QHBoxLayout(Panel);
    Layout->setContentsMargins(8, 0, 8, 0);
    Layout->addWidget(Group);
    return Panel;
}

void SetHeaders(QTreeWidget *List, const int (&Ids)[4]) {
    QStringList Labels;
    for (int Id : Ids)
        Labels << LoadStr(Id);
    List->setHeaderLabels(Labels);
    List->headerItem()->setTextAlignment(ValueColumn, Qt::AlignRight | Qt::AlignVCenter);
}

QTreeWidgetItem *MakeLine(const QString &Puzzle, const QString &Size, const QString &Player,
                          const QString &Value) {
    auto *Item = new QTreeWidgetItem(QStringList{Puzzle, Size, Player, Value});
    Item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    Item->setTextAlignment(ValueColumn, Qt::AlignRight | Qt::AlignVCenter);
    return Item;
}

// Restores the lists' redrawing however the filling ends.
class TUpdatesSuspended {
public:
    explicit TUpdatesSuspended(std::initializer_list<QWidget *> Widgets) : FWidgets(Widgets) {
        for (QWidget *W : FWidgets)
            W->setUpdatesEnabled(false);
    }
    ~TUpdatesSuspended() {
        for (QWidget *W : FWidgets)
            W->setUpdatesEnabled(true);
    }
    TUpdatesSuspended(const TUpdatesSuspended &) = delete;
    TUpdatesSuspended &operator=(const TUpdatesSuspended &) = delete;

private:
    std::vector<QWidget *> FWidgets;
};

} // namespace

TfmScores::TfmScores(QWidget *Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("fmScores"));
    MakeFixedDialog(this, QSize(501, 345));

    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);

    paTop = new QWidget(this);
    paTop->setObjectName(QStringLiteral("paTop"));
    auto *TopLayout = new QVBoxLayout(paTop);
    TopLayout->setContentsMargins(0, 0, 0, 0);

    lvMoves = MakeList(QStringLiteral("lvMoves"), this);
    lvTimes = MakeList(QStringLiteral("lvTimes"), this);
    gbMoves = MakeGroup(QStringLiteral("gbMoves"), lvMoves, this);
    gbTimes = MakeGroup(QStringLiteral("gbTimes"), lvTimes, this);

    Splitter1 = new QSplitter(Qt::Vertical, paTop);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(4);
    Splitter1->setChildrenCollapsible(false);
    paTop1 = MakePanel(QStringLiteral("paTop1"), gbMoves, Splitter1);
    paTop2 = MakePanel(QStringLiteral("paTop2"), gbTimes, Splitter1);
    Splitter1->addWidget(paTop1);
    Splitter1->addWidget(paTop2);
    Splitter1->setStretchFactor(1, 1);
    TopLayout->addWidget(Splitter1);

    paBottom = new QWidget(this);
    paBottom->setObjectName(QStringLiteral("paBottom"));
    paBottom->setFixedHeight(54);
    buOK = new QPushButton(paBottom);
    buOK->setObjectName(QStringLiteral("buOK"));
    buOK->setGeometry(213, 16, 75, 25);
    buOK->setDefault(true);
    connect(buOK, &QPushButton::clicked, this, &QDialog::accept);

    Layout->addWidget(paTop, 1);
    Layout->addWidget(paBottom);
    const int TopHeight = height() - paBottom->height();
    Splitter1->setSizes({144, TopHeight - 144 - Splitter1->handleWidth()});

    LoadTexts();
}

void TfmScores::LoadTexts() {
    setWindowTitle(LoadStr(sScoresCaption));
    gbMoves->setTitle(LoadStr(sScoresBestMoves));
    gbTimes->setTitle(LoadStr(sScoresBestTimes));
    SetHeaders(lvMoves,
               {sScoresMovesPuzzle, sScoresMovesType, sScoresMovesName, sScoresMovesMoves});
    SetHeaders(lvTimes, {sScoresTimesPuzzle, sScoresTimesType, sScoresTimesName, sScoresTimesTime});
    buOK->setText(LoadStr(sScoresOK));
}

void TfmScores::FillLists(const TScores &Scores) {
    const TUpdatesSuspended Suspended{lvMoves, lvTimes};
    lvMoves->clear();
    lvTimes->clear();

    // Lines in the order of their puzzle names, compared case-sensitively in the user's locale;
    // a stable sort keeps the table order among equal names.
    std::vector<QString> Names(std::size_t(Scores.Count()));
    for (int I = 0; I < Scores.Count(); ++I)
        Names[std::size_t(I)] =
            FieldText(Scores.Entry(I).Key.PuzzleName, int(sizeof(Scores.Entry(I).Key.PuzzleName)));
    std::vector<int> Order(Names.size());
    std::iota(Order.begin(), Order.end(), 0);
    QCollator Collator;
    Collator.setCaseSensitivity(Qt::CaseSensitive);
    Collator.setNumericMode(false);
    std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) {
        return Collator.compare(Names[std::size_t(A)], Names[std::size_t(B)]) < 0;
    });

    QList<QTreeWidgetItem *> MoveLines;
    QList<QTreeWidgetItem *> TimeLines;
    for (int Index : Order) {
        const ScoreEntry &Row = Scores.Entry(Index);
        const QString &Puzzle = Names[std::size_t(Index)];
        const QString Size = QStringLiteral("%1x%2").arg(Row.Key.NbX).arg(Row.Key.NbY);
        const QString Moves = QString::number(Row.BestMoves.Moves);
        const QString Time =
            QString::asprintf("%2.2d:%2.2d:%2.2d", int(Row.BestTime.Hours),
                              int(Row.BestTime.Minutes), int(Row.BestTime.Seconds));
        MoveLines << MakeLine(
            Puzzle, Size,
            FieldText(Row.BestMoves.PlayerName, int(sizeof(Row.BestMoves.PlayerName))), Moves);
        TimeLines << MakeLine(
            Puzzle, Size, FieldText(Row.BestTime.PlayerName, int(sizeof(Row.BestTime.PlayerName))),
            Time);
    }
    lvMoves->addTopLevelItems(MoveLines);
    lvTimes->addTopLevelItems(TimeLines);
}

void TfmScores::ShowScores(const TScores &Scores) {
    FillLists(Scores);
    buOK->setFocus();
    exec();
}
