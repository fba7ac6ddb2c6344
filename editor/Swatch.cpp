#include "editor/EditorState.h"

#include <algorithm>
#include <cstring>

TBitmap PaintSwatch(TColor colour)
{
    // Filled row by row: three swatches per refresh. Every inside row is the same, so
    // the first is painted and copied to the others.
    TBitmap swatch;
    swatch.SetSize(kSwatchWidth, kSwatchHeight);
    std::uint8_t *pixels = swatch.WritableScanLine(0);
    const std::ptrdiff_t stride = swatch.BytesPerLine();
    constexpr std::size_t rowBytes = 3 * kSwatchWidth;
    std::uint8_t *inside = pixels + stride;
    inside[0] = inside[1] = inside[2] = 0;
    for (int x = 1; x < kSwatchWidth - 1; ++x) {
        inside[3 * x] = BlueOf(colour);
        inside[3 * x + 1] = GreenOf(colour);
        inside[3 * x + 2] = RedOf(colour);
    }
    std::fill_n(inside + rowBytes - 3, 3, std::uint8_t{0});
    for (int y = 2; y < kSwatchHeight - 1; ++y)
        std::memcpy(pixels + y * stride, inside, rowBytes);
    std::fill_n(pixels, rowBytes, std::uint8_t{0});
    std::fill_n(pixels + (kSwatchHeight - 1) * stride, rowBytes, std::uint8_t{0});
    return swatch;
}
