#include "editor/EditorState.h"

#include <algorithm>

TBitmap PaintSwatch(TColor colour)
{
    // Filled row by row: three swatches per refresh.
    TBitmap swatch;
    swatch.SetSize(kSwatchWidth, kSwatchHeight);
    const std::uint8_t inside[3] = {BlueOf(colour), GreenOf(colour), RedOf(colour)};
    for (int y = 0; y < kSwatchHeight; ++y) {
        std::uint8_t *row = swatch.ScanLine(y);
        std::fill_n(row, 3 * kSwatchWidth, std::uint8_t{0});
        if (y == 0 || y == kSwatchHeight - 1)
            continue;
        for (int x = 1; x < kSwatchWidth - 1; ++x)
            std::copy_n(inside, 3, row + 3 * x);
    }
    return swatch;
}
