/*
 * Fixed captions and three-colour sets for the editor's preset buttons, written as TColor values,
 * 0x00BBGGRR with red in the low byte.
 */
#pragma once

#include "platform/TColor.h"

#include <QString>

#include <array>

struct PresetPalette
{
    // Button text as a pointer to a string literal, which lets the whole table stay constexpr.
    const char *caption;
    std::array<TColor, 3> colors;
};

// The eight palettes of the "Load default:" buttons, Button1 to Button8 in order.
inline constexpr std::array<PresetPalette, 8> PresetPalettes{{
    {"Black palette", {0x494949, 0x242424, 0x000000}},
    {"Blue palette", {0xDB926D, 0xDB4949, 0xB62424}},
    {"Red palette", {0x4924DB, 0x0000BD, 0x00008F}},
    {"Green palette", {0x00B600, 0x006D00, 0x002400}},
    {"Yellow palette", {0x00DBFF, 0x006DB6, 0x002492}},
    {"Opp 1 palette", {0x6D0092, 0x49006D, 0x240049}},
    {"Opp 2 palette", {0x929292, 0x6D6D6D, 0x494949}},
    {"Opp 3 palette", {0x9249DB, 0x9249B6, 0x6D2492}},
}};
