#pragma once

#include "templateart/PixelCanvas.h"

// The five vehicles of the preview. Each draws itself, outline included, on a clear
// layer the size of a display case, facing right and resting on the turntable.
// Their bodies use only the three body greens, which the editor recolours.
namespace Vehicles {
void drawSportsCar(PixelCanvas &layer);
void drawBuggy(PixelCanvas &layer);
void drawTank(PixelCanvas &layer);
void drawTruck(PixelCanvas &layer);
void drawHoverRacer(PixelCanvas &layer);
} // namespace Vehicles
