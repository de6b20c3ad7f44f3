#include "Board_u.h"

#include <algorithm>
#include <cstdlib>

void TBoardCore::Init(int NbX, int NbY) {
    FNbX = std::max(NbX, 0);
    FNbY = std::max(NbY, 0);
    FPos.assign(static_cast<std::size_t>(FNbX) * FNbY, Unplaced);
}

void TBoardCore::Clear() {
    Init(0, 0);
}

bool TBoardCore::Contains(TCell Cell) const {
    return Cell.X >= 0 && Cell.X < FNbX && Cell.Y >= 0 && Cell.Y < FNbY;
}

TCell TBoardCore::Position(TCell Home) const {
    return Contains(Home) ? FPos[Index(Home)] : Unplaced;
}

void TBoardCore::SetPosition(TCell Home, TCell Cell) {
    if (Contains(Home))
        FPos[Index(Home)] = Cell;
}

TCell TBoardCore::GetDirection(TCell Cell) const {
    const TCell B = Position(BlankHome());
    if (Cell.Y == B.Y) {
        if (Cell.X < B.X)
            return {1, 0};
        if (Cell.X > B.X)
            return {-1, 0};
        return {0, 0};
    }
    if (Cell.X == B.X)
        return Cell.Y < B.Y ? TCell{0, 1} : TCell{0, -1};
    return {0, 0};
}

int TBoardCore::IndexAt(TCell Cell) const {
    const auto It = std::find(FPos.begin(), FPos.end(), Cell);
    return It == FPos.end() ? -1 : static_cast<int>(It - FPos.begin());
}

TCell TBoardCore::FindPieceAt(TCell Cell) const {
    const int I = IndexAt(Cell);
    return I < 0 ? TCell{0, 0} : HomeOf(I);
}

bool TBoardCore::Slide(TCell Home) {
    if (!Contains(Home))
        return false;
    const TCell B = Position(BlankHome());
    const TCell P = Position(Home);
    // A piece off the grid has nothing to slide into; this also covers a board not placed yet.
    if (!Contains(B) || !Contains(P))
        return false;
    const TCell D = GetDirection(P);
    if (SamePoint(D, {0, 0}))
        return false;
    // From the blank's side back to the clicked piece, so each queried cell still holds exactly
    // one piece; the blank's own entry is left on B until the end.
    for (TCell C{B.X - D.X, B.Y - D.Y};; C = {C.X - D.X, C.Y - D.Y}) {
        const int I = IndexAt(C);
        if (I >= 0)
            FPos[I] = {C.X + D.X, C.Y + D.Y};
        if (C == P)
            break;
    }
    FPos[Index(BlankHome())] = P;
    return true;
}

void TBoardCore::PlaceAtRandom(std::mt19937 &Rng) {
    std::vector<bool> Taken(FPos.size(), false);
    std::uniform_int_distribution<int> DrawX(0, FNbX - 1);
    std::uniform_int_distribution<int> DrawY(0, FNbY - 1);
    for (int X = 0; X < FNbX; ++X)
        for (int Y = 0; Y < FNbY; ++Y) {
            TCell C;
            do {
                C.X = DrawX(Rng);
                C.Y = DrawY(Rng);
            } while (Taken[Index(C)]);
            FPos[Index({X, Y})] = C;
            Taken[Index(C)] = true;
        }
}

bool TBoardCore::IsSolvable() const {
    if (FPos.empty())
        return true;
    // The arrangement as a permutation of cells: piece i stands on cell Perm[i].
    std::vector<int> Perm(FPos.size());
    for (std::size_t I = 0; I < FPos.size(); ++I) {
        if (!Contains(FPos[I]))
            return false;
        Perm[I] = Index(FPos[I]);
    }
    const TCell B = FPos[Index(BlankHome())];
    if (FNbX == 1 || FNbY == 1) {
        // On a single line the pieces can never pass one another.
        std::vector<int> Order;
        for (std::size_t I = 0; I < FPos.size(); ++I)
            if (static_cast<int>(I) != Index(BlankHome()))
                Order.push_back(Perm[I]);
        return std::is_sorted(Order.begin(), Order.end());
    }
    // Each slide of one cell swaps the blank with a neighbour: one transposition and one step of
    // the blank, so the two parities always agree on a reachable arrangement (and only there).
    std::vector<bool> Seen(Perm.size(), false);
    int Transpositions = 0;
    for (std::size_t I = 0; I < Perm.size(); ++I) {
        if (Seen[I])
            continue;
        int Length = 0;
        for (int J = static_cast<int>(I); !Seen[J]; J = Perm[J]) {
            Seen[J] = true;
            ++Length;
        }
        Transpositions += Length - 1;
    }
    const TCell Home = BlankHome();
    const int Distance = std::abs(B.X - Home.X) + std::abs(B.Y - Home.Y);
    return Transpositions % 2 == Distance % 2;
}

void TBoardCore::MakeSolvable() {
    if (IsSolvable())
        return;
    const int Blank = Index(BlankHome());
    if (FNbX == 1 || FNbY == 1) {
        // Put the pieces back in their order on the cells they took, the blank staying where
        // it fell.
        std::vector<int> Cells;
        for (int I = 0; I < static_cast<int>(FPos.size()); ++I)
            if (I != Blank)
                Cells.push_back(Index(FPos[I]));
        std::sort(Cells.begin(), Cells.end());
        std::size_t Next = 0;
        for (int I = 0; I < static_cast<int>(FPos.size()); ++I)
            if (I != Blank)
                FPos[I] = HomeOf(Cells[Next++]);
        return;
    }
    // Swapping the cells of the first two picture pieces flips the permutation's parity and
    // leaves the blank alone. Being a fixed one-to-one map from the unsolvable arrangements to
    // the solvable ones, it keeps the draw uniform over the solvable arrangements.
    std::swap(FPos[0], FPos[1]);
}

void TBoardCore::Scramble(std::mt19937 &Rng) {
    if (FPos.empty())
        return;
    do {
        PlaceAtRandom(Rng);
        MakeSolvable();
    } while (IsSolved() && FPos.size() > 1);
}

void TBoardCore::Reset() {
    for (int I = 0; I < static_cast<int>(FPos.size()); ++I)
        FPos[I] = HomeOf(I);
}

bool TBoardCore::IsSolved() const {
    for (int I = 0; I < static_cast<int>(FPos.size()); ++I)
        if (!(FPos[I] == HomeOf(I)))
            return false;
    return true;
}
