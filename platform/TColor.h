#pragma once

#include <cstdint>

// A colour as the editor holds it: 0x00BBGGRR, red in the low byte, the order the
// colour dialog and the presets use. The top byte carries nothing; every colour
// operation ignores it.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

constexpr std::uint8_t RedOf(TColor c)
{
    return static_cast<std::uint8_t>(c & 0xFF);
}
constexpr std::uint8_t GreenOf(TColor c)
{
    return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
constexpr std::uint8_t BlueOf(TColor c)
{
    return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}

constexpr TColor RgbToColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return TColor{red} | (TColor{green} << 8) | (TColor{blue} << 16);
}
