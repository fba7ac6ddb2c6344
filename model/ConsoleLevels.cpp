/*
 * Maps console levels to the values a screen shows, using either the colour model's linear values
 * or the fixed measured table. DisplayColor goes from a colour to its levels and then to the
 * table's values. ConsoleColorOfShown goes the other way by picking the nearest level in each
 * channel.
 */
#include "model/ConsoleLevels.h"

#include "model/ConsoleColor.h"

namespace {

// These values rise strictly from 0 to 255, which the nearest-level search below relies on.
constexpr std::array<std::uint8_t, 8> kMeasured{0, 52, 87, 116, 144, 172, 206, 255};

const std::array<std::uint8_t, 8> &LinearTable()
{
    // Read from the colour model itself, so the two can never part ways.
    static const std::array<std::uint8_t, 8> table = [] {
        std::array<std::uint8_t, 8> values{};
        for (int level = 0; level < 8; ++level)
            values[static_cast<std::size_t>(level)] = LevelValue(level);
        return values;
    }();
    return table;
}

} // namespace

const std::array<std::uint8_t, 8> &LevelTable(ConsoleLevels levels)
{
    return levels == ConsoleLevels::Measured ? kMeasured : LinearTable();
}

ColorLevels LevelsOf(TColor t)
{
    return {ChannelLevel(RedOf(t)), ChannelLevel(GreenOf(t)), ChannelLevel(BlueOf(t))};
}

TColor ColorOfLevels(const ColorLevels &levels)
{
    return RgbToColor(LevelValue(levels.red), LevelValue(levels.green), LevelValue(levels.blue));
}

TColor DisplayColor(TColor t, ConsoleLevels levels)
{
    const auto &table = LevelTable(levels);
    const ColorLevels l = LevelsOf(t);
    // ChannelLevel yields 0 to 7, so each index falls within the eight-entry table.
    return RgbToColor(table[static_cast<std::size_t>(l.red)], table[static_cast<std::size_t>(l.green)],
                      table[static_cast<std::size_t>(l.blue)]);
}

TColor ConsoleColorOfShown(TColor shown, ConsoleLevels levels)
{
    // Linear goes through SnapToConsole and its table rounding rather than through the midpoint
    // search.
    if (levels == ConsoleLevels::Linear)
        return SnapToConsole(shown);
    const auto &table = LevelTable(levels);
    const auto nearest = [&table](std::uint8_t value) {
        int level = 0;
        // The table rises, so the last level at or below the halfway point wins ties upwards.
        for (int next = 1; next < 8; ++next)
            if (2 * value >= table[static_cast<std::size_t>(next - 1)] + table[static_cast<std::size_t>(next)])
                level = next;
        return level;
    };
    return ColorOfLevels({nearest(RedOf(shown)), nearest(GreenOf(shown)), nearest(BlueOf(shown))});
}

QString LevelsName(ConsoleLevels levels)
{
    return levels == ConsoleLevels::Measured ? QStringLiteral("measured") : QStringLiteral("linear");
}

std::optional<ConsoleLevels> LevelsFromName(const QString &name)
{
    // The match ignores case, so "MEASURED" is accepted; any other text, including empty text,
    // gives nullopt.
    for (ConsoleLevels levels : {ConsoleLevels::Linear, ConsoleLevels::Measured})
        if (name.compare(LevelsName(levels), Qt::CaseInsensitive) == 0)
            return levels;
    return std::nullopt;
}
