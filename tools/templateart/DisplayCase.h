#pragma once

#include "templateart/PixelCanvas.h"

// One display case of the template at drawing scale: every pixel drawn here becomes
// 2 x 2 pixels of the picture. A vehicle stands on the middle of the turntable.
namespace DisplayCase {
constexpr int Width = 53;
constexpr int Height = 71;
constexpr double CentreX = 26.5;
// The row the vehicles' wheels and tracks rest on.
constexpr int GroundRow = 57;

// The glass dome, filling the case from its top edge down to the turntable.
void drawDome(PixelCanvas &cell);
// The red turntable disc with its rim, and a soft shadow where the vehicle stands.
void drawTurntable(PixelCanvas &cell, int shadowLeft, int shadowRight);
} // namespace DisplayCase
