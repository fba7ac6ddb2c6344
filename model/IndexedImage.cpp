#include "model/IndexedImage.h"

#include <array>
#include <cstring>
#include <map>
#include <stdexcept>

IndexedImage::IndexedImage() : indexes(std::make_unique<std::int32_t[]>(1))
{
    bitmap.SetPixelFormat(pf24bit);
}

void IndexedImage::AllocateIndexes()
{
    indexes.reset();
    indexCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    indexes = std::make_unique_for_overwrite<std::int32_t[]>(indexCount == 0 ? 1 : indexCount);
}

namespace {
TColor PixelColor(const std::uint8_t *pixel)
{
    return RgbToColor(pixel[2], pixel[1], pixel[0]);
}
} // namespace

void IndexedImage::BuildFromBitmap(TBitmap &source, std::span<std::int32_t> buffer)
{
    source.SetPixelFormat(pf24bit);
    const int w = source.Width();
    const int h = source.Height();
    if (buffer.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        throw std::invalid_argument("index buffer smaller than the picture");

    std::map<TColor, std::int32_t> seen;
    auto indexOf = [&seen](TColor c) {
        return seen.try_emplace(c, static_cast<std::int32_t>(seen.size())).first->second;
    };
    // Both passes of the classic two-pass build fold into one: an index is fixed at first sight.
    std::size_t at = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t *row = source.ScanLine(y);
        TColor last = 0;
        std::int32_t lastIndex = -1;
        for (int x = 0; x < w; ++x, ++at) {
            const TColor c = PixelColor(row + 3 * x);
            if (lastIndex < 0 || c != last) {
                last = c;
                lastIndex = indexOf(c);
            }
            buffer[at] = lastIndex;
        }
    }

    table.colors.assign(seen.size(), 0);
    for (const auto &[colour, index] : seen)
        table.colors[static_cast<std::size_t>(index)] = colour;
}

std::int32_t IndexedImage::IndexOfColor(TColor colour) const
{
    for (std::size_t i = 0; i < table.colors.size(); ++i) {
        if (table.colors[i] == colour)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

void IndexedImage::SetColorAt(std::int32_t index, TColor colour)
{
    if (index >= 0 && static_cast<std::size_t>(index) < table.colors.size())
        table.colors[static_cast<std::size_t>(index)] = colour;
}

const TBitmap &IndexedImage::Render()
{
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > indexCount)
        throw std::logic_error("picture size changed without a new index buffer");
    bitmap.SetSize(width, height);

    // The table as ready-made pixel bytes, so the loop below is one lookup and one copy per pixel.
    const std::size_t entries = table.colors.size();
    std::vector<std::array<std::uint8_t, 3>> bgr(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const TColor c = table.colors[i];
        bgr[i] = {BlueOf(c), GreenOf(c), RedOf(c)};
    }
    static constexpr std::array<std::uint8_t, 3> black{0, 0, 0};

    const std::int32_t *index = indexes.get();
    for (int y = 0; y < height; ++y) {
        std::uint8_t *out = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x, ++index, out += 3) {
            const std::int32_t i = *index;
            const auto &pixel = (i >= 0 && static_cast<std::size_t>(i) < entries) ? bgr[static_cast<std::size_t>(i)] : black;
            std::memcpy(out, pixel.data(), 3);
        }
    }
    return bitmap;
}
