#pragma once

#include <QString>

// The path of one of the program's embedded pictures, looked up by name without
// regard to case: "Bitmap_1" and "BITMAP_1" name the same resource. Empty when absent.
QString ResourcePath(const QString &name);
