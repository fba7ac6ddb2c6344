#include "model/ConsoleColor.h"

#include <array>
#include <cmath>
#include <limits>

std::int32_t RoundHalfUp(float x)
{
    if (std::isnan(x))
        return 0;
    const double value = x;
    const double f = std::floor(value);
    const double rounded = value - f >= 0.5 ? std::ceil(value) : f;
    // Casting a value outside the int range is undefined: such values saturate.
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    if (rounded <= static_cast<double>(lowest))
        return lowest;
    if (rounded >= static_cast<double>(highest))
        return highest;
    return static_cast<std::int32_t>(rounded);
}

namespace {

struct LevelTables
{
    std::array<std::uint8_t, 256> levelOfChannel{};
    std::array<std::uint8_t, 8> valueOfLevel{};
};

// The level arithmetic in single precision, as products of reciprocal constants
// rounded half up: the float rounding decides the levels of the few channels that
// fall on a boundary, so the codes match the ones users know. Evaluated once.
const LevelTables &Tables()
{
    static const LevelTables tables = [] {
        LevelTables t;
        for (int c = 0; c < 256; ++c) {
            const auto p = static_cast<float>((c * (1.0 / 255.0)) * 7.0);
            t.levelOfChannel[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(RoundHalfUp(p));
        }
        for (int k = 0; k < 8; ++k) {
            const auto q = static_cast<float>((k * 255.0) * (1.0 / 7.0));
            t.valueOfLevel[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(RoundHalfUp(q));
        }
        return t;
    }();
    return tables;
}

constexpr char kLevelDigits[] = "02468ACE";

} // namespace

int ChannelLevel(std::uint8_t channel)
{
    return Tables().levelOfChannel[channel];
}

std::uint8_t LevelValue(int level)
{
    return Tables().valueOfLevel[static_cast<std::size_t>(level & 7)];
}

TColor SnapToConsole(TColor t)
{
    const LevelTables &tables = Tables();
    return RgbToColor(tables.valueOfLevel[tables.levelOfChannel[RedOf(t)]],
                      tables.valueOfLevel[tables.levelOfChannel[GreenOf(t)]],
                      tables.valueOfLevel[tables.levelOfChannel[BlueOf(t)]]);
}

QString ColorCode(TColor t)
{
    const char code[] = {'0', kLevelDigits[ChannelLevel(BlueOf(t))], kLevelDigits[ChannelLevel(GreenOf(t))],
                         kLevelDigits[ChannelLevel(RedOf(t))]};
    return QString::fromLatin1(code, 4);
}

std::uint16_t ColorWord(TColor t)
{
    return static_cast<std::uint16_t>(512 * ChannelLevel(BlueOf(t)) + 32 * ChannelLevel(GreenOf(t))
                                      + 2 * ChannelLevel(RedOf(t)));
}
