#include "editor/EditorState.h"

#include <QPainter>

QImage PaintSwatch(TColor colour)
{
    QImage swatch(kSwatchWidth, kSwatchHeight, QImage::Format_RGB32);
    QPainter painter(&swatch);
    painter.fillRect(swatch.rect(), Qt::black);
    painter.fillRect(swatch.rect().adjusted(1, 1, -1, -1), QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
    return swatch;
}
