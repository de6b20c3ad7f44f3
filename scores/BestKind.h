#pragma once

// Which of a puzzle's stored bests a solved game beats.
enum class BestKind { None = 0, Time = 1, Moves = 2, Both = 3 };
