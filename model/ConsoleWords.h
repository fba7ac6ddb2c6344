#pragma once

#include "platform/TColor.h"

#include <QString>

#include <cstdint>

// The way back from a console colour word (what the ROM stores, what a colour code
// spells) to the editor's colours. ColorWord in model/ConsoleColor.h goes forward.

// True when only the colour bits 0x0EEE are set: three levels and nothing else.
constexpr bool IsConsoleWord(std::uint16_t word)
{
    return (word & ~0x0EEEu) == 0;
}

// The console colour a valid word stands for, each level at its channel value.
TColor ColorOfWord(std::uint16_t word);

// The word as four uppercase hexadecimal digits, whether it is a colour or not.
QString WordText(std::uint16_t word);
