#pragma once

#include "platform/TBitmap.h"

#include <QImage>

// The bridge between the core's pictures and Qt's.

// The bitmap's own pixels as a 24-bit QImage (Format_BGR888), not a copy: the image
// keeps them alive, and while it lives the bitmap counts them as shared, so a write to
// the bitmap copies them first and the image never changes. A null image for an empty
// bitmap.
QImage ImageOf(const TBitmap &bitmap);

// A copy of image's pixels as a bitmap (any alpha dropped); an empty bitmap for a
// null image.
TBitmap BitmapOf(const QImage &image);
