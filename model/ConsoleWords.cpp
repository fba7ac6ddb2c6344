/*
 * Unpacks a console colour word's three 3-bit levels into a TColor, and formats any word as four
 * uppercase hexadecimal digits.
 */
#include "model/ConsoleWords.h"

#include "model/ConsoleColor.h"

TColor ColorOfWord(std::uint16_t word)
{
    const int blue = (word >> 9) & 7;
    const int green = (word >> 5) & 7;
    const int red = (word >> 1) & 7;
    return RgbToColor(LevelValue(red), LevelValue(green), LevelValue(blue));
}

QString WordText(std::uint16_t word)
{
    return QStringLiteral("%1").arg(word, 4, 16, QLatin1Char('0')).toUpper();
}
