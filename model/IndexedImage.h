#pragma once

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
    std::unique_ptr<std::int32_t[]> indexes;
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
    const TBitmap &Render();

    std::span<std::int32_t> Indexes() { return {indexes.get(), indexCount}; }
};
