#include "SlideRules.h"

#include <algorithm>

void SlideRules::init(int columns, int rows) {
    m_columns = std::max(columns, 0);
    m_rows = std::max(rows, 0);
    m_pos.assign(static_cast<std::size_t>(m_columns) * m_rows, unplaced);
}

void SlideRules::clear() {
    init(0, 0);
}

bool SlideRules::contains(Cell cell) const {
    return cell.x >= 0 && cell.x < m_columns && cell.y >= 0 && cell.y < m_rows;
}

Cell SlideRules::position(Cell home) const {
    return contains(home) ? m_pos[index(home)] : unplaced;
}

void SlideRules::setPosition(Cell home, Cell cell) {
    if (contains(home))
        m_pos[index(home)] = cell;
}

Cell SlideRules::direction(Cell cell) const {
    const Cell b = position(blankHome());
    if (cell.y == b.y) {
        if (cell.x < b.x)
            return {1, 0};
        if (cell.x > b.x)
            return {-1, 0};
        return {0, 0};
    }
    if (cell.x == b.x)
        return cell.y < b.y ? Cell{0, 1} : Cell{0, -1};
    return {0, 0};
}

int SlideRules::indexAt(Cell cell) const {
    const auto it = std::find(m_pos.begin(), m_pos.end(), cell);
    return it == m_pos.end() ? -1 : static_cast<int>(it - m_pos.begin());
}

std::optional<Cell> SlideRules::pieceAt(Cell cell) const {
    const int i = indexAt(cell);
    if (i < 0)
        return std::nullopt;
    return homeOf(i);
}

bool SlideRules::slide(Cell home) {
    if (!contains(home))
        return false;
    const Cell b = position(blankHome());
    const Cell p = position(home);
    // A piece off the grid has nothing to slide into; this also covers a board not placed yet.
    if (!contains(b) || !contains(p))
        return false;
    const Cell d = direction(p);
    if (d == Cell{0, 0})
        return false;
    // From the blank's side back to the clicked piece, so each queried cell still holds exactly
    // one piece; the blank's own entry is left on B until the end.
    for (Cell c{b.x - d.x, b.y - d.y};; c = {c.x - d.x, c.y - d.y}) {
        const int i = indexAt(c);
        if (i >= 0)
            m_pos[i] = {c.x + d.x, c.y + d.y};
        if (c == p)
            break;
    }
    m_pos[index(blankHome())] = p;
    return true;
}

Cell SlideRules::keyTarget(SlideKey key) const {
    const Cell b = position(blankHome());
    if (!contains(b))
        return unplaced;
    Cell target = b;
    switch (key) {
    case SlideKey::Up:
        target.y = b.y + 1;
        break;
    case SlideKey::Down:
        target.y = b.y - 1;
        break;
    case SlideKey::Left:
        target.x = b.x + 1;
        break;
    case SlideKey::Right:
        target.x = b.x - 1;
        break;
    case SlideKey::RowStart:
        target.x = 0;
        break;
    case SlideKey::RowEnd:
        target.x = m_columns - 1;
        break;
    case SlideKey::ColumnTop:
        target.y = 0;
        break;
    case SlideKey::ColumnBottom:
        target.y = m_rows - 1;
        break;
    }
    return contains(target) && target != b ? target : unplaced;
}

void SlideRules::placeAtRandom(std::mt19937 &rng) {
    std::vector<bool> taken(m_pos.size(), false);
    std::uniform_int_distribution<int> drawX(0, m_columns - 1);
    std::uniform_int_distribution<int> drawY(0, m_rows - 1);
    for (int x = 0; x < m_columns; ++x)
        for (int y = 0; y < m_rows; ++y) {
            Cell c;
            do {
                c.x = drawX(rng);
                c.y = drawY(rng);
            } while (taken[index(c)]);
            m_pos[index({x, y})] = c;
            taken[index(c)] = true;
        }
}

bool SlideRules::isSolvable() const {
    if (m_pos.empty())
        return true;
    // The arrangement as a permutation of cells: piece i stands on cell Perm[i].
    std::vector<int> perm(m_pos.size());
    for (std::size_t i = 0; i < m_pos.size(); ++i) {
        if (!contains(m_pos[i]))
            return false;
        perm[i] = index(m_pos[i]);
    }
    const Cell b = m_pos[index(blankHome())];
    if (m_columns == 1 || m_rows == 1) {
        // On a single line the pieces can never pass one another.
        std::vector<int> order;
        for (std::size_t i = 0; i < m_pos.size(); ++i)
            if (static_cast<int>(i) != index(blankHome()))
                order.push_back(perm[i]);
        return std::is_sorted(order.begin(), order.end());
    }
    return grid::slidesCanSolve(m_columns, m_rows, perm, index(b));
}

void SlideRules::makeSolvable() {
    if (isSolvable())
        return;
    const int blank = index(blankHome());
    if (m_columns == 1 || m_rows == 1) {
        // Put the pieces back in their order on the cells they took, the blank staying where
        // it fell.
        std::vector<int> cells;
        for (int i = 0; i < static_cast<int>(m_pos.size()); ++i)
            if (i != blank)
                cells.push_back(index(m_pos[i]));
        std::sort(cells.begin(), cells.end());
        std::size_t next = 0;
        for (int i = 0; i < static_cast<int>(m_pos.size()); ++i)
            if (i != blank)
                m_pos[i] = homeOf(cells[next++]);
        return;
    }
    // Swapping the cells of the first two picture pieces flips the permutation's parity and
    // leaves the blank alone. Being a fixed one-to-one map from the unsolvable arrangements to
    // the solvable ones, it keeps the draw uniform over the solvable arrangements.
    std::swap(m_pos[0], m_pos[1]);
}

void SlideRules::scramble(std::mt19937 &rng) {
    if (m_pos.empty())
        return;
    do {
        placeAtRandom(rng);
        makeSolvable();
    } while (isSolved() && m_pos.size() > 1);
}

void SlideRules::reset() {
    for (int i = 0; i < static_cast<int>(m_pos.size()); ++i)
        m_pos[i] = homeOf(i);
}

bool SlideRules::isSolved() const {
    for (int i = 0; i < static_cast<int>(m_pos.size()); ++i)
        if (!(m_pos[i] == homeOf(i)))
            return false;
    return true;
}
