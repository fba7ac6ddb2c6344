#pragma once

#include "model/ConsoleLevels.h"
#include "platform/TBitmap.h"
#include "platform/TColor.h"

#include <QByteArray>

#include <array>

// The preview as the editor's window shows it after start-up on the shipped template
// with colours 1-3 set (each snapped to the console, as the editor does) and the car
// colours drawn at levels. Rendered by the editor itself, with no window.
struct Preview
{
    TBitmap picture;
    std::array<TColor, 3> colours; // as the editor holds them: snapped
};
Preview RenderPreview(const std::array<TColor, 3> &colours, ConsoleLevels levels = ConsoleLevels::Linear);

// That preview with its three codes printed on it: the PNG file that "Save Image
// As..." writes while the window shows those colours.
QByteArray PreviewPng(const std::array<TColor, 3> &colours, ConsoleLevels levels = ConsoleLevels::Linear);
