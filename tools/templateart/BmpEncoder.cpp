/*
 * Encodes an image as an uncompressed 24-bit bitmap file. encodeBmp24 converts the image to RGB888
 * and works out the padded row size. It writes both headers through the little-endian helpers
 * put16 and put32, then appends the pixel rows bottom first, in blue-green-red order, each padded
 * with zeros.
 */
#include "templateart/BmpEncoder.h"

#include <cstdint>

namespace {

// Writes the low byte first, because every header field is little-endian.
void put16(QByteArray &out, std::uint16_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void put32(QByteArray &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

} // namespace

QByteArray encodeBmp24(const QImage &image)
{
    const QImage source = image.convertToFormat(QImage::Format_RGB888);
    const auto width = static_cast<std::uint32_t>(source.width());
    const auto height = static_cast<std::uint32_t>(source.height());
    // Rounds each row of three bytes per pixel up to a multiple of four: a width of 5 gives 15
    // bytes, stored as 16.
    const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = stride * height;
    constexpr std::uint32_t HeaderBytes = 14 + 40;

    QByteArray out;
    out.reserve(static_cast<qsizetype>(HeaderBytes + pixelBytes));
    // BITMAPFILEHEADER
    out.append("BM", 2);
    // The whole file size: 54 header bytes plus the padded pixel rows.
    put32(out, HeaderBytes + pixelBytes);
    put16(out, 0);
    put16(out, 0);
    put32(out, HeaderBytes);
    // BITMAPINFOHEADER; a positive height means bottom-up rows.
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);  // planes
    put16(out, 24); // bits per pixel
    put32(out, 0);  // BI_RGB, uncompressed
    put32(out, pixelBytes);
    put32(out, 0); // pels per metre, x and y
    put32(out, 0);
    put32(out, 0); // colours used, important colours
    put32(out, 0);

    // Rows are appended from the last scan line upward, to match the positive height written
    // above.
    for (int y = source.height() - 1; y >= 0; --y) {
        const uchar *rgb = source.constScanLine(y);
        for (int x = 0; x < source.width(); ++x, rgb += 3) {
            // Reverses RGB888's red-green-blue order into the blue-green-red order the bitmap
            // stores.
            out.append(static_cast<char>(rgb[2]));
            out.append(static_cast<char>(rgb[1]));
            out.append(static_cast<char>(rgb[0]));
        }
        for (std::uint32_t pad = width * 3; pad < stride; ++pad)
            out.append('\0');
    }
    return out;
}
