#include "model/PaintIndexedRows.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

std::uint32_t PixelWord(TColor colour)
{
    return std::uint32_t{BlueOf(colour)} | std::uint32_t{GreenOf(colour)} << 8 | std::uint32_t{RedOf(colour)} << 16;
}

// A table lookup a pixel: the compiler's gathers (AVX2, AVX-512) measured slower than
// this loop, whose cost is its loads and stores. Four pixels are twelve bytes: three
// word stores, not twelve byte stores.
void PaintIndexedRows(std::span<const std::uint32_t> words, const std::int32_t *indexes, int width, int height,
                      std::uint8_t *out, std::ptrdiff_t stride)
{
    // Read as unsigned, a negative index lies past every entry an index can name.
    const std::size_t entries = std::min<std::size_t>(words.size(), std::numeric_limits<std::int32_t>::max());
    auto pixel = [&](const std::int32_t *index) {
        const auto i = static_cast<std::uint32_t>(*index);
        return i < entries ? words[i] : 0u;
    };
    for (int y = 0; y < height; ++y, out += stride) {
        const std::int32_t *index = indexes + static_cast<std::ptrdiff_t>(y) * width;
        std::uint8_t *pixels = out;
        int x = 0;
        for (; x + 4 <= width; x += 4, index += 4, pixels += 12) {
            const std::uint32_t p0 = pixel(index), p1 = pixel(index + 1), p2 = pixel(index + 2), p3 = pixel(index + 3);
            qToLittleEndian<quint32>(p0 | p1 << 24, pixels);
            qToLittleEndian<quint32>(p1 >> 8 | p2 << 16, pixels + 4);
            qToLittleEndian<quint32>(p2 >> 16 | p3 << 8, pixels + 8);
        }
        for (; x < width; ++x, ++index, pixels += 3) {
            const std::uint32_t p = pixel(index);
            pixels[0] = static_cast<std::uint8_t>(p);
            pixels[1] = static_cast<std::uint8_t>(p >> 8);
            pixels[2] = static_cast<std::uint8_t>(p >> 16);
        }
    }
}
