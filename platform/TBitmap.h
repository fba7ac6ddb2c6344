#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

enum TPixelFormat { pfDevice, pf24bit };

// A picture with 24 bits per pixel in the byte order blue, green, red, whose rows
// are reached from the top (row 0 is the top row), each row padded to a multiple
// of 4 bytes. Copies share the pixels until one of them is written to: the first
// WritableScanLine copies them then.
class TBitmap
{
public:
    int Width() const { return m_pixels ? m_pixels->width : 0; }
    int Height() const { return m_pixels ? m_pixels->height : 0; }
    bool Empty() const { return !m_pixels; }
    // Resizing keeps nothing of the old pixels: callers always fill every row.
    void SetSize(int width, int height);

    // Every picture here is 24-bit: there is nothing to convert.
    TPixelFormat PixelFormat() const { return pf24bit; }
    void SetPixelFormat(TPixelFormat) {}

    // Row y for reading; null for an empty picture.
    const std::uint8_t *ScanLine(int y) const;
    // Row y for writing: copies pixels still shared first, and changes Key().
    std::uint8_t *WritableScanLine(int y);
    const std::uint8_t *Bits() const { return m_pixels ? m_pixels->bytes.get() : nullptr; }
    std::ptrdiff_t BytesPerLine() const { return m_pixels ? m_pixels->bytesPerLine : 0; }

    // Whether another TBitmap, or a view onto the pixels, holds them too.
    bool IsShared() const { return m_pixels && m_pixels.use_count() > 1; }
    // Changes whenever the pixels may have changed (each write access, new pixels);
    // equal keys mean the very same, untouched pixels. 0 for an empty picture.
    std::uint64_t Key() const { return m_pixels ? m_pixels->key : 0; }

    void Clear() { m_pixels.reset(); }

    // The pixel memory, for a view that keeps it alive as long as it needs it.
    struct Pixels
    {
        int width = 0;
        int height = 0;
        std::ptrdiff_t bytesPerLine = 0;
        std::uint64_t key = 0;
        std::unique_ptr<std::uint8_t[]> bytes;
    };
    std::shared_ptr<const Pixels> SharedPixels() const { return m_pixels; }

private:
    static std::shared_ptr<Pixels> NewPixels(int width, int height);

    std::shared_ptr<Pixels> m_pixels;
};
