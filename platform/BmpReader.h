#pragma once

#include "platform/TBitmap.h"

#include <QByteArrayView>

#include <cstdint>

// Reads an uncompressed 24-bit Windows bitmap, the kind the template is stored as,
// straight into a 24-bit picture: its rows already hold blue, green, red, so each is
// one copy. Qt's reader would first load every image-format plugin on the system and
// hand back 32 bits a pixel. An empty picture for any other kind of file (other depths,
// compression, a header or pixels cut short): Qt's own reader takes those.
// resolution, when given, receives the file's dots per metre.
struct BmpResolution
{
    std::int32_t dotsPerMeterX = 0;
    std::int32_t dotsPerMeterY = 0;
};
TBitmap ReadBmp24(QByteArrayView file, BmpResolution *resolution = nullptr);
