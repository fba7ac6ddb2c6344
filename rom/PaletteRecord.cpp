#include "rom/PaletteRecord.h"

#include "model/ConsoleColor.h"

PaletteRecord MakePaletteRecord(TColor color1, TColor color2, TColor color3)
{
    PaletteRecord record{};
    const std::array<TColor, 3> colors{color1, color2, color3};
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const std::uint16_t word = ColorWord(colors[i]);
        record[2 * i] = static_cast<std::uint8_t>(word >> 8);
        record[2 * i + 1] = static_cast<std::uint8_t>(word & 0xFF);
    }
    return record;
}
