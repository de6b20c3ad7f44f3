#pragma once

#include <random>
#include <vector>

// A cell of the grid: X is the column from the left, Y the row from the top, both from 0.
struct TCell {
    int X = 0;
    int Y = 0;
    friend bool operator==(TCell A, TCell B) = default;
};

// The rules of the sliding board without any drawing: where every piece stands, the slide,
// the scramble, the solved test. Pieces are named by their home cell; the blank's home is the
// bottom-right cell. A piece that has not been placed yet stands on (-1, -1).
class TBoardCore {
public:
    static constexpr TCell Unplaced{-1, -1};

    // Forgets every position: NbX x NbY pieces, all unplaced.
    void Init(int NbX, int NbY);
    void Clear();

    int NbX() const { return FNbX; }
    int NbY() const { return FNbY; }
    bool Contains(TCell Cell) const;
    TCell BlankHome() const { return {FNbX - 1, FNbY - 1}; }

    TCell Position(TCell Home) const;
    void SetPosition(TCell Home, TCell Cell);

    // The unit step from Cell toward the blank along their common row or column; (0, 0) when
    // Cell is the blank's cell or shares neither its row nor its column.
    TCell GetDirection(TCell Cell) const;
    // Home cell of the piece standing on Cell, or (0, 0) when no piece stands there.
    TCell FindPieceAt(TCell Cell) const;
    static bool SamePoint(TCell A, TCell B) { return A == B; }

    // The slide rule for a click on the piece whose home is Home: that piece and every piece
    // between it and the blank move one cell toward the blank, and the blank takes the clicked
    // piece's cell. Returns false, changing nothing, when nothing can slide.
    bool Slide(TCell Home);

    // Every piece, the blank included, on a random free cell; the result can always be solved
    // by slides and is never the home order (unless the board has a single cell).
    void Scramble(std::mt19937 &Rng);
    void Reset();
    bool IsSolved() const;
    // Whether slides can bring the current arrangement back to the home order.
    bool IsSolvable() const;

private:
    int Index(TCell Home) const { return Home.Y * FNbX + Home.X; }
    TCell HomeOf(int Index) const { return {Index % FNbX, Index / FNbX}; }
    int IndexAt(TCell Cell) const;
    void PlaceAtRandom(std::mt19937 &Rng);
    void MakeSolvable();

    int FNbX = 0;
    int FNbY = 0;
    std::vector<TCell> FPos; // current cell of each piece, by home cell in row-major order
};
