#include "widgets/BitmapImage.h"

#include <cstring>
#include <memory>

namespace {

// What a QImage made by ImageOf holds on to: its reference to the pixels.
void ReleasePixels(void *holder)
{
    delete static_cast<std::shared_ptr<const TBitmap::Pixels> *>(holder);
}

} // namespace

QImage ImageOf(const TBitmap &bitmap)
{
    if (bitmap.Empty())
        return {};
    auto *holder = new std::shared_ptr<const TBitmap::Pixels>(bitmap.SharedPixels());
    // Over const data: a QImage written to copies the pixels first.
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine(), QImage::Format_BGR888,
                  ReleasePixels, holder);
}

TBitmap BitmapOf(const QImage &image)
{
    TBitmap bitmap;
    if (image.isNull())
        return bitmap;
    if (image.format() == QImage::Format_RGB32) {
        // The window's own pictures: narrowed in one pass, without a converted copy first.
        bitmap.SetSize(image.width(), image.height());
        for (int y = 0; y < image.height(); ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            std::uint8_t *out = bitmap.WritableScanLine(y);
            for (int x = 0; x < image.width(); ++x, out += 3) {
                out[0] = static_cast<std::uint8_t>(qBlue(in[x]));
                out[1] = static_cast<std::uint8_t>(qGreen(in[x]));
                out[2] = static_cast<std::uint8_t>(qRed(in[x]));
            }
        }
        return bitmap;
    }
    const QImage rows = image.format() == QImage::Format_BGR888 ? image : image.convertToFormat(QImage::Format_BGR888);
    bitmap.SetSize(rows.width(), rows.height());
    const auto rowBytes = static_cast<std::size_t>(3 * rows.width());
    for (int y = 0; y < rows.height(); ++y)
        std::memcpy(bitmap.WritableScanLine(y), rows.constScanLine(y), rowBytes);
    return bitmap;
}
