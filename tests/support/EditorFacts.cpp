#include "support/EditorFacts.h"

namespace EditorFacts {

std::vector<int> MarkerMap(const TBitmap &picture)
{
    // Written out here rather than taken from the editor, so that a wrong marker
    // there shows as a difference.
    constexpr std::array<TColor, 3> kMarkers{0x00BD00, 0x006A00, 0x002000};
    std::vector<int> map;
    map.reserve(static_cast<std::size_t>(picture.Width()) * static_cast<std::size_t>(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t *line = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint8_t *bgr = line + 3 * x;
            const TColor colour = RgbToColor(bgr[2], bgr[1], bgr[0]);
            int marker = -1;
            for (int k = 0; k < 3; ++k)
                if (colour == kMarkers[static_cast<std::size_t>(k)])
                    marker = k;
            map.push_back(marker);
        }
    }
    return map;
}

} // namespace EditorFacts
