#include "model/IndexedImage.h"

#include "model/PaintIndexedRows.h"
#include "platform/Exception.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <utility>

IndexedImage::IndexedImage() : indexes(std::make_unique<std::int32_t[]>(1))
{
    bitmap.SetPixelFormat(pf24bit);
}

void IndexedImage::AllocateIndexes(std::int32_t newWidth, std::int32_t newHeight)
{
    if (newWidth < 0 || newHeight < 0)
        throw Exception(QStringLiteral("A picture cannot be %1 x %2 pixels").arg(newWidth).arg(newHeight));
    const std::size_t count = static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight);
    // Made before the old buffer goes, so that a failed allocation leaves the picture as it was.
    indexes = std::make_unique_for_overwrite<std::int32_t[]>(std::max<std::size_t>(count, 1));
    width = newWidth;
    height = newHeight;
    ++m_indexWrites;
}

std::span<std::int32_t> IndexedImage::Indexes()
{
    ++m_indexWrites;
    return {indexes.get(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height)};
}

std::span<const std::int32_t> IndexedImage::Indexes() const
{
    return {indexes.get(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height)};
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
        throw Exception(QStringLiteral("The index buffer is smaller than the picture"));

    std::map<TColor, std::int32_t> seen;
    auto indexOf = [&seen](TColor c) {
        return seen.try_emplace(c, static_cast<std::int32_t>(seen.size())).first->second;
    };
    // One pass: a colour gets its index the first time it is seen, so the table lists
    // colours in order of first appearance and every pixel is indexed in the same sweep.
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

void IndexedImage::SetColors(std::vector<TColor> colors)
{
    table.colors = std::move(colors);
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

namespace {

// A changed entry is repainted by its runs only while few entries change between
// renders, as a refresh does; more changes at once paint the whole picture.
constexpr std::size_t kPatchedEntries = 8;

// One colour's bytes, blue, green, red, repeated: 48 bytes are sixteen whole pixels,
// and 16 more let a 16-byte copy start at any byte of the 48.
struct RunPattern
{
    explicit RunPattern(std::uint32_t word)
    {
        for (std::size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = static_cast<std::uint8_t>(word >> (8 * (k % 3)));
    }
    std::array<std::uint8_t, 64> bytes;
};

// Runs are mostly short and stores are the cost: sixteen bytes a store, and where the run's
// bytes do not divide into whole stores, a last store that overlaps the one before it.
void FillRun(std::uint8_t *out, std::uint32_t length, const RunPattern &pattern)
{
    const std::size_t bytes = 3 * std::size_t{length};
    const std::uint8_t *from = pattern.bytes.data();
    auto copy = [&](std::size_t at, std::size_t count) { std::memcpy(out + at, from + at % 48, count); };
    if (bytes >= 16) {
        for (std::size_t at = 0; at + 16 <= bytes; at += 16)
            std::memcpy(out + at, from + at % 48, 16);
        copy(bytes - 16, 16);
    } else if (bytes >= 8) {
        copy(0, 8);
        copy(bytes - 8, 8);
    } else if (bytes >= 4) {
        copy(0, 4);
        copy(bytes - 4, 4);
    } else {
        copy(0, 3);
    }
}

} // namespace

void IndexedImage::RenderAll()
{
    std::vector<std::uint32_t> words(table.colors.size());
    std::transform(table.colors.begin(), table.colors.end(), words.begin(), PixelWord);
    PaintIndexedRows(words, indexes.get(), width, height, bitmap.WritableScanLine(0), bitmap.BytesPerLine());
}

void IndexedImage::FindRuns(const std::vector<std::uint32_t> &entries)
{
    m_runs.clear();
    std::vector<std::int8_t> slot(table.colors.size(), -1);
    for (std::uint32_t entry : entries) {
        slot[entry] = static_cast<std::int8_t>(m_runs.size());
        m_runs.push_back({entry, {}});
    }
    const std::int32_t *index = indexes.get();
    const auto stride = static_cast<std::size_t>(bitmap.BytesPerLine());
    for (int y = 0; y < height; ++y) {
        std::vector<PixelRun> *open = nullptr;
        std::int32_t openIndex = -1;
        for (int x = 0; x < width; ++x, ++index) {
            const auto i = static_cast<std::uint32_t>(*index);
            if (open && *index == openIndex) {
                ++open->back().length;
                continue;
            }
            open = nullptr;
            if (i < slot.size() && slot[i] >= 0) {
                open = &m_runs[static_cast<std::size_t>(slot[i])].runs;
                openIndex = *index;
                open->push_back({static_cast<std::size_t>(y) * stride + 3 * static_cast<std::size_t>(x), 1, y, x});
            }
        }
    }
}

const IndexedImage::EntryRuns *IndexedImage::RunsOf(std::uint32_t entry) const
{
    for (const EntryRuns &r : m_runs)
        if (r.entry == entry)
            return &r;
    return nullptr;
}

const TBitmap &IndexedImage::Render()
{
    m_changes.everyPixel = true;
    m_changes.runs.clear();
    if (width == 0 || height == 0) {
        bitmap.SetSize(width, height);
        m_rendered.valid = false;
        return bitmap;
    }

    // The last picture can be patched when only table entries changed since it was
    // painted: same indexes (and so the same size), same table length, and the very
    // pixels painted then.
    const bool sameIndexes = m_rendered.valid && m_rendered.indexWrites == m_indexWrites;
    if (!sameIndexes)
        m_runs.clear();
    bool fewChanges = sameIndexes && m_rendered.pictureKey == bitmap.Key()
        && m_rendered.colors.size() == table.colors.size();
    std::array<std::uint32_t, kPatchedEntries> changed{};
    std::size_t changedCount = 0;
    for (std::size_t i = 0; fewChanges && i < table.colors.size(); ++i) {
        if (table.colors[i] == m_rendered.colors[i])
            continue;
        if (changedCount == kPatchedEntries)
            fewChanges = false;
        else
            changed[changedCount++] = static_cast<std::uint32_t>(i);
    }
    const auto changedEntries = std::span(changed).first(changedCount);
    auto runsKnown = [this](std::uint32_t entry) { return RunsOf(entry) != nullptr; };

    if (fewChanges && std::all_of(changedEntries.begin(), changedEntries.end(), runsKnown)) {
        // A picture a caller still holds is copied first: a copy and the runs cost less
        // than painting every pixel. With nothing changed it stays as it is.
        std::uint8_t *bits = changedEntries.empty() ? nullptr : bitmap.WritableScanLine(0);
        for (std::uint32_t entry : changedEntries) {
            const std::uint32_t word = PixelWord(table.colors[entry]);
            const RunPattern pattern(word);
            for (const PixelRun &run : RunsOf(entry)->runs) {
                FillRun(bits + run.offset, run.length, pattern);
                m_changes.runs.push_back({run.y, run.x, static_cast<std::int32_t>(run.length), word});
            }
        }
        m_changes.everyPixel = false;
    } else {
        // New pixels when a caller still holds the last ones: they are all written anyway.
        bitmap.SetSize(width, height);
        RenderAll();
        // The entries changing now are likely to change again: find their pixels once.
        if (fewChanges && changedCount > 0)
            FindRuns({changedEntries.begin(), changedEntries.end()});
    }

    m_rendered.valid = true;
    m_rendered.indexWrites = m_indexWrites;
    m_rendered.pictureKey = bitmap.Key();
    m_rendered.colors = table.colors;
    return bitmap;
}
