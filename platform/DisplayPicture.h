#pragma once

#include <QImage>

// The picture in the format a pixmap of the screen keeps (32 bits a pixel, opaque), so
// that turning it into a pixmap copies nothing more. A 24-bit picture (blue, green, red)
// is widened here in one pass, where Qt would take its generic per-pixel path; any other
// picture is returned as it is, for Qt to convert.
QImage DisplayPicture(const QImage &picture);
