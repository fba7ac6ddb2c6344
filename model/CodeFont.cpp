#include "model/CodeFont.h"

#include <algorithm>

namespace {

struct Entry
{
    char character;
    CodeFont::Rows rows;
};

// Drawn for legibility at one pixel per dot: round 0 and 8 with a pinched waist
// on 8, so neither reads as O, B or D; the 0 stays open inside.
constexpr Entry kGlyphs[] = {
    {'0', {0b01110,
           0b10001,
           0b10001,
           0b10001,
           0b10001,
           0b10001,
           0b10001,
           0b01110}},
    {'2', {0b01110,
           0b10001,
           0b00001,
           0b00010,
           0b00100,
           0b01000,
           0b10000,
           0b11111}},
    {'4', {0b00010,
           0b00110,
           0b01010,
           0b10010,
           0b11111,
           0b00010,
           0b00010,
           0b00010}},
    {'6', {0b00110,
           0b01000,
           0b10000,
           0b11110,
           0b10001,
           0b10001,
           0b10001,
           0b01110}},
    {'8', {0b01110,
           0b10001,
           0b10001,
           0b01110,
           0b10001,
           0b10001,
           0b10001,
           0b01110}},
    {'A', {0b00100,
           0b01010,
           0b10001,
           0b10001,
           0b11111,
           0b10001,
           0b10001,
           0b10001}},
    {'C', {0b01110,
           0b10001,
           0b10000,
           0b10000,
           0b10000,
           0b10000,
           0b10001,
           0b01110}},
    {'E', {0b11111,
           0b10000,
           0b10000,
           0b11110,
           0b10000,
           0b10000,
           0b10000,
           0b11111}},
};

} // namespace

const CodeFont::Rows *CodeFont::Glyph(QChar c)
{
    const auto *entry = std::find_if(std::begin(kGlyphs), std::end(kGlyphs),
                                     [c](const Entry &e) { return c == QLatin1Char(e.character); });
    return entry == std::end(kGlyphs) ? nullptr : &entry->rows;
}

void CodeFont::DrawText(QImage &picture, int left, int top, QStringView text, QRgb colour)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Rows *glyph = Glyph(text[i]);
        if (!glyph)
            continue;
        const int cellLeft = left + static_cast<int>(i) * Advance;
        for (int row = 0; row < GlyphHeight; ++row) {
            const unsigned bits = (*glyph)[static_cast<std::size_t>(row)];
            for (int column = 0; column < GlyphWidth; ++column) {
                const QPoint p(cellLeft + column, top + GlyphTop + row);
                if (bits >> (GlyphWidth - 1 - column) & 1u && picture.valid(p))
                    picture.setPixel(p, colour);
            }
        }
    }
}
