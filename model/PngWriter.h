#pragma once

#include "platform/TBitmap.h"

#include <QByteArray>

// The picture as the bytes of a PNG file: 8 bits per channel, truecolour, not
// interlaced, and no chunk beyond IHDR, IDAT and IEND.
// Throws Exception when libpng refuses the picture (an empty picture, for one).
QByteArray EncodePng(const TBitmap &picture);
