#pragma once

#include <QByteArray>
#include <QImage>

#include <array>

// The editor's artwork, drawn from scratch: the template picture of the five
// vehicles in their display cases, and the application icon.
namespace TemplateArt {
constexpr int PictureWidth = 330;
constexpr int PictureHeight = 290;
constexpr int IconSize = 32;
// Every pixel of the drawing becomes Scale x Scale pixels of the picture.
constexpr int Scale = 2;

// The picture as the editor carries it: 330 x 290, Format_BGR888.
QImage drawTemplatePicture();
// The sizes the installed icon comes in; the editor itself carries the 32 x 32 one.
constexpr std::array<int, 8> AppIconSizes{16, 22, 24, 32, 48, 64, 128, 256};
// The application icon, size x size, Format_ARGB32 on a transparent background.
// At 32 it is drawn pixel by pixel; other sizes are drawn from shapes for that
// size, never scaled.
QImage drawAppIcon(int size = IconSize);
// The icon's shapes as a scalable SVG file.
QByteArray drawAppIconSvg();

// An image as PNG file bytes (the icon's resource format).
QByteArray encodePng(const QImage &image);
} // namespace TemplateArt
