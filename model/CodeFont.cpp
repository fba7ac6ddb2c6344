/*
 * Holds the 5 x 8 dot patterns of the eight code characters and stamps them into a picture. Glyph
 * finds a character's rows by searching the table in order. DrawText walks the text one cell at a
 * time, gets each character's rows from Glyph and writes the set bits as blue, green and red bytes
 * into the picture's scan lines, clipping at the picture's edges. The picture must hold three
 * bytes per pixel with blue first, because each dot is written at byte 3 x of its row.
 */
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
// clang-format off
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
// clang-format on

} // namespace

const CodeFont::Rows *CodeFont::Glyph(QChar c)
{
    // The comparison is exact, so only the uppercase letters match: 'a' finds nothing and its cell
    // is left blank.
    const auto *entry = std::find_if(std::begin(kGlyphs), std::end(kGlyphs),
                                     [c](const Entry &e) { return c == QLatin1Char(e.character); });
    return entry == std::end(kGlyphs) ? nullptr : &entry->rows;
}

void CodeFont::DrawText(TBitmap &picture, int left, int top, QStringView text, TColor colour)
{
    const int width = picture.Width();
    const int height = picture.Height();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Rows *glyph = Glyph(text[i]);
        if (!glyph)
            continue;
        // Cells are placed by their position in the text, not by how many glyphs were drawn, so a
        // missing character still takes up its Advance: in "0?2" the 2 starts at left + 12.
        const int cellLeft = left + static_cast<int>(i) * Advance;
        for (int row = 0; row < GlyphHeight; ++row) {
            const unsigned bits = (*glyph)[static_cast<std::size_t>(row)];
            // Row 0 lands at top + GlyphTop, so a glyph covers rows top + 2 to top + 9 of its
            // 11-pixel cell.
            const int y = top + GlyphTop + row;
            // Blank rows and rows outside the picture are skipped before a writable scan line is
            // fetched.
            if (bits == 0 || y < 0 || y >= height)
                continue;
            std::uint8_t *line = picture.WritableScanLine(y);
            for (int column = 0; column < GlyphWidth; ++column) {
                const int x = cellLeft + column;
                // Column 0 reads bit 4, so for 0b01110 the dots fall in columns 1 to 3. Because >>
                // binds tighter than &, this tests the shifted bit; x is clipped one pixel at a
                // time.
                if (bits >> (GlyphWidth - 1 - column) & 1u && x >= 0 && x < width) {
                    std::uint8_t *pixel = line + 3 * x;
                    pixel[0] = BlueOf(colour);
                    pixel[1] = GreenOf(colour);
                    pixel[2] = RedOf(colour);
                }
            }
        }
    }
}
