#include "platform/HexText.h"

// Pads upper-case hex digits with leading zeros, then prefixes 0x.
QString HexText(qint64 value, int digits)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}
