#pragma once

#include <QImage>
#include <QString>

// One of the program's embedded pictures as a QImage, looked up by name without regard
// to case; a 24-bit bitmap comes through our own reader, any other format through Qt's.
// A null image when absent.
QImage LoadResourceImage(const QString &name);
