/*
 * Tests the console colour arithmetic: rounding half up with saturation, snapping each 8-bit
 * channel to one of eight levels, and the four-digit code and word built from those levels.
 * Expected values come from the level bounds and level values written out in this file, not from
 * the code under test. The last test walks all 2^24 colours, checking that snapping twice changes
 * nothing, keeps the code and yields exactly 512 colours.
 */
#include "model/ConsoleColor.h"

#include <QTest>

#include <array>
#include <limits>
#include <vector>

namespace {
// The level of each 8-bit input, taken from the upper bounds of the published level table,
// independently of the arithmetic under test.
int ExpectedLevel(int channel)
{
    // Inclusive top channel value of each level; the first bound not below the channel gives its
    // level. For example, 55 passes 18 and 54 and stops at 91, so it is level 2. Since 255 is the
    // last bound, any input from 0 to 255 stops by index 7.
    static constexpr std::array<int, 8> upperBound{18, 54, 91, 127, 163, 200, 236, 255};
    int level = 0;
    while (channel > upperBound[static_cast<std::size_t>(level)])
        ++level;
    return level;
}
// The channel value each level snaps to, indexed by level 0 to 7.
constexpr std::array<int, 8> kLevelValues{0, 36, 73, 109, 146, 182, 219, 255};
} // namespace

class TestConsoleColor : public QObject
{
    Q_OBJECT
private slots:
    void roundHalfUp_data();
    void roundHalfUp();
    void channelEdges_data();
    void channelEdges();
    void knownColours_data();
    void knownColours();
    void levelTableMatchesEveryChannel();
    void topByteIsIgnored();
    void everyColourSnapsConsistently();
};

void TestConsoleColor::roundHalfUp_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<int>("expected");
    QTest::newRow("0.4") << 0.4f << 0;
    QTest::newRow("0.5") << 0.5f << 1;
    QTest::newRow("2.5") << 2.5f << 3;
    QTest::newRow("7.0") << 7.0f << 7;
    // -2.5 gives -2, so halves round toward +infinity, not away from zero.
    QTest::newRow("-2.5") << -2.5f << -2;
    QTest::newRow("-2.6") << -2.6f << -3;
    QTest::newRow("just below half") << 2.4999998f << 2;
    // Out of the int range: saturated rather than undefined.
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    QTest::newRow("2^31, one past the top") << 2147483648.0f << highest;
    QTest::newRow("largest float") << std::numeric_limits<float>::max() << highest;
    QTest::newRow("+infinity") << inf << highest;
    QTest::newRow("-2^31, the bottom itself") << -2147483648.0f << lowest;
    QTest::newRow("below the bottom") << -2147483904.0f << lowest;
    QTest::newRow("-infinity") << -inf << lowest;
    // 2147483520 is exactly representable as a float and lies inside the int range, so it must
    // come through unchanged rather than saturate.
    QTest::newRow("largest float below 2^31") << 2147483520.0f << 2147483520;
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 0;
}

void TestConsoleColor::roundHalfUp()
{
    QFETCH(float, x);
    QFETCH(int, expected);
    QCOMPARE(RoundHalfUp(x), expected);
}

void TestConsoleColor::channelEdges_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("snapped");
    // Each row holds the last value of a level, its snapped value, then the first value of the
    // next level and its snapped value. Both sides of every boundary are therefore tested.
    const std::array<std::array<int, 4>, 7> edges{{
        {18, 0, 19, 36},
        {54, 36, 55, 73},
        {91, 73, 92, 109},
        {127, 109, 128, 146},
        {163, 146, 164, 182},
        {200, 182, 201, 219},
        {236, 219, 237, 255},
    }};
    for (const auto &e : edges) {
        QTest::addRow("%d", e[0]) << e[0] << e[1];
        QTest::addRow("%d", e[2]) << e[2] << e[3];
    }
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("255") << 255 << 255;
}

void TestConsoleColor::channelEdges()
{
    QFETCH(int, channel);
    QFETCH(int, snapped);
    const auto c = static_cast<std::uint8_t>(channel);
    const auto s = static_cast<std::uint8_t>(snapped);
    // Each channel snaps alone, whichever of the three it is.
    QCOMPARE(SnapToConsole(RgbToColor(c, 0, 0)), RgbToColor(s, 0, 0));
    QCOMPARE(SnapToConsole(RgbToColor(0, c, 0)), RgbToColor(0, s, 0));
    QCOMPARE(SnapToConsole(RgbToColor(0, 0, c)), RgbToColor(0, 0, s));
}

void TestConsoleColor::knownColours_data()
{
    QTest::addColumn<TColor>("colour");
    QTest::addColumn<TColor>("snapped");
    QTest::addColumn<QString>("code");
    QTest::newRow("black") << TColor{0x000000} << TColor{0x000000} << "0000";
    QTest::newRow("white") << TColor{0xFFFFFF} << TColor{0xFFFFFF} << "0EEE";
    QTest::newRow("start colour 1") << TColor{0x4924DB} << TColor{0x4924DB} << "042C";
    // 0xBD lies above the bound 163, which the level-5 value 182 (0xB6) belongs to, so snapping
    // changes this colour.
    QTest::newRow("start colour 2") << TColor{0x0000BD} << TColor{0x0000B6} << "000A";
    QTest::newRow("start colour 3") << TColor{0x00008F} << TColor{0x000092} << "0008";
    QTest::newRow("blue digit first") << TColor{0xDB926D} << TColor{0xDB926D} << "0C86";
    // The expected snapped colour has a zero top byte, so snapping clears it rather than passing
    // it through.
    QTest::newRow("top byte set") << TColor{0xFF4924DB} << TColor{0x004924DB} << "042C";
    QTest::newRow("top byte only") << TColor{0x7F000000} << TColor{0x000000} << "0000";
}

void TestConsoleColor::knownColours()
{
    QFETCH(TColor, colour);
    QFETCH(TColor, snapped);
    QFETCH(QString, code);
    QCOMPARE(SnapToConsole(colour), snapped);
    QCOMPARE(ColorCode(colour), code);
    QCOMPARE(ColorWord(colour), code.toUShort(nullptr, 16));
}

void TestConsoleColor::levelTableMatchesEveryChannel()
{
    for (int c = 0; c < 256; ++c) {
        const int level = ExpectedLevel(c);
        QCOMPARE(ChannelLevel(static_cast<std::uint8_t>(c)), level);
    }
    for (int level = 0; level < 8; ++level)
        QCOMPARE(int(LevelValue(level)), kLevelValues[static_cast<std::size_t>(level)]);
}

void TestConsoleColor::topByteIsIgnored()
{
    for (TColor top : {0x01000000u, 0x80000000u, 0xFF000000u}) {
        for (TColor low : {0x000000u, 0x0000BDu, 0x123456u, 0xFFFFFFu}) {
            QCOMPARE(SnapToConsole(top | low), SnapToConsole(low));
            QCOMPARE(ColorCode(top | low), ColorCode(low));
        }
    }
}

void TestConsoleColor::everyColourSnapsConsistently()
{
    // One flag per 24-bit colour marks the snapped results already counted. Eight levels on each
    // of three channels give 8^3 = 512 distinct colours.
    std::vector<bool> results(1u << 24);
    std::size_t distinct = 0;
    for (TColor t = 0; t < (1u << 24); ++t) {
        const TColor snapped = SnapToConsole(t);
        // The failure message is built only on failure, never on each of the 16-million passes.
        if (SnapToConsole(snapped) != snapped)
            QFAIL(qPrintable(QStringLiteral("snapping %1 twice changes it").arg(t, 6, 16, QLatin1Char('0'))));
        const QString code = ColorCode(t);
        if (ColorCode(snapped) != code)
            QFAIL(
                qPrintable(QStringLiteral("%1 and its snapped colour differ in code").arg(t, 6, 16, QLatin1Char('0'))));
        // The word packs twice each level into one hex digit. For example, blue 6, green 4 and red
        // 3 give 3072 + 128 + 6 = 0xC86, code "0C86".
        const int expectedWord = 512 * ExpectedLevel(BlueOf(t)) + 32 * ExpectedLevel(GreenOf(t))
            + 2 * ExpectedLevel(RedOf(t));
        if (code.toInt(nullptr, 16) != expectedWord || ColorWord(t) != expectedWord)
            QFAIL(qPrintable(QStringLiteral("%1 has code %2").arg(t, 6, 16, QLatin1Char('0')).arg(code)));
        if (!results[snapped]) {
            results[snapped] = true;
            ++distinct;
        }
    }
    QCOMPARE(distinct, std::size_t{512});
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestConsoleColor)
#include "tst_console_color.moc"
