/*
 * Returns the console-colours caption suffix only for Measured levels, otherwise an empty string.
 */
#include "ui/LevelsSign.h"

QString LevelsSign(ConsoleLevels levels)
{
    return levels == ConsoleLevels::Measured ? QStringLiteral(" \u2013 colours as on the console") : QString();
}
