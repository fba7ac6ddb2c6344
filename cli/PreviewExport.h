#pragma once

#include "cli/ColorArguments.h"

#include <QByteArray>

// The PNG file that the editor's "Save Image As..." writes while its colours are
// those of choice: rendered by the editor core, as the window shows it, with the
// codes printed by PictureWithCodes and encoded by EncodePng.
QByteArray PreviewPng(const PaletteChoice &choice);
