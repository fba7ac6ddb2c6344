#pragma once

#include <QByteArray>
#include <QImage>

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
// The 32 x 32 application icon, Format_RGB888.
QImage drawAppIcon();

// An image as PNG file bytes (the icon's resource format).
QByteArray encodePng(const QImage &image);
} // namespace TemplateArt
