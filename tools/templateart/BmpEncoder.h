#pragma once

#include <QByteArray>
#include <QImage>

// A 24-bit Windows bitmap file: 14-byte file header, 40-byte BITMAPINFOHEADER,
// no colour table, rows stored bottom row first, each padded with zeros to a
// multiple of four bytes. Written byte by byte so the file never depends on how
// an image library chooses to store it.
QByteArray encodeBmp24(const QImage &image);
