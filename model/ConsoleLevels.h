#pragma once

#include "platform/TColor.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// How the eight levels of a console colour channel are shown on a screen.
// Linear: the colour model's own values, 0, 36, 73 ... 255, evenly spaced; what the
// editor stores, and draws unless told otherwise. Measured: what the console's video output
// actually puts out, about 0, 52, 87, 116, 144, 172, 206, 255 (the figures careful
// emulators use): the middle levels are brighter than the linear ones.
enum class ConsoleLevels { Linear, Measured };

// The 8-bit value shown for each level 0-7.
const std::array<std::uint8_t, 8> &LevelTable(ConsoleLevels levels);

// A colour's three console levels, 0-7 each.
struct ColorLevels
{
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const ColorLevels &, const ColorLevels &) = default;
};

ColorLevels LevelsOf(TColor t);
// The console colour with these levels (each taken modulo 8), at the linear values.
TColor ColorOfLevels(const ColorLevels &levels);

// The colour the screen shows for the console colour of t. Under Linear this is
// SnapToConsole(t): a console colour is drawn as it is stored.
TColor DisplayColor(TColor t, ConsoleLevels levels);

// The console colour that a colour seen on screen under levels stands for: in each
// channel the level whose shown value is nearest (halfway between two, the higher).
// The inverse of DisplayColor on its results; under Linear this is SnapToConsole(shown).
TColor ConsoleColorOfShown(TColor shown, ConsoleLevels levels);

// "linear" or "measured", as the command line spells them.
QString LevelsName(ConsoleLevels levels);
std::optional<ConsoleLevels> LevelsFromName(const QString &name);
