#pragma once

#include "Board.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QVariantAnimation;
class QTimer;

// The one widget that shows a board: it paints every piece from the board's data, maps a click
// or a key to a cell by arithmetic, and tells what the player asked through its signals. It
// moves nothing itself: the game session decides what a click or a key does.
//
// The board shows pixel for pixel from the widget's top-left corner, the widget sized to it. Fit
// to window instead leaves the widget's size to its host and shows the whole board within it,
// as large as it fits, larger or smaller than its pixels, and centred. Painting and hit-testing share one mapping from cells to
// the widget, so a click always lands on the piece drawn under it.
//
// A slide can glide: the board's state changes at once, only the drawing of the moving pieces
// follows it for glideMilliseconds, repainting nothing but the slid segment.
class BoardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int glideMilliseconds = 100;
    // Long enough to be seen when the player looks back from the menu or the keyboard.
    static constexpr int glowMilliseconds = 3000;

    explicit BoardView(Board *board, QWidget *parent = nullptr);

    Board *board() const { return m_board; }
    // The cell under a point of the widget, or (-1, -1) outside the board.
    Cell cellAt(QPoint point) const;
    QRect cellRect(Cell cell) const;

    // Lights the piece on cell for glowMilliseconds, so the player sees where to click; a move
    // on the board puts the light out at once.
    void glowCell(Cell cell);
    // The lit cell, or (-1, -1) when none is lit.
    Cell glowingCell() const { return m_glowCell; }

    void setFitToWindow(bool fit);
    bool fitToWindow() const { return m_fitToWindow; }
    // How large the board shows against its own pixels: 1, or what the fit makes it.
    double scale() const;

    // Covers the whole board with a plain panel in the blank's colour that shows text, so a
    // paused game cannot be studied; an empty text shows the board again.
    void setCoverText(const QString &text);
    const QString &coverText() const { return m_coverText; }
    bool isCovered() const { return !m_coverText.isEmpty(); }

    // Whether slides glide; off by default, so a slide shows its end at once.
    void setAnimated(bool animated);
    bool isAnimated() const { return m_animated; }
    bool isGliding() const;
    // Draws the pieces of a running glide on their cells now.
    void finishGlide();

signals:
    // A left press and release on the same piece, standing on cell. Emitted inside the mouse
    // handler: whatever is connected must not open a window.
    void clicked(Cell cell);
    // A key of keyboard play, from inside the key handler likewise.
    void slideKeyPressed(SlideKey key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Where the cells stand in the widget at one pixel density.
    struct Mapping {
        double scale = 1;     // the board's size on screen against its own pixels
        QPointF origin;       // the board's top-left corner, in widget coordinates
        QSizeF cell;          // one cell, in widget coordinates
        bool redrawn = false; // the faces come from the face sheet, not from the board itself
        QSize deviceCell;     // one cell of the face sheet, in device pixels
    };
    // The face sheet: every face redrawn at the size it shows, in device pixels, with its
    // raised edge one device pixel wide. Kept until the board or the cell size changes.
    struct SheetKey {
        qint64 picture = 0;
        int columns = 0, rows = 0;
        bool numbered = false;
        QSize deviceCell;
        qreal pixelRatio = 0;
        bool operator==(const SheetKey &) const = default;
    };

    void followLayout();
    std::optional<Cell> pieceAt(QPoint point) const;
    void startGlide(QPoint blankFrom, QPoint blankTo);
    QRect cellsRect(const QRect &cells) const;
    Mapping mapping(qreal pixelRatio) const;
    qreal paintedPixelRatio(QPainter &painter) const;
    QRectF cellArea(const Mapping &mapping, Cell cell) const;
    QRectF cellsArea(const Mapping &mapping, const QRect &cells) const;
    QPointF paintGlide(QPainter &painter, const Mapping &mapping, qreal pixelRatio);
    void paintPiece(QPainter &painter, const Mapping &mapping, Cell home, const QRectF &target);
    const QImage &faceSheet(const Mapping &mapping, qreal pixelRatio);
    struct Level {
        QImage image; // columns x rows pieces of cell, each scaled on its own
        QSize cell;
    };
    static constexpr int minLevelSide = 8;
    const Level &levelFor(QSize cell, qreal pixelRatio);
    void paintGlow(QPainter &painter, const QRect &dirty) const;
    void paintCover(QPainter &painter, const QRectF &area) const;
    void endGlow();

    QPointer<Board> m_board;
    std::optional<Cell> m_pressedPiece; // the home of the piece pressed, until released
    bool m_fitToWindow = false;
    QString m_coverText;
    QImage m_sheet;
    SheetKey m_sheetKey;
    std::vector<Level> m_levels; // the picture's pieces, largest first
    SheetKey m_levelsKey;

    bool m_animated = false;
    QVariantAnimation *m_glide;
    QRect m_glideCells;    // the slid segment, in cells; the blank's new cell is one end
    QRect m_glideMovers;   // the cells the moving pieces end on
    QPoint m_glideStep;    // the unit step each moving piece makes
    qreal m_glideLeft = 0; // how much of the step is still to go, from 1 down to 0
    Cell m_glowCell = SlideRules::unplaced;
    QTimer *m_glowTimer = nullptr;
};
