#include "platform/TBitmap.h"

#include "platform/Exception.h"
#include "platform/Resources.h"

void TBitmap::SetSize(int width, int height)
{
    if (width == m_image.width() && height == m_image.height() && m_image.format() == QImage::Format_BGR888
        && m_image.isDetached())
        return;
    // A picture still shared with a viewer is not copied first: the new rows are written in full anyway.
    m_image = QImage(width, height, QImage::Format_BGR888);
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == pf24bit && !m_image.isNull() && m_image.format() != QImage::Format_BGR888)
        m_image.convertTo(QImage::Format_BGR888);
}

std::uint8_t *TBitmap::ScanLine(int y)
{
    return m_image.scanLine(y);
}

const std::uint8_t *TBitmap::ScanLine(int y) const
{
    return m_image.constScanLine(y);
}

void TBitmap::LoadFromResourceName(const QString &name)
{
    QImage image = LoadResourceImage(name);
    if (image.isNull())
        throw Exception(QStringLiteral("Resource %1 not found").arg(name));
    Assign(image);
}

void TBitmap::Assign(const QImage &image)
{
    m_image = image.format() == QImage::Format_BGR888 ? image : image.convertToFormat(QImage::Format_BGR888);
}
