#pragma once

#include <QByteArray>
#include <QImage>

// The picture as the bytes of a PNG file: 8 bits per channel, truecolour, not
// interlaced, and no chunk beyond IHDR, IDAT and IEND. Any alpha is dropped.
// Throws Exception when libpng refuses the picture (a null picture, for one).
QByteArray EncodePng(const QImage &picture);
