/*
 * Reads an uncompressed 24-bit BMP held in memory into a TBitmap. ReadBmp24 checks the signature,
 * picks the header form by its size field, reads size, planes, depth and compression from fixed
 * offsets, and checks that the last stored row ends inside the file before copying any row; a
 * failed check returns an empty picture.
 */
#include "platform/BmpReader.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>

namespace {

std::uint32_t Le16(QByteArrayView file, qsizetype at)
{
    return qFromLittleEndian<quint16>(file.data() + at);
}

std::uint32_t Le32(QByteArrayView file, qsizetype at)
{
    return qFromLittleEndian<quint32>(file.data() + at);
}

// Reinterprets the word's bits as two's complement, so 0xFFFFFFFF becomes -1.
std::int32_t Signed32(std::uint32_t value)
{
    std::int32_t result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

constexpr qsizetype kFileHeader = 14;
constexpr qsizetype kCoreHeader = 12; // BITMAPCOREHEADER: 16-bit sizes
constexpr qsizetype kInfoHeader = 40; // BITMAPINFOHEADER and the longer ones after it
constexpr std::int64_t kMaxSide = 32767;
constexpr std::uint32_t kUncompressed = 0;

} // namespace

TBitmap ReadBmp24(QByteArrayView file, BmpResolution *resolution)
{
    // 26 bytes cover the file header and the core header, the last field read there ending at
    // offset 26.
    if (file.size() < kFileHeader + kCoreHeader || file[0] != 'B' || file[1] != 'M')
        return {};
    const std::uint32_t pixelsAt = Le32(file, 10);
    const std::uint32_t headerSize = Le32(file, kFileHeader);

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = kUncompressed;
    std::int32_t dotsPerMeterX = 0;
    std::int32_t dotsPerMeterY = 0;
    // Core sizes are unsigned 16-bit, so such a file is never top-down.
    if (headerSize == kCoreHeader) {
        width = Le16(file, 18);
        height = Le16(file, 20);
        planes = Le16(file, 22);
        bitsPerPixel = Le16(file, 24);
    } else if (headerSize >= kInfoHeader && static_cast<qsizetype>(headerSize) <= file.size() - kFileHeader) {
        width = Signed32(Le32(file, 18));
        height = Signed32(Le32(file, 22));
        planes = Le16(file, 26);
        bitsPerPixel = Le16(file, 28);
        compression = Le32(file, 30);
        dotsPerMeterX = Signed32(Le32(file, 38));
        dotsPerMeterY = Signed32(Le32(file, 42));
    } else {
        return {};
    }
    if (planes != 1 || bitsPerPixel != 24 || compression != kUncompressed)
        return {};
    // A negative height stores the top row first.
    const bool topDown = height < 0;
    // In 64 bits, negating the lowest 32-bit height cannot overflow.
    if (topDown)
        height = -height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return {};

    const std::int64_t rowBytes = 3 * width;
    // Rows are padded to four bytes: width 5 gives 15 bytes and a stride of 16.
    const std::int64_t stride = (rowBytes + 3) / 4 * 4;
    // 64-bit sums keep the largest sizes from wrapping before they are compared with the file
    // size.
    const std::int64_t lastRowEnd = std::int64_t{pixelsAt} + stride * (height - 1) + rowBytes;
    // Pixels may not start inside the headers.
    if (pixelsAt < kFileHeader + headerSize || lastRowEnd > file.size())
        return {};

    TBitmap picture;
    picture.SetSize(static_cast<int>(width), static_cast<int>(height));
    const char *pixels = file.data() + pixelsAt;
    for (int y = 0; y < picture.Height(); ++y) {
        // Bottom-up files store the top row last: at height 4, y = 0 reads stored row 3.
        const std::int64_t stored = topDown ? y : height - 1 - y;
        std::memcpy(picture.WritableScanLine(y), pixels + stored * stride, static_cast<std::size_t>(rowBytes));
    }
    // As Qt's reader does: the resolution travels with the picture.
    if (resolution)
        *resolution = {dotsPerMeterX, dotsPerMeterY};
    return picture;
}
