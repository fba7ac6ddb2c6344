#pragma once

#include "platform/PictureChanges.h"
#include "platform/TBitmap.h"
#include "platform/TColor.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The colour table of an indexed picture: entry i is what pixels of index i show.
struct palette
{
    std::vector<TColor> colors;
};

// The template picture as a colour table plus one table index per pixel.
// Recolouring changes table entries only; Render paints every pixel through the table.
// The index buffer always holds Width() x Height() entries (one at 0 x 0), and the
// picture is written by Render alone: what it painted last is what it can patch.
class IndexedImage
{
public:
    // An empty table, 0 x 0, one placeholder index, an empty 24-bit picture.
    IndexedImage();

    std::int32_t Width() const { return width; }
    std::int32_t Height() const { return height; }
    const palette &Table() const { return table; }
    // The picture the last Render painted; empty before the first.
    const TBitmap &Bitmap() const { return bitmap; }

    // Sizes the picture and replaces the index buffer by one of width x height entries,
    // left unset for the caller to fill. Throws Exception for a negative size.
    void AllocateIndexes(std::int32_t width, std::int32_t height);

    // One index per pixel, row-major, top row first. Taking the writable span counts as
    // changing the indexes: take a fresh one for every change, after the last Render.
    std::span<std::int32_t> Indexes();
    std::span<const std::int32_t> Indexes() const;

    // Replaces the table by the source's distinct colours in order of first appearance
    // (top row first, left to right) and writes each pixel's index into buffer.
    // Leaves the size alone. Throws std::invalid_argument if buffer is too small.
    void BuildFromBitmap(TBitmap &source, std::span<std::int32_t> buffer);

    // Replaces the whole table; pixels whose index falls outside it paint black.
    void SetColors(std::vector<TColor> colors);

    // The lowest index holding colour (all 32 bits compared), or -1.
    std::int32_t IndexOfColor(TColor colour) const;

    // Replaces entry index when it lies inside the table; otherwise does nothing.
    void SetColorAt(std::int32_t index, TColor colour);

    // Paints Width() x Height() pixels into the picture; an index outside the table
    // paints black. The picture stays owned here and is overwritten by the next Render.
    // When only a few table entries changed since the last Render, and nothing else did
    // (indexes, size, table length), only the pixels of those entries are repainted, in a
    // copy of the last picture when a caller still holds it: the result is the same.
    const TBitmap &Render();

    // Where the last Render's picture differs from the picture of the Render before it:
    // the pixels it repainted when it patched, every pixel otherwise.
    const PictureChanges &LastRenderChanges() const { return m_changes; }

private:
    // A run of pixels of one table index within a row: where its bytes start, where it
    // lies, how many pixels.
    struct PixelRun
    {
        std::size_t offset;
        std::uint32_t length;
        std::int32_t y;
        std::int32_t x;
    };
    struct EntryRuns
    {
        std::uint32_t entry;
        std::vector<PixelRun> runs;
    };

    // What the last Render painted from, to tell whether its picture can be patched.
    struct Rendered
    {
        bool valid = false;
        std::uint64_t indexWrites = 0;
        std::uint64_t pictureKey = 0;
        std::vector<TColor> colors;
    };

    void RenderAll();
    void FindRuns(const std::vector<std::uint32_t> &entries);
    const EntryRuns *RunsOf(std::uint32_t entry) const;

    palette table;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::unique_ptr<std::int32_t[]> indexes;
    TBitmap bitmap;

    // Counts every change the indexes may have had: a new buffer or a writable span.
    std::uint64_t m_indexWrites = 0;
    Rendered m_rendered;
    // Where the entries that changed lately lie in the picture, for the next patch.
    std::vector<EntryRuns> m_runs;
    PictureChanges m_changes;
};
