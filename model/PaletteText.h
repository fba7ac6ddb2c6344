#pragma once

#include "platform/TColor.h"

#include <QString>
#include <QStringList>

#include <array>

// The three colours as one line of text, to copy and paste between the editor, other
// programs and kvz-color: "042C 000A 0008", the codes of colours 1, 2 and 3.
QString PaletteCodes(const std::array<TColor, 3> &colors);

struct ParsedPalette
{
    std::array<TColor, 3> colors{}; // console-legal; meaningful only when ok()
    // What could not be read, one sentence each, to follow "Cannot paste colour codes: ".
    QStringList problems;
    bool ok() const { return problems.isEmpty(); }
};

// Reads three colours, each a colour code (042C) or a web colour (#DB2449, snapped to the
// console), in the order of colours 1, 2, 3, separated by spaces, tabs, line breaks,
// commas or semicolons. Anything else is refused whole: each word that is no colour is
// named with its reason, and so is a count other than three.
ParsedPalette ParsePaletteText(const QString &text);
