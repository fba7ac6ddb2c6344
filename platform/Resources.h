#pragma once

#include <QImage>
#include <QString>

// The program's embedded pictures, looked up by name without regard to case:
// "Bitmap_1" and "BITMAP_1" name the same resource. A null image when absent.
QImage LoadResourceImage(const QString &name);
QString ResourcePath(const QString &name);
