#include "widgets/ResourceImage.h"

#include "widgets/BitmapImage.h"
#include "platform/BmpReader.h"
#include "platform/Resources.h"

#include <QResource>

QImage LoadResourceImage(const QString &name)
{
    const QString path = ResourcePath(name);
    if (path.isEmpty())
        return {};
    BmpResolution resolution;
    const TBitmap bitmap = ReadBmp24(QResource(path).uncompressedData(), &resolution);
    if (bitmap.Empty())
        return QImage(path);
    QImage image = ImageOf(bitmap);
    image.setDotsPerMeterX(resolution.dotsPerMeterX);
    image.setDotsPerMeterY(resolution.dotsPerMeterY);
    return image;
}
