#pragma once

#include "platform/TColor.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <cstdint>

// The game keeps a car's three colours as a six-byte record: the console colour
// words of colour 1, 2 and 3, each high byte first.
using PaletteRecord = std::array<std::uint8_t, 6>;

PaletteRecord MakePaletteRecord(TColor color1, TColor color2, TColor color3);

// The game's own eight car palettes. Slots follow the order of the patch menu,
// which is not the order of the records in the file.
namespace StandardSlot {
constexpr int Count = 8;
constexpr std::array<qint64, Count> Offsets{0x67B8, 0x6778, 0x67F8, 0x6818, 0x67D8, 0x6878, 0x6858, 0x6798};
constexpr bool IsValid(int slot)
{
    return slot >= 0 && slot < Count;
}
constexpr qint64 Offset(int slot)
{
    return Offsets[static_cast<std::size_t>(slot)];
}
} // namespace StandardSlot

// The 24 palettes that only a modified ROM has, one record every 32 bytes.
// The user sees slot n as n + 1.
namespace ExtendedSlot {
constexpr int Count = 24;
constexpr qint64 First = 0x10F012;
constexpr qint64 Stride = 32;
constexpr bool IsValid(int slot)
{
    return slot >= 0 && slot < Count;
}
constexpr qint64 Offset(int slot)
{
    return First + Stride * slot;
}
} // namespace ExtendedSlot
