#pragma once

#include "platform/BmpReader.h"
#include "platform/TBitmap.h"

#include <QString>

// The program's embedded pictures, looked up by name without regard to case:
// "Bitmap_1" and "BITMAP_1" name the same resource.

// The resource's path, empty when the program carries none of that name.
QString ResourcePath(const QString &name);

// A resource read as a 24-bit bitmap: its path (empty when absent) and the picture
// (empty when it is no 24-bit bitmap), with the file's resolution.
struct ResourceBitmap
{
    QString path;
    TBitmap bitmap;
    BmpResolution resolution;
};
ResourceBitmap FindResourceBitmap(const QString &name);

// The 24-bit bitmap of that name, such as the editor's template ("Bitmap_1").
// Throws Exception when the program carries no such resource, or not as a
// 24-bit bitmap.
TBitmap LoadResourceBitmap(const QString &name);
