/*
 * Checks the console's colour levels against tables written out in the test itself. A console
 * colour has eight levels per channel, and it can be drawn through the linear table or the
 * measured table. The same 512 colours are laid out on a picking grid, read back from shown
 * values, and parsed from typed colour codes, #RRGGBB text and 0x numbers. Palette text holds
 * three colours, and its refusals name each word that is not a colour. Shown builds the expected
 * colours on its own, so a mistake in the level tables of the code under test cannot hide itself.
 */
#include "model/ColorText.h"
#include "model/ConsoleColor.h"
#include "model/ConsoleGrid.h"
#include "model/ConsoleLevels.h"
#include "model/PaletteText.h"

#include <QTest>

#include <set>

// Lets QTest data columns and QFETCH carry ConsoleLevels values, which levelNames_data and
// levelNames need.
Q_DECLARE_METATYPE(ConsoleLevels)

namespace {
// Written out here, not taken from the code under test.
constexpr std::array<int, 8> kLinear{0, 36, 73, 109, 146, 182, 219, 255};
// Both ends match the linear table (0 and 255); only the six inner levels differ.
constexpr std::array<int, 8> kMeasured{0, 52, 87, 116, 144, 172, 206, 255};

// A console colour as the given table of levels shows it.
TColor Shown(const std::array<int, 8> &table, int red, int green, int blue)
{
    // The level indexes the table directly, so red, green and blue must each be 0 to 7.
    auto at = [&table](int level) { return static_cast<std::uint8_t>(table[static_cast<std::size_t>(level)]); };
    return RgbToColor(at(red), at(green), at(blue));
}

// Formats levels as text such as "r6 g1 b2" so that a failing grid check can name the cell it was
// looking at.
QString Levels(const ColorLevels &l)
{
    return QStringLiteral("r%1 g%2 b%3").arg(l.red).arg(l.green).arg(l.blue);
}
} // namespace

// The two ways of showing console levels, the picking grid, and colours typed as text.
class TestConsoleLevels : public QObject
{
    Q_OBJECT
private slots:
    void levelTables();
    void displayColours_data();
    void displayColours();
    void everyConsoleColourMapsChannelByChannel();
    void shownColoursReadBackToTheNearestLevel();
    void levelNames_data();
    void levelNames();

    void gridCells_data();
    void gridCells();
    void gridHoldsEveryColourOnceWithNeighboursOneLevelApart();
    void gridSteps_data();
    void gridSteps();

    void typedColours_data();
    void typedColours();
    void refusedTexts_data();
    void refusedTexts();
    void paletteTexts_data();
    void paletteTexts();
    void refusedPaletteTexts_data();
    void refusedPaletteTexts();
};

// Compares both tables of the code under test, entry by entry, with the ones written out above.
void TestConsoleLevels::levelTables()
{
    for (std::size_t level = 0; level < 8; ++level) {
        QCOMPARE(int(LevelTable(ConsoleLevels::Linear)[level]), kLinear[level]);
        QCOMPARE(int(LevelTable(ConsoleLevels::Measured)[level]), kMeasured[level]);
        // The linear levels are the colour model's own values.
        QCOMPARE(int(LevelValue(static_cast<int>(level))), kLinear[level]);
    }
}

void TestConsoleLevels::displayColours_data()
{
    QTest::addColumn<TColor>("colour"); // 0x00BBGGRR
    QTest::addColumn<TColor>("linear");
    // 042C drawn with measured levels: red level 6 is 206 (0xCE), green 1 is 52 (0x34) and blue 2
    // is 87 (0x57), packed as 0x5734CE; linearly the same levels give 219, 36 and 73, that is
    // 0x4924DB.
    QTest::addColumn<TColor>("measured");
    // 042C: red level 6, green 1, blue 2.
    QTest::newRow("042C") << TColor{0x4924DB} << TColor{0x4924DB} << TColor{0x5734CE};
    // 0C86: red 3, green 4, blue 6.
    QTest::newRow("0C86") << TColor{0xDB926D} << TColor{0xDB926D} << TColor{0xCE9074};
    // The red digit A is level 5, which is 182 (0xB6) linearly and 172 (0xAC) measured.
    QTest::newRow("000A") << TColor{0x0000B6} << TColor{0x0000B6} << TColor{0x0000AC};
    // The ends of the range are the same in both.
    QTest::newRow("0000 black") << TColor{0x000000} << TColor{0x000000} << TColor{0x000000};
    QTest::newRow("0EEE white") << TColor{0xFFFFFF} << TColor{0xFFFFFF} << TColor{0xFFFFFF};
    // A colour off the console's grid is shown as its console colour.
    QTest::newRow("0x0000BD, snapped to 000A") << TColor{0x0000BD} << TColor{0x0000B6} << TColor{0x0000AC};
    // The input is first snapped to a console colour: in the 0x0000BD row, red 189 lies nearer 182
    // (level 5) than 219, so it is drawn like 000A. Here the byte above blue is dropped before any
    // of that.
    QTest::newRow("top byte ignored") << TColor{0xFF4924DB} << TColor{0x4924DB} << TColor{0x5734CE};
}

void TestConsoleLevels::displayColours()
{
    QFETCH(TColor, colour);
    QFETCH(TColor, linear);
    QFETCH(TColor, measured);
    // Each row checks both kinds of levels, so a row fails if either table is wrong.
    QCOMPARE(DisplayColor(colour, ConsoleLevels::Linear), linear);
    QCOMPARE(DisplayColor(colour, ConsoleLevels::Measured), measured);
}

void TestConsoleLevels::everyConsoleColourMapsChannelByChannel()
{
    // Runs through all 8*8*8 = 512 level triples, every colour the console has.
    for (int red = 0; red < 8; ++red)
        for (int green = 0; green < 8; ++green)
            for (int blue = 0; blue < 8; ++blue) {
                const TColor colour = ColorOfLevels({red, green, blue});
                QCOMPARE(LevelsOf(colour), (ColorLevels{red, green, blue}));
                // ColorOfLevels must agree with the test's own linear table, not only with
                // LevelsOf.
                QCOMPARE(colour, Shown(kLinear, red, green, blue));
                // Drawn linearly, a console colour is exactly itself.
                QCOMPARE(DisplayColor(colour, ConsoleLevels::Linear), colour);
                // Measured drawing replaces each channel on its own; no channel's value depends on
                // the other two.
                QCOMPARE(DisplayColor(colour, ConsoleLevels::Measured), Shown(kMeasured, red, green, blue));
            }
}

// Reading back must invert both kinds of drawing, and off-level values must snap to the nearest
// level.
void TestConsoleLevels::shownColoursReadBackToTheNearestLevel()
{
    // Every console colour, as either levels show it, reads back as itself.
    for (int red = 0; red < 8; ++red)
        for (int green = 0; green < 8; ++green)
            for (int blue = 0; blue < 8; ++blue)
                for (const auto &[levels, table] :
                     {std::pair{ConsoleLevels::Linear, kLinear}, std::pair{ConsoleLevels::Measured, kMeasured}})
                    QCOMPARE(ConsoleColorOfShown(Shown(table, red, green, blue), levels),
                             ColorOfLevels({red, green, blue}));
    // Any other value goes to the level whose shown value is nearest, halfway upwards;
    // drawn linearly, that is the console's own snapping.
    for (int value = 0; value < 256; ++value) {
        // Byte value fed into the channels; red and blue carry it through the measured levels and
        // green carries it through the linear levels.
        const auto v = static_cast<std::uint8_t>(value);
        // Nearest level worked out independently of the code under test: a value at or past the
        // midpoint of two neighbouring levels takes the upper one.
        int nearest = 0;
        // With value 130 and levels 3 (116) and 4 (144), 2*130 = 260 >= 116 + 144, so the value
        // goes to level 4.
        for (int level = 1; level < 8; ++level)
            if (2 * value
                >= kMeasured[static_cast<std::size_t>(level - 1)] + kMeasured[static_cast<std::size_t>(level)])
                nearest = level;
        // Red and blue receive the same value, so both must come back at the same level while
        // green stays 0.
        QCOMPARE(LevelsOf(ConsoleColorOfShown(RgbToColor(v, 0, v), ConsoleLevels::Measured)),
                 (ColorLevels{nearest, 0, nearest}));
        // With linear levels, reading back a shown value is the same as snapping it to the
        // console.
        QCOMPARE(ConsoleColorOfShown(RgbToColor(0, v, 0), ConsoleLevels::Linear), SnapToConsole(RgbToColor(0, v, 0)));
    }
    // Midpoint case: 129 gives 258 < 260 and stays at level 3, while 130 (ties go up) and 131 go
    // to level 4.
    QCOMPARE(LevelsOf(ConsoleColorOfShown(RgbToColor(129, 130, 131), ConsoleLevels::Measured)), (ColorLevels{3, 4, 4}));
}

// The levels column matters only for known names; the unknown rows carry Linear just to fill it.
void TestConsoleLevels::levelNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::addColumn<ConsoleLevels>("levels");
    QTest::newRow("linear") << "linear" << true << ConsoleLevels::Linear;
    QTest::newRow("measured") << "measured" << true << ConsoleLevels::Measured;
    QTest::newRow("any case") << "Measured" << true << ConsoleLevels::Measured;
    QTest::newRow("unknown") << "gamma" << false << ConsoleLevels::Linear;
    QTest::newRow("empty") << "" << false << ConsoleLevels::Linear;
}

// A known name must round-trip: it is found whatever its case, and LevelsName gives it back in
// lower case.
void TestConsoleLevels::levelNames()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    QFETCH(ConsoleLevels, levels);
    // An unknown or empty name yields no value; the test sees no fallback level.
    const std::optional<ConsoleLevels> found = LevelsFromName(name);
    QCOMPARE(found.has_value(), known);
    if (known) {
        QCOMPARE(*found, levels);
        QCOMPARE(LevelsName(levels), name.toLower());
    }
}

// By these rows, red counts across and green counts down within an 8 by 8 block. Blue picks the
// block: column block blue % 4, row block blue / 4, giving 32 columns by 16 rows.
void TestConsoleLevels::gridCells_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::newRow("black, top left") << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("red across") << 5 << 0 << 0 << 5 << 0;
    QTest::newRow("green down") << 0 << 6 << 0 << 0 << 6;
    QTest::newRow("blue 1, second block") << 0 << 0 << 1 << 8 << 0;
    QTest::newRow("blue 3, last block of the top row") << 7 << 7 << 3 << 31 << 7;
    QTest::newRow("blue 4, first block below") << 0 << 0 << 4 << 0 << 8;
    // Blue 2 is the third block across, so column 2*8 + 6 = 22; green 1 puts it on row 1.
    QTest::newRow("042C") << 6 << 1 << 2 << 22 << 1;
    // Blue 7 is block 3 across and block 1 down, so column 24 + 7 = 31 and row 8 + 7 = 15.
    QTest::newRow("white, bottom right") << 7 << 7 << 7 << 31 << 15;
}

void TestConsoleLevels::gridCells()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(int, column);
    QFETCH(int, row);
    const ColorLevels levels{red, green, blue};
    // Checks both directions, so CellOf and LevelsAt must be exact inverses on these cells.
    QCOMPARE(ConsoleGrid::CellOf(levels), (ConsoleGrid::Cell{column, row}));
    QCOMPARE(ConsoleGrid::LevelsAt({column, row}), levels);
}

// Proves the grid is a one-to-one layout: 512 colours, each inside the bounds, and no cell holding
// two colours.
void TestConsoleLevels::gridHoldsEveryColourOnceWithNeighboursOneLevelApart()
{
    // A set, so two colours landing on one cell would leave fewer than 512 entries.
    std::set<std::pair<int, int>> cells;
    for (int red = 0; red < 8; ++red)
        for (int green = 0; green < 8; ++green)
            for (int blue = 0; blue < 8; ++blue) {
                const ConsoleGrid::Cell cell = ConsoleGrid::CellOf({red, green, blue});
                QVERIFY(cell.column >= 0 && cell.column < ConsoleGrid::kColumns);
                QVERIFY(cell.row >= 0 && cell.row < ConsoleGrid::kRows);
                cells.insert({cell.column, cell.row});
            }
    // Ties the grid's declared size to exactly the number of colours, with no spare cells.
    QCOMPARE(cells.size(), std::size_t(ConsoleGrid::kColumns * ConsoleGrid::kRows));
    QCOMPARE(cells.size(), std::size_t(512));

    // Inside a block, the cell to the right and the one below differ in one channel by one level.
    for (int row = 0; row < ConsoleGrid::kRows; ++row)
        for (int column = 0; column < ConsoleGrid::kColumns; ++column) {
            const ColorLevels here = ConsoleGrid::LevelsAt({column, row});
            // Steps to the next column only inside a block; at a block's right edge the blue level
            // changes instead.
            if ((column + 1) % ConsoleGrid::kBlockSize != 0) {
                const ColorLevels right = ConsoleGrid::LevelsAt({column + 1, row});
                QVERIFY2(right == (ColorLevels{here.red + 1, here.green, here.blue}), qPrintable(Levels(here)));
            }
            if ((row + 1) % ConsoleGrid::kBlockSize != 0) {
                const ColorLevels below = ConsoleGrid::LevelsAt({column, row + 1});
                QVERIFY2(below == (ColorLevels{here.red, here.green + 1, here.blue}), qPrintable(Levels(here)));
            }
        }
}

// Step moves by dx, dy and crosses block borders freely, but it stays on the cell it has when the
// move would leave the grid.
void TestConsoleLevels::gridSteps_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("toColumn");
    QTest::addColumn<int>("toRow");
    QTest::newRow("right inside a block") << 3 << 3 << 1 << 0 << 4 << 3;
    QTest::newRow("right into the next block") << 7 << 2 << 1 << 0 << 8 << 2;
    QTest::newRow("down into the block below") << 5 << 7 << 0 << 1 << 5 << 8;
    // A move off the grid keeps the cell as it was; it neither wraps nor clamps to a different
    // cell.
    QTest::newRow("left at the left edge") << 0 << 4 << -1 << 0 << 0 << 4;
    QTest::newRow("up at the top edge") << 9 << 0 << 0 << -1 << 9 << 0;
    QTest::newRow("right at the right edge") << 31 << 15 << 1 << 0 << 31 << 15;
    QTest::newRow("down at the bottom edge") << 31 << 15 << 0 << 1 << 31 << 15;
}

// Runs one row of gridSteps_data through Step and compares the cell it reaches.
void TestConsoleLevels::gridSteps()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(int, toColumn);
    QFETCH(int, toRow);
    QCOMPARE(ConsoleGrid::Step({column, row}, dx, dy), (ConsoleGrid::Cell{toColumn, toRow}));
}

// The picker accepts only codes and web colours; the command line also accepts 0x numbers.
void TestConsoleLevels::typedColours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("codesAndWebOnly"); // the picker's forms, else all three
    QTest::addColumn<TColor>("expected");
    QTest::newRow("code") << "042C" << true << TColor{0x4924DB};
    QTest::newRow("code lower case") << "0c86" << true << TColor{0xDB926D};
    QTest::newRow("code white") << "0EEE" << true << TColor{0xFFFFFF};
    // Web text snaps channel by channel: DC = 220 goes to 219 (level 6), 25 = 37 to 36, and 48 =
    // 72 to 73, giving 0x4924DB.
    QTest::newRow("web, snapped") << "#DC2548" << true << TColor{0x4924DB};
    QTest::newRow("web lower case") << "#ffffff" << true << TColor{0xFFFFFF};
    // Here the number is read as 0xBBGGRR: red 0x48 = 72 becomes 73 (0x49), green 0x25 becomes
    // 0x24 and blue 0xDC becomes 0xDB.
    QTest::newRow("TColor, red in the low byte") << "0xDC2548" << false << TColor{0xDB2449};
    // Missing leading digits are zeros: 0xBD is red 189, snapped to 182 (0xB6).
    QTest::newRow("TColor short") << "0xBD" << false << TColor{0x0000B6};
}

void TestConsoleLevels::typedColours()
{
    QFETCH(QString, text);
    QFETCH(bool, codesAndWebOnly);
    QFETCH(TColor, expected);
    // Builds the same set of forms used by refusedTexts, so the two tests give the parser the same
    // settings.
    const ColorForms forms = codesAndWebOnly ? ColorForms(ColorForm::Code) | ColorForm::Web : kEveryColorForm;
    const ParsedColor parsed = ParseColorText(text, forms);
    // On failure, the parser's own problem text appears in the test log.
    QVERIFY2(parsed.ok(), qPrintable(parsed.problem));
    QCOMPARE(parsed.color, expected);
}

// The exact refusal text is checked, and it changes with the forms the caller accepts.
void TestConsoleLevels::refusedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("codesAndWebOnly");
    QTest::addColumn<QString>("problem");
    QTest::newRow("odd red digit") << "042D" << true
                                   << "not a console colour: digit D is odd (the console's digits are 0 2 4 6 8 A C E)";
    QTest::newRow("first odd digit named")
        << "0357" << true << "not a console colour: digit 3 is odd (the console's digits are 0 2 4 6 8 A C E)";
    // Codes are four digits with a leading 0, so a leading 1 is refused before any level digit is
    // read.
    QTest::newRow("first digit not 0") << "1EEE" << true << "not a console colour: a colour code starts with 0";
    QTest::newRow("web too short") << "#12345" << true << "malformed: a web colour is # and six hexadecimal digits";
    QTest::newRow("TColor too large") << "0x1000000" << false
                                      << "out of range: a 24-bit number 0xBBGGRR is at most 0xFFFFFF";
    // Each caller's refusal names the forms it takes.
    QTest::newRow("word, picker") << "red" << true << "malformed: use a colour code (042C) or #RRGGBB";
    // Only when the 0x form is accepted does the hint mention it.
    QTest::newRow("word, command line") << "red" << false
                                        << "malformed: use a colour code (042C), #RRGGBB or a 24-bit number (0x4924DB)";
    QTest::newRow("TColor where it is not taken")
        << "0x4924DB" << true << "malformed: use a colour code (042C) or #RRGGBB";
    QTest::newRow("empty") << "" << true << "malformed: use a colour code (042C) or #RRGGBB";
    QTest::newRow("three digits") << "42C" << true << "malformed: use a colour code (042C) or #RRGGBB";
}

void TestConsoleLevels::refusedTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, codesAndWebOnly);
    QFETCH(QString, problem);
    const ColorForms forms = codesAndWebOnly ? ColorForms(ColorForm::Code) | ColorForm::Web : kEveryColorForm;
    const ParsedColor parsed = ParseColorText(text, forms);
    QVERIFY(!parsed.ok());
    QCOMPARE(parsed.problem, problem);
}

using Palette = std::array<TColor, 3>;

// The separators shown are spaces, commas, semicolons, tabs and line breaks, around or between the
// three colours.
void TestConsoleLevels::paletteTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes"); // of colours 1, 2, 3 once read
    QTest::newRow("as copied") << "042C 000A 0008" << QStringList{"042C", "000A", "0008"};
    QTest::newRow("lower case, commas") << "0c86,0c44, 0a22" << QStringList{"0C86", "0C44", "0A22"};
    QTest::newRow("lines and tabs around") << "\n\t00A0\n0060\t0020 \n" << QStringList{"00A0", "0060", "0020"};
    QTest::newRow("semicolons") << "0444;0222;0000" << QStringList{"0444", "0222", "0000"};
    // #0A0BFE snaps to red 0 and green 0 (10 and 11 lie nearer 0 than 36), with blue 254 going to
    // level 7, so the code is 0E00.
    QTest::newRow("web colours, snapped") << "#DC2548 #0A0BFE #FFFFFF" << QStringList{"042C", "0E00", "0EEE"};
    QTest::newRow("both forms") << "#dc2548, 000A 0008" << QStringList{"042C", "000A", "0008"};
}

// Besides the parsing, checks that PaletteCodes writes codes upper-case and space-separated, and
// that its text parses back to the same colours.
void TestConsoleLevels::paletteTexts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    const ParsedPalette parsed = ParsePaletteText(text);
    QVERIFY2(parsed.ok(), qPrintable(parsed.problems.join(u'|')));
    QCOMPARE((QStringList{ColorCode(parsed.colors[0]), ColorCode(parsed.colors[1]), ColorCode(parsed.colors[2])}),
             codes);
    // What is copied reads back as the same colours.
    QCOMPARE(PaletteCodes(parsed.colors), codes.join(u' '));
    // Round trip: parsing the copied text must give the same three TColor values.
    QCOMPARE(ParsePaletteText(PaletteCodes(parsed.colors)).colors, parsed.colors);
}

// Each refused row gives the exact list of problems, one entry for each fault found.
void TestConsoleLevels::refusedPaletteTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("nothing") << ""
                             << QStringList{"there is no text to read; copy three colour codes such as "
                                            "\"042C 000A 0008\", or three #RRGGBB colours, first."};
    QTest::newRow("blanks") << " \n\t"
                            << QStringList{"there is no text to read; copy three colour codes such as "
                                           "\"042C 000A 0008\", or three #RRGGBB colours, first."};
    QTest::newRow("two") << "042C 000A"
                         << QStringList{"\"042C 000A\" holds 2 words, not the three colours of "
                                        "colours 1, 2 and 3 (such as \"042C 000A 0008\")."};
    QTest::newRow("four") << "042C 000A 0008 0000"
                          << QStringList{"\"042C 000A 0008 0000\" holds 4 words, not the "
                                         "three colours of colours 1, 2 and 3 (such as "
                                         "\"042C 000A 0008\")."};
    // The quoted text is cut: 200 x's followed by " y" appears as 39 x's and an ellipsis.
    QTest::newRow("a long text, cut") << QString(200, u'x') + QStringLiteral(" y")
                                      << QStringList{
                                             QStringLiteral("\"%1\u2026\" holds 2 words, not the three colours of "
                                                            "colours 1, 2 and 3 (such as \"042C 000A 0008\").")
                                                 .arg(QString(39, u'x'))};
    QTest::newRow("each word that is no colour")
        << "042D red #12345"
        << QStringList{"colour 1, \"042D\", is not a console colour: digit D is odd (the console's digits are 0 2 4 6 "
                       "8 A C E).",
                       "colour 2, \"red\", is malformed: use a colour code (042C) or #RRGGBB.",
                       "colour 3, \"#12345\", is malformed: a web colour is # and six hexadecimal digits."};
    // Palette text accepts only codes and web colours, so a 0x number inside a palette is refused
    // like a word.
    QTest::newRow("a 24-bit number is not taken")
        << "042C 0x0000BD 0008"
        << QStringList{"colour 2, \"0x0000BD\", is malformed: use a colour code (042C) or #RRGGBB."};
}

void TestConsoleLevels::refusedPaletteTexts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, problems);
    // Compares the whole list, so both the order and the number of problems matter.
    QCOMPARE(ParsePaletteText(text).problems, problems);
}

// Runs without a GUI: none of these checks opens a window.
QTEST_GUILESS_MAIN(TestConsoleLevels)
#include "tst_console_levels.moc"
