#pragma once

#include <QString>
#include <QtGlobal>

// A number as every message and report of the program writes it in hex: "0x" and
// upper-case digits, at least digits of them (0x67B8, 0x018E with 4, 0x0000ABCD with 8).
QString HexText(qint64 value, int digits = 1);
