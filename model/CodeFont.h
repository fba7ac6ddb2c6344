#pragma once

#include "platform/TBitmap.h"
#include "platform/TColor.h"

#include <QStringView>

#include <array>
#include <cstdint>

// The pixel font the colour codes are printed in on the exported picture: the
// eight characters a code can hold (0 2 4 6 8 A C E), drawn for an 11-pixel line.
// Being pixels of our own, not an installed font, the codes come out the same on
// every machine and at every display scale, and need no GUI application.
class CodeFont
{
public:
    static constexpr int GlyphWidth = 5;
    static constexpr int GlyphHeight = 8;
    // From one character's left edge to the next: a blank column between glyphs.
    static constexpr int Advance = GlyphWidth + 1;
    // Blank rows above the glyph in the line's 11-pixel cell.
    static constexpr int GlyphTop = 2;

    // A glyph's rows, top first; bit 4 is the leftmost column.
    using Rows = std::array<std::uint8_t, GlyphHeight>;

    // The glyph of c, or null when the font has none.
    static const Rows *Glyph(QChar c);

    // Sets the glyph pixels of text to colour, the first character cell's top-left
    // corner at (left, top); every other pixel keeps its colour. A character the
    // font lacks leaves its cell blank; pixels outside the picture are skipped.
    static void DrawText(TBitmap &picture, int left, int top, QStringView text, TColor colour);
};
