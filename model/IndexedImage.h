#pragma once

#include "model/IndexBuffer.h"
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
class IndexedImage
{
public:
    IndexedImage();

    palette table;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // One index per pixel, row-major, top row first; never null, at least width x height entries.
    IndexBuffer indexes;
    std::size_t indexCount = 1;
    TBitmap bitmap;

    // Releases the index buffer and allocates one of width x height entries.
    void AllocateIndexes();

    // Replaces the table by the source's distinct colours in order of first appearance
    // (top row first, left to right) and writes each pixel's index into buffer.
    // Leaves width and height alone. Throws std::invalid_argument if buffer is too small.
    void BuildFromBitmap(TBitmap &source, std::span<std::int32_t> buffer);

    // The lowest index holding colour (all 32 bits compared), or -1.
    std::int32_t IndexOfColor(TColor colour) const;

    // Replaces entry index when it lies inside the table; otherwise does nothing.
    void SetColorAt(std::int32_t index, TColor colour);

    // Paints width x height pixels into bitmap; an index outside the table paints black.
    // The picture stays owned here and is overwritten by the next Render.
    // When only a few table entries changed since the last Render, and nothing else did
    // (indexes, size, table length, the picture's pixels, nobody else holding them),
    // only the pixels of those entries are repainted: the result is the same.
    const TBitmap &Render();

    // Where the last Render's picture differs from the picture of the Render before it:
    // the pixels it repainted when it patched, every pixel otherwise.
    const PictureChanges &LastRenderChanges() const { return m_changes; }

    std::span<std::int32_t> Indexes() { return {indexes.get(), indexCount}; }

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
        const std::int32_t *indexes = nullptr;
        std::uint64_t indexWrites = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::uint64_t pictureKey = 0;
        std::vector<TColor> colors;
    };

    bool SameFrameAsRendered() const;
    void RenderAll();
    void FindRuns(const std::vector<std::uint32_t> &entries);

    Rendered m_rendered;
    // Where the entries that changed lately lie in the picture, for the next patch.
    std::vector<EntryRuns> m_runs;
    PictureChanges m_changes;
};
