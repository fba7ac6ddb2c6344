#pragma once

#include <QByteArrayView>
#include <QImage>

// Reads an uncompressed 24-bit Windows bitmap, the kind the template is stored as,
// straight into a 24-bit picture: its rows already hold blue, green, red, so each is
// one copy. Qt's reader would first load every image-format plugin on the system and
// hand back 32 bits a pixel. A null image for any other kind of file (other depths,
// compression, a header or pixels cut short): Qt's own reader takes those.
QImage ReadBmp24(QByteArrayView file);
