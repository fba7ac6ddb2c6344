#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

enum TPixelFormat { pfDevice, pf24bit };

// A picture with 24 bits per pixel in the byte order blue, green, red, whose rows
// are reached from the top (row 0 is the top row) whatever the storage order.
class TBitmap
{
public:
    TBitmap() = default;
    explicit TBitmap(const QImage &image) { Assign(image); }

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    // Resizing keeps nothing of the old pixels: callers always fill every row.
    void SetSize(int width, int height);

    TPixelFormat PixelFormat() const { return m_image.format() == QImage::Format_BGR888 || m_image.isNull() ? pf24bit : pfDevice; }
    void SetPixelFormat(TPixelFormat format);

    std::uint8_t *ScanLine(int y);
    const std::uint8_t *ScanLine(int y) const;

    // Loads an embedded picture by its resource name, without regard to case.
    // Throws Exception when the program carries no such resource.
    void LoadFromResourceName(const QString &name);
    void Assign(const QImage &image);
    void Clear() { m_image = QImage(); }

    const QImage &Image() const { return m_image; }

private:
    QImage m_image;
};
