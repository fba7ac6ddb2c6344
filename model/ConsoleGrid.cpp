/*
 * Converts between a colour's levels and its cell in the picking grid, and moves a cell by one
 * cell or by one row of blocks.
 */
#include "model/ConsoleGrid.h"

#include <algorithm>

namespace ConsoleGrid {

Cell CellOf(const ColorLevels &levels)
{
    // For example, blue 5 is block column 1, block row 1, so red 3 with green 2 sits at column 11,
    // row 10.
    const int blockColumn = levels.blue % kBlocksAcross;
    const int blockRow = levels.blue / kBlocksAcross;
    return {blockColumn * kBlockSize + levels.red, blockRow * kBlockSize + levels.green};
}

ColorLevels LevelsAt(Cell cell)
{
    const int blue = (cell.row / kBlockSize) * kBlocksAcross + cell.column / kBlockSize;
    return {cell.column % kBlockSize, cell.row % kBlockSize, blue};
}

Cell Step(Cell cell, int dx, int dy)
{
    return {std::clamp(cell.column + dx, 0, kColumns - 1), std::clamp(cell.row + dy, 0, kRows - 1)};
}

Cell BlockStep(Cell cell, int dy)
{
    const int row = cell.row + dy * kBlockSize;
    return row < 0 || row >= kRows ? cell : Cell{cell.column, row};
}

} // namespace ConsoleGrid
