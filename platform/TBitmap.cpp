#include "platform/TBitmap.h"

#include <atomic>
#include <cstring>
#include <new>

namespace {

// Keys are never reused, so a key seen once names those pixels in that state only.
std::uint64_t NextKey()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

std::shared_ptr<TBitmap::Pixels> TBitmap::NewPixels(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto pixels = std::make_shared<Pixels>();
    pixels->width = width;
    pixels->height = height;
    pixels->bytesPerLine = (3 * static_cast<std::ptrdiff_t>(width) + 3) / 4 * 4;
    pixels->key = NextKey();
    // Left unset, as every caller fills every row: untouched pages cost nothing.
    pixels->bytes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(pixels->bytesPerLine)
                                                                   * static_cast<std::size_t>(height));
    return pixels;
}

void TBitmap::SetSize(int width, int height)
{
    if (m_pixels && width == m_pixels->width && height == m_pixels->height && !IsShared())
        return;
    // Pixels still shared with a viewer are not copied first: the new rows are written in full anyway.
    m_pixels = NewPixels(width, height);
}

std::uint8_t *TBitmap::WritableScanLine(int y)
{
    if (!m_pixels)
        return nullptr;
    if (IsShared()) {
        std::shared_ptr<Pixels> own = NewPixels(m_pixels->width, m_pixels->height);
        std::memcpy(own->bytes.get(), m_pixels->bytes.get(),
                    static_cast<std::size_t>(own->bytesPerLine) * static_cast<std::size_t>(own->height));
        m_pixels = std::move(own);
    }
    m_pixels->key = NextKey();
    return m_pixels->bytes.get() + y * m_pixels->bytesPerLine;
}

const std::uint8_t *TBitmap::ScanLine(int y) const
{
    return m_pixels ? m_pixels->bytes.get() + y * m_pixels->bytesPerLine : nullptr;
}
