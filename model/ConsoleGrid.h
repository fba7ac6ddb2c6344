#pragma once

#include "model/ConsoleLevels.h"

// The 512 console colours laid out for picking: eight 8 x 8 blocks, one per blue
// level, four blocks across and two down (blue 0-3 above, 4-7 below). Inside a
// block red grows to the right and green downwards, so two neighbouring cells of
// a block differ by one level of one channel.
namespace ConsoleGrid {

constexpr int kBlockSize = 8;
constexpr int kBlocksAcross = 4;
constexpr int kBlocksDown = 2;
constexpr int kColumns = kBlockSize * kBlocksAcross; // 32
constexpr int kRows = kBlockSize * kBlocksDown;      // 16

struct Cell
{
    int column = 0;
    int row = 0;
    friend bool operator==(const Cell &, const Cell &) = default;
};

Cell CellOf(const ColorLevels &levels);
// The levels of a cell inside the grid.
ColorLevels LevelsAt(Cell cell);
// The cell one step from cell in the direction (dx, dy), each -1, 0 or 1; at the
// grid's edge the step is not taken. Steps cross from one block into the next.
Cell Step(Cell cell, int dx, int dy);
// The same place in the block dy (-1 or 1) blocks up or down: the blue level four
// lower or higher. At the grid's top or bottom row of blocks the step is not taken.
Cell BlockStep(Cell cell, int dy);

} // namespace ConsoleGrid
