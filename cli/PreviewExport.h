#pragma once

#include "cli/ColorArguments.h"
#include "model/ConsoleLevels.h"

#include <QByteArray>

// The PNG file that the editor's "Save Image As..." writes while its colours are
// those of choice: rendered by the editor core, as the window shows it, with the
// codes printed by PictureWithCodes and encoded by EncodePng.
// levels: how the car colours are drawn, as with the editor's "Show colours as on
// the console" off (linear) or on (measured).
QByteArray PreviewPng(const PaletteChoice &choice, ConsoleLevels levels = ConsoleLevels::Linear);
