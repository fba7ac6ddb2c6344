/*
 * Turns a named embedded picture into a QImage, passing on the resource's resolution when its
 * bitmap was decoded by the program's reader.
 */
#include "widgets/ResourceImage.h"

#include "platform/Resources.h"
#include "widgets/BitmapImage.h"

QImage LoadResourceImage(const QString &name)
{
    const ResourceBitmap found = FindResourceBitmap(name);
    if (found.path.isEmpty())
        return {};
    if (found.bitmap.Empty())
        return QImage(found.path);
    QImage image = ImageOf(found.bitmap);
    image.setDotsPerMeterX(found.resolution.dotsPerMeterX);
    image.setDotsPerMeterY(found.resolution.dotsPerMeterY);
    return image;
}
