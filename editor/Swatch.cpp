#include "editor/EditorState.h"

#include <algorithm>

QImage PaintSwatch(TColor colour)
{
    // Filled row by row: three swatches per refresh, and a painter costs more than the pixels.
    QImage swatch(kSwatchWidth, kSwatchHeight, QImage::Format_RGB32);
    swatch.fill(Qt::black);
    const QRgb inside = qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
    for (int y = 1; y < kSwatchHeight - 1; ++y) {
        auto *row = reinterpret_cast<QRgb *>(swatch.scanLine(y));
        std::fill(row + 1, row + kSwatchWidth - 1, inside);
    }
    return swatch;
}
