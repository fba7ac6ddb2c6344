/*
 * Builds a palette record of three colours as consecutive big-endian console colour words.
 */
#include "rom/PaletteRecord.h"

#include "model/ConsoleColor.h"

#include <QtEndian>

PaletteRecord MakePaletteRecord(TColor color1, TColor color2, TColor color3)
{
    PaletteRecord record{};
    const std::array<TColor, 3> colors{color1, color2, color3};
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Colour i goes to bytes 2i and 2i+1: the third colour fills bytes 4 and 5.
        qToBigEndian<quint16>(ColorWord(colors[i]), record.data() + 2 * i);
    }
    return record;
}
