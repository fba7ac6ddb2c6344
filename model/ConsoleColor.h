#pragma once

#include "platform/TColor.h"

#include <QString>

#include <cstdint>

// The console shows eight intensity levels per channel: 512 colours in all.

// Rounds a fraction of exactly one half up, towards positive infinity. Results
// beyond the int32 range saturate to its ends (infinities too); NaN gives 0.
std::int32_t RoundHalfUp(float x);

// The console level (0-7) an 8-bit channel value is shown at.
int ChannelLevel(std::uint8_t channel);
// The 8-bit value that stands for a console level: 0, 36, 73, 109, 146, 182, 219, 255.
std::uint8_t LevelValue(int level);

// The console colour the game shows for t; bits 24-31 of the result are 0.
TColor SnapToConsole(TColor t);

// "0" then the blue, green and red level digits from "02468ACE". Read as a
// hexadecimal number it is the console colour word.
QString ColorCode(TColor t);

// 512 x blue level + 32 x green level + 2 x red level: the word the ROM stores.
std::uint16_t ColorWord(TColor t);
