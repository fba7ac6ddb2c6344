#pragma once

#include <cstdint>
#include <vector>

// Which pixels of a picture differ from the picture before it, so that whoever shows the
// pictures can redraw only those.
struct PictureChanges
{
    // A piece of one row, `length` pixels from pixel x of row y, all of one colour:
    // `pixel` holds red, green and blue as a 32-bit pixel does (blue in the low byte).
    // Whoever shows the picture can fill the run without reading it back.
    struct Run
    {
        std::int32_t y;
        std::int32_t x;
        std::int32_t length;
        std::uint32_t pixel;
    };

    // Any pixel may differ (the picture is new, resized or repainted throughout); runs is empty.
    bool everyPixel = true;
    // Otherwise only the pixels of these runs differ; none at all when it is empty.
    std::vector<Run> runs;
};
