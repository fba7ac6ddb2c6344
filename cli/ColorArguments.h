#pragma once

#include "platform/TColor.h"
#include "rom/RomSlot.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Reading the colours, slots and presets of the command line. Each function either
// returns a value or throws a usage CliError whose message quotes the argument.

// A colour in one of three forms, snapped to the console as the editor snaps:
//   042C      a console colour code: "0", then the blue, green and red digits, all even
//   #DB2449   red, green, blue as a web colour
//   0x4924DB  a TColor, 0x00BBGGRR: red in the low byte
TColor ParseColor(const QString &text);

// "black" ... "opponent3", "ext1" ... "ext24", exactly, in any case of their ASCII letters.
RomSlot ParseSlot(const QString &text);

// A "Load default" button, 1-8: its caption ("Yellow palette", "Opp 3 palette") or
// the caption's first word(s) ("yellow", "opp3", "opp 3", "opponent3"), in any case
// of their ASCII letters.
int ParsePreset(const QString &text);

// The three colours a command works with, from three colour arguments or a preset.
struct PaletteChoice
{
    std::array<TColor, 3> colors{}; // console-legal
    int preset = 0;                 // 1-8 when the colours are a preset's, else 0
};

// Exactly one of the two ways must be used: three colours, or --preset with no colours.
PaletteChoice ParsePaletteChoice(const QStringList &colorArguments, const std::optional<QString> &preset);
