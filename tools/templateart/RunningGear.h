#pragma once

#include "templateart/PixelCanvas.h"

// Wheels and tracks, drawn the same way on every vehicle that has them. Neither
// draws an outline: the vehicle outlines itself once everything is in place.
namespace RunningGear {
enum class Tread { Road, Knobbly };

// A tyre with its rim, seen from the side, in the square diameter x diameter at (left, top).
void drawWheel(PixelCanvas &layer, int left, int top, int diameter, Tread tread = Tread::Road);
// A wheel set into the body: a dark arch is cut round it first, so the body seems
// to wrap over the tyre.
void cutWheelArch(PixelCanvas &layer, int left, int top, int diameter, Tread tread = Tread::Road);
// A small steel road wheel inside a track.
void drawRoadWheel(PixelCanvas &layer, int left, int top, int diameter);
// A track run round rounded ends from column left to right and row top to bottom,
// with road wheels inside.
void drawTrack(PixelCanvas &layer, int left, int right, int top, int bottom);
} // namespace RunningGear
