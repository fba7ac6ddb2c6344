#include "model/IndexedImage.h"

#include "platform/VectorPath.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define KVZ_WIDE_ROWS 1
#endif

IndexedImage::IndexedImage() : indexes(std::make_unique<std::int32_t[]>(1))
{
    bitmap.SetPixelFormat(pf24bit);
}

void IndexedImage::AllocateIndexes()
{
    indexes.reset();
    indexCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    indexes.reset(std::make_unique_for_overwrite<std::int32_t[]>(indexCount == 0 ? 1 : indexCount));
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

// What Render paints from: the colour table as pixel words, whose bytes, lowest first,
// are blue, green, red and 0, and where the rows go. An index that is not below
// entries (a negative one read as unsigned is not) paints black.
struct RenderJob
{
    const std::int32_t *index; // width x height, row after row
    std::uint8_t *out;         // the top row
    qsizetype stride;          // bytes from one row to the next
    int width;
    int height;
    const std::uint32_t *words;
    std::uint32_t entries;
};

// Indexes are 32-bit: entries past this one could never be shown.
constexpr std::size_t kMaxEntries = std::numeric_limits<std::int32_t>::max();
constexpr std::uint32_t kStackEntries = 256;
constexpr std::uint32_t kWideEntries = 32;

std::uint32_t PixelWord(TColor c)
{
    return std::uint32_t{BlueOf(c)} | std::uint32_t{GreenOf(c)} << 8 | std::uint32_t{RedOf(c)} << 16;
}

// Four pixels are twelve bytes: three word stores, not twelve byte stores.
void RenderPortable(const RenderJob &job)
{
    auto pixel = [&job](const std::int32_t *index) {
        const auto i = static_cast<std::uint32_t>(*index);
        return i < job.entries ? job.words[i] : 0u;
    };
    for (int y = 0; y < job.height; ++y) {
        const std::int32_t *index = job.index + static_cast<std::ptrdiff_t>(y) * job.width;
        std::uint8_t *out = job.out + y * job.stride;
        int x = 0;
        for (; x + 4 <= job.width; x += 4, index += 4, out += 12) {
            const std::uint32_t p0 = pixel(index), p1 = pixel(index + 1), p2 = pixel(index + 2), p3 = pixel(index + 3);
            qToLittleEndian<quint32>(p0 | p1 << 24, out);
            qToLittleEndian<quint32>(p1 >> 8 | p2 << 16, out + 4);
            qToLittleEndian<quint32>(p2 >> 16 | p3 << 8, out + 8);
        }
        for (; x < job.width; ++x, ++index, out += 3) {
            const std::uint32_t p = pixel(index);
            out[0] = static_cast<std::uint8_t>(p);
            out[1] = static_cast<std::uint8_t>(p >> 8);
            out[2] = static_cast<std::uint8_t>(p >> 16);
        }
    }
}

#ifdef KVZ_WIDE_ROWS
// A table of up to 32 entries sits in two registers, so one permute looks up sixteen
// pixels; masked-off lanes come out black. Two shuffles then pack their 48 bytes:
// the first three bytes of each word to the front of its 128-bit lane, and the lanes'
// 12-byte runs next to each other. (The zero-masked forms of the intrinsics, as GCC 12
// warns inside the plain ones.)
__attribute__((target("avx512f,avx512bw"))) inline __m512i PackedPixels(__m512i index, __mmask16 inside,
                                                                        __m512i low, __m512i high)
{
    const __m512i packLanes = _mm512_set4_epi32(-1, 0x0E0D0C0A, 0x09080605, 0x04020100);
    const __m512i joinLanes = _mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 15, 15, 15);
    const __m512i pixels = _mm512_maskz_permutex2var_epi32(inside, low, index, high);
    return _mm512_maskz_permutexvar_epi32(0xFFFF, joinLanes, _mm512_shuffle_epi8(pixels, packLanes));
}

// Sixteen pixels a step. A full step stores all 64 bytes of its register while at least
// 16 more bytes of the row follow, which the next step overwrites; the row's last
// steps store only their own bytes, so nothing outside the row is touched.
__attribute__((target("avx512f,avx512bw"))) void RenderWide(const RenderJob &job)
{
    const __m512i low = _mm512_loadu_si512(job.words);
    const __m512i high = _mm512_loadu_si512(job.words + 16);
    const __m512i limit = _mm512_set1_epi32(static_cast<int>(job.entries));
    for (int y = 0; y < job.height; ++y) {
        const std::int32_t *index = job.index + static_cast<std::ptrdiff_t>(y) * job.width;
        std::uint8_t *out = job.out + y * job.stride;
        int x = 0;
        for (; x + 22 <= job.width; x += 16, index += 16, out += 48) {
            const __m512i i = _mm512_loadu_si512(index);
            _mm512_storeu_si512(out, PackedPixels(i, _mm512_cmplt_epu32_mask(i, limit), low, high));
        }
        for (; x < job.width; x += 16, index += 16, out += 48) {
            const int count = std::min(16, job.width - x);
            const auto lanes = static_cast<__mmask16>((1u << count) - 1);
            const __m512i i = _mm512_maskz_loadu_epi32(lanes, index);
            const __mmask16 inside = _mm512_mask_cmplt_epu32_mask(lanes, i, limit);
            _mm512_mask_storeu_epi8(out, (std::uint64_t{1} << (3 * count)) - 1, PackedPixels(i, inside, low, high));
        }
    }
}
#else
void RenderWide(const RenderJob &job)
{
    RenderPortable(job);
}
#endif

} // namespace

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

bool IndexedImage::SameFrameAsRendered() const
{
    return m_rendered.valid && m_rendered.indexes == std::as_const(indexes).get()
           && m_rendered.indexWrites == indexes.Writes() && m_rendered.width == width && m_rendered.height == height;
}

void IndexedImage::RenderAll()
{
    const auto entries = static_cast<std::uint32_t>(std::min<std::size_t>(table.colors.size(), kMaxEntries));
    // The pixel words, on the stack for any table a template really has. The wide rows
    // load 32 of them whatever the table's size; those past its end are never shown,
    // but are set all the same, so that nothing uninitialised is read.
    std::array<std::uint32_t, kStackEntries> stackWords;
    std::fill_n(stackWords.begin(), kWideEntries, 0u);
    std::vector<std::uint32_t> heapWords;
    std::uint32_t *words = stackWords.data();
    if (entries > kStackEntries) {
        heapWords.resize(entries);
        words = heapWords.data();
    }
    for (std::uint32_t i = 0; i < entries; ++i)
        words[i] = PixelWord(table.colors[i]);

    // Rows are found once: ScanLine looks for sharing on every call.
    const RenderJob job{std::as_const(indexes).get(), bitmap.ScanLine(0), bitmap.BytesPerLine(),
                        width, height, words, entries};
    if (entries <= kWideEntries && CurrentVectorPath() == VectorPath::Avx512)
        RenderWide(job);
    else
        RenderPortable(job);
}

void IndexedImage::FindRuns(const std::vector<std::uint32_t> &entries)
{
    m_runs.clear();
    std::vector<std::int8_t> slot(table.colors.size(), -1);
    for (std::uint32_t entry : entries) {
        slot[entry] = static_cast<std::int8_t>(m_runs.size());
        m_runs.push_back({entry, {}});
    }
    const std::int32_t *index = std::as_const(indexes).get();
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

const TBitmap &IndexedImage::Render()
{
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > indexCount)
        throw std::logic_error("picture size changed without a new index buffer");
    bitmap.SetSize(width, height);
    m_changes.everyPixel = true;
    m_changes.runs.clear();
    if (width == 0 || height == 0) {
        m_rendered.valid = false;
        return bitmap;
    }

    // The last picture can be patched when only table entries changed since it was
    // painted: same indexes, same size, same table length, and the very same pixels
    // (a picture still shared with a viewer was replaced by SetSize, one written to
    // through ScanLine has another key).
    const bool sameIndexes = SameFrameAsRendered();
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

    auto runsOf = [this](std::uint32_t entry) -> const EntryRuns * {
        for (const EntryRuns &r : m_runs)
            if (r.entry == entry)
                return &r;
        return nullptr;
    };
    const bool patch = fewChanges && std::all_of(changed.begin(), changed.begin() + static_cast<std::ptrdiff_t>(changedCount),
                                                 [&](std::uint32_t e) { return runsOf(e) != nullptr; });
    if (patch) {
        std::uint8_t *bits = bitmap.ScanLine(0);
        for (std::size_t k = 0; k < changedCount; ++k) {
            const RunPattern pattern(PixelWord(table.colors[changed[k]]));
            for (const PixelRun &run : runsOf(changed[k])->runs) {
                FillRun(bits + run.offset, run.length, pattern);
                m_changes.runs.push_back({run.y, run.x, static_cast<std::int32_t>(run.length)});
            }
        }
        m_changes.everyPixel = false;
    } else {
        RenderAll();
        // The entries changing now are likely to change again: find their pixels once.
        if (fewChanges && changedCount > 0)
            FindRuns({changed.begin(), changed.begin() + static_cast<std::ptrdiff_t>(changedCount)});
    }

    m_rendered.valid = true;
    m_rendered.indexes = std::as_const(indexes).get();
    m_rendered.indexWrites = indexes.Writes();
    m_rendered.width = width;
    m_rendered.height = height;
    m_rendered.pictureKey = bitmap.Key();
    m_rendered.colors = table.colors;
    return bitmap;
}
