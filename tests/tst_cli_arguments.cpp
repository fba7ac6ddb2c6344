/*
 * Unit tests that call the command-line parsers, decoders and failure reporter directly and check
 * what they return, throw or print. Most checks are data-driven Qt Test pairs: each `_data` slot
 * adds named rows, and QTest runs its partner slot once per row, which reads the columns back with
 * QFETCH. Refusals are compared as text. RefusalOf turns a thrown usage error into its message,
 * and StandardErrorOf captures what a call writes to file descriptor 2 by pointing it at a
 * temporary file and back. The test slots share no state; each one builds its own inputs, ROM
 * images included, from zeros and hex.
 */
#include "cli/CliError.h"
#include "cli/ColorArguments.h"
#include "cli/Commands.h"
#include "cli/NativeArguments.h"
#include "model/ConsoleColor.h"
#include "model/ConsoleWords.h"
#include "rom/HeaderChecksum.h"
#include "rom/PatchError.h"
#include "rom/RomError.h"
#include "rom/RomPalettes.h"
#include "support/EditorFacts.h"

#include <QTemporaryFile>
#include <QTest>

#include <functional>

#include <unistd.h>

// The parsing and decoding under kvz-color, called directly. What the program
// makes of them on a real command line is tested by running it, in tst_cli.

Q_DECLARE_METATYPE(RomSlot)
Q_DECLARE_METATYPE(SlotRecord::Status)
Q_DECLARE_METATYPE(std::function<int()>)

namespace {

// Short aliases so that rows can build RomSlot values without spelling out the enum scope.
constexpr auto Standard = RomSlot::Kind::Standard;
constexpr auto Extended = RomSlot::Kind::Extended;

// The usage error a call throws, or a failure text when it throws none or another.
QString RefusalOf(const std::function<void()> &call)
{
    // Only CliError is caught here, so any other exception passes through this helper to the test
    // framework.
    try {
        call();
    } catch (const CliError &error) {
        // A CliError with another exit code comes back as a marked text, so a comparison against
        // the expected message fails and shows what was thrown.
        if (error.Code() != ExitCode::UsageError)
            return QStringLiteral("<not a usage error: %1>").arg(error.Message());
        return error.Message();
    }
    // Callers that expect success compare against this marker rather than an empty string.
    return QStringLiteral("<accepted>");
}

// What run() writes to standard error, read back from a file put in its place.
QByteArray StandardErrorOf(const std::function<void()> &run)
{
    QTemporaryFile capture;
    if (!capture.open())
        qFatal("no scratch file for standard error");
    // Flushed first so that text buffered before the redirection is not written into the capture
    // file.
    std::fflush(stderr);
    // The original descriptor is kept so standard error can be put back after run().
    const int saved = dup(STDERR_FILENO);
    // From here on, every write to descriptor 2, from C stdio or from Qt, goes to the scratch
    // file.
    dup2(capture.handle(), STDERR_FILENO);
    run();
    // Flushed again before restoring, or text run() left in the stdio buffer would reach the
    // terminal instead of the capture.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    // The duplicate is closed once restored, so each call leaves no extra descriptor open.
    close(saved);
    // Writes through descriptor 2 went around the QFile's own position, so the file is rewound
    // before it is read back.
    capture.seek(0);
    return capture.readAll();
}

// A ROM image of the given size. A zero word is the legal console colour 0000, black.
QByteArray Zeros(qsizetype size)
{
    return QByteArray(size, '\0');
}

} // namespace

// Each `_data` slot feeds the slot of the same name without the suffix. The remaining slots check
// everything inside one call.
class TestCliArguments : public QObject
{
    Q_OBJECT
private slots:
    void colorForms_data();
    void colorForms();
    void refusedColors_data();
    void refusedColors();
    void everyConsoleWordRoundTrips();

    void slotNames_data();
    void slotNames();
    void refusedSlots_data();
    void refusedSlots();

    void presets_data();
    void presets();
    void refusedPresets_data();
    void refusedPresets();
    void paletteChoice();

    void slotRecords_data();
    void slotRecords();

    void checksum_data();
    void checksum();

    void nativeArguments_data();
    void nativeArguments();

    void everyFailureIsOneLineAndAStatus_data();
    void everyFailureIsOneLineAndAStatus();
};

void TestCliArguments::colorForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TColor>("expected"); // 0x00BBGGRR

    // A code spells blue, green, red: 042C is blue 73, green 36, red 219.
    QTest::newRow("code") << "042C" << TColor{0x4924DB};
    // Lower-case digits read as upper case. Blue C gives 0xDB, green 8 gives 0x92, red 6 gives
    // 0x6D, so the value is 0xDB926D.
    QTest::newRow("code lower case") << "0c86" << TColor{0xDB926D};
    QTest::newRow("code black") << "0000" << TColor{0x000000};
    QTest::newRow("code white") << "0EEE" << TColor{0xFFFFFF};
    // A web colour is red first; it is snapped like every colour.
    QTest::newRow("web, console-legal") << "#DB2449" << TColor{0x4924DB};
    // Each channel moves to the nearest console level: red 0xDC (220) to 0xDB (219), green 0x25 to
    // 0x24, blue 0x48 to 0x49.
    QTest::newRow("web, snapped") << "#DC2548" << TColor{0x4924DB};
    QTest::newRow("web lower case") << "#ffffff" << TColor{0xFFFFFF};
    // A TColor keeps red in the low byte: the same digits as the web colour above
    // give a different colour.
    QTest::newRow("TColor, snapped") << "0xDC2548" << TColor{0xDB2449};
    QTest::newRow("TColor, console-legal") << "0x4924DB" << TColor{0x4924DB};
    // Red 0xBD (189) is 7 from level 0xB6 and 30 from 0xDB, so it snaps down to 0xB6.
    QTest::newRow("TColor short") << "0xBD" << TColor{0x0000B6};
    // The prefix is accepted in either case. Red 0x8F (143) snaps to the nearest level, 0x92
    // (146).
    QTest::newRow("TColor upper-case prefix") << "0X00008F" << TColor{0x000092};
    // One rule for the number: any digits, at most 0xFFFFFF; a TColor written whole,
    // with its zero top byte, is one, however many zeros lead.
    QTest::newRow("TColor eight digits") << "0x00FFFFFF" << TColor{0xFFFFFF};
    // Only the numeric value is limited: fourteen digits are accepted because the leading zeros
    // leave it within 0xFFFFFF.
    QTest::newRow("TColor, many zeros first") << "0x00000000DC2548" << TColor{0xDB2449};
    QTest::newRow("TColor, zeros only") << "0x00000000000" << TColor{0x000000};
}

void TestCliArguments::colorForms()
{
    QFETCH(QString, text);
    QFETCH(TColor, expected);
    QCOMPARE(ParseColor(text), expected);
}

void TestCliArguments::refusedColors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason"); // part of the message after the quoted text

    // A code digit must be even. The console keeps three bits per channel, so D in the red place
    // is refused.
    QTest::newRow("odd red digit") << "042D"
                                   << "digit D is odd";
    QTest::newRow("odd blue digit") << "0A3C"
                                    << "digit 3 is odd";
    QTest::newRow("odd lower case digit") << "04c1"
                                          << "digit 1 is odd";
    // The first of the four code digits is the always-zero top nibble of the word.
    QTest::newRow("first digit not 0") << "1EEE"
                                       << "starts with 0";
    QTest::newRow("code too short") << "42C"
                                    << "is malformed";
    QTest::newRow("code too long") << "042C0"
                                   << "is malformed";
    QTest::newRow("web too short") << "#12345"
                                   << "six hexadecimal digits";
    QTest::newRow("web not hex") << "#GGHHII"
                                 << "six hexadecimal digits";
    QTest::newRow("web with alpha") << "#FF112233"
                                    << "six hexadecimal digits";
    QTest::newRow("TColor without digits") << "0x"
                                           << "0x and hexadecimal digits, at most 0xFFFFFF";
    QTest::newRow("TColor not hex") << "0x12G4"
                                    << "0x and hexadecimal digits, at most 0xFFFFFF";
    // The top byte of a TColor must be zero, so 0x1000000 is the first value refused.
    QTest::newRow("TColor too large") << "0x1000000"
                                      << "out of range: a 24-bit number 0xBBGGRR is at most 0xFFFFFF";
    // Leading zeros do not hide an out-of-range value. The refusal is the same as without them.
    QTest::newRow("TColor too large after zeros") << "0x0001000000"
                                                  << "out of range";
    QTest::newRow("name") << "red"
                          << "is malformed";
    QTest::newRow("empty") << ""
                           << "is malformed";
    QTest::newRow("space inside") << "04 2C"
                                  << "is malformed";
    // A shell's $'...' or a file read whole keeps a trailing newline: that is no colour
    // either, in any of the three forms, not the colour before it.
    QTest::newRow("code, newline after") << "042\n"
                                         << "is malformed";
    QTest::newRow("code, newline after four digits") << "042C\n"
                                                     << "is malformed";
    QTest::newRow("web, newline after") << "#FFFFF\n"
                                        << "six hexadecimal digits";
    QTest::newRow("web, newline after six digits") << "#FFFFFF\n"
                                                   << "six hexadecimal digits";
    QTest::newRow("TColor, newline after") << "0xFF\n"
                                           << "0x and hexadecimal digits, at most 0xFFFFFF";
    QTest::newRow("TColor, space before the digits") << "0x FF"
                                                     << "0x and hexadecimal digits, at most 0xFFFFFF";
    QTest::newRow("code, carriage return after") << "042\r"
                                                 << "is malformed";
}

void TestCliArguments::refusedColors()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    // The parsed value is thrown away; only the refusal text matters here.
    const QString message = RefusalOf([&] { ParseColor(text); });
    // Every colour refusal opens with the text exactly as given, in quotes, followed by a space.
    QVERIFY2(message.startsWith(QStringLiteral("colour \"%1\" ").arg(text)), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
}

void TestCliArguments::everyConsoleWordRoundTrips()
{
    // Every word that is a console colour names exactly one colour and back; every
    // other 16-bit value is refused as a code.
    int colours = 0;
    // The counter is wider than 16 bits so that the loop can reach 0xFFFF and still end. A 16-bit
    // counter would wrap to 0.
    for (uint value = 0; value <= 0xFFFF; ++value) {
        const auto word = static_cast<std::uint16_t>(value);
        // 0xF111 is every bit outside 0x0EEE, so a word is a colour only when it sets no bits
        // besides the three even bits of each channel.
        const bool expectedColour = (value & 0xF111) == 0;
        QCOMPARE(IsConsoleWord(word), expectedColour);
        if (!expectedColour)
            continue;
        ++colours;
        const TColor colour = ColorOfWord(word);
        // A colour decoded from a word is already on the console grid, so snapping must leave it
        // unchanged.
        QCOMPARE(SnapToConsole(colour), colour);
        QCOMPARE(ColorWord(colour), word);
        // The printed code must parse back to the same colour, which ties WordText to ParseColor.
        QCOMPARE(ParseColor(WordText(word)), colour);
    }
    // Three channels of eight levels each give 8 × 8 × 8 = 512 legal words.
    QCOMPARE(colours, 512);
}

void TestCliArguments::slotNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<RomSlot>("expected");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QString>("name");

    // The index counts rows in table order, so each standard slot's number matches its position in
    // kStandardSlots.
    int index = 0;
    for (const EditorFacts::SlotRow &row : EditorFacts::kStandardSlots)
        QTest::newRow(row.key) << QString::fromLatin1(row.key) << RomSlot{Standard, index++} << row.offset
                               << QString::fromLatin1(row.caption);
    // Mixed case finds the same slot as the table key. Slot 7 is expected at 0x6798.
    QTest::newRow("any case") << "Opponent3" << RomSlot{Standard, 7} << qint64(0x6798) << "Opponent 3 palette";
    // Extended slots are numbered from 1 in text but from 0 in RomSlot, with records 0x20 bytes
    // apart from 0x10F012.
    QTest::newRow("ext1") << "ext1" << RomSlot{Extended, 0} << qint64(0x10F012) << "Extended palette 1";
    QTest::newRow("ext2") << "EXT2" << RomSlot{Extended, 1} << qint64(0x10F032) << "Extended palette 2";
    // For ext24 the offset is 0x10F012 + 23 × 0x20 = 0x10F2F2.
    QTest::newRow("ext24") << "ext24" << RomSlot{Extended, 23} << qint64(0x10F2F2) << "Extended palette 24";
}

void TestCliArguments::slotNames()
{
    QFETCH(QString, text);
    QFETCH(RomSlot, expected);
    QFETCH(qint64, offset);
    QFETCH(QString, name);
    const RomSlot slot = ParseSlot(text);
    QVERIFY(slot == expected);
    QCOMPARE(slot.Offset(), offset);
    QCOMPARE(slot.Name(), name);
    // The key the program prints is the one it reads back.
    QCOMPARE(slot.Key(), text.toLower());
}

void TestCliArguments::refusedSlots_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown") << "purple";
    QTest::newRow("menu caption") << "Black palette";
    QTest::newRow("opponent4") << "opponent4";
    QTest::newRow("ext0") << "ext0";
    QTest::newRow("ext25") << "ext25";
    QTest::newRow("leading zero") << "ext01";
    QTest::newRow("no number") << "ext";
    QTest::newRow("empty") << "";
    // Exact names, as strict as colours: nothing after them, a newline neither, and
    // only ASCII letters in another case (U+212A KELVIN SIGN lower-cases to "k").
    QTest::newRow("extended, newline after") << "ext3\n";
    QTest::newRow("standard, newline after") << "black\n";
    QTest::newRow("carriage return after") << "red\r";
    QTest::newRow("space before") << " red";
    QTest::newRow("Kelvin sign for k") << QStringLiteral("blac\u212A");
    QTest::newRow("Kelvin sign, extended slot") << QStringLiteral("ext2\u212A");
    QTest::newRow("fullwidth digit") << QStringLiteral("ext\uFF13");
    // The name is quoted as given, whatever it holds.
    QTest::newRow("a placeholder in the name") << "blac%2";
}

void TestCliArguments::refusedSlots()
{
    QFETCH(QString, text);
    const QString message = RefusalOf([&] { ParseSlot(text); });
    QVERIFY2(message.startsWith(QStringLiteral("unknown slot \"%1\"").arg(text)), qPrintable(message));
    // Every slot refusal, whatever the cause, names the range of extended slot names.
    QVERIFY2(message.contains(QLatin1String("ext1 to ext24")), qPrintable(message));
}

void TestCliArguments::presets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    // Presets are numbered 1 to 8. A short name and the button caption select the same number.
    QTest::newRow("short") << "black" << 1;
    QTest::newRow("button caption") << "Blue palette" << 2;
    QTest::newRow("caption, upper case") << "RED PALETTE" << 3;
    QTest::newRow("mixed case") << "gReEn" << 4;
    // Outer spaces are ignored and runs of inner spaces count as one.
    QTest::newRow("caption with extra spaces") << " Yellow  palette " << 5;
    QTest::newRow("opp1") << "opp1" << 6;
    QTest::newRow("opp with space") << "opp 2" << 7;
    QTest::newRow("opp caption") << "Opp 3 palette" << 8;
    // "opponent" is accepted as well as "opp", as in the slot names, and gives the same preset
    // number.
    QTest::newRow("opponent, as the slots") << "opponent1" << 6;
    QTest::newRow("opponent caption") << "Opponent 3 palette" << 8;
}

void TestCliArguments::presets()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(ParsePreset(text), expected);
}

void TestCliArguments::refusedPresets_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown") << "pink";
    QTest::newRow("opp4") << "opp4";
    QTest::newRow("only the word palette") << "palette";
    QTest::newRow("empty") << "";
    // Slot names are a separate vocabulary: ext1 names no preset.
    QTest::newRow("a slot name that is no preset") << "ext1";
    QTest::newRow("Kelvin sign for k") << QStringLiteral("blac\u212A");
    QTest::newRow("Kelvin sign in a caption") << QStringLiteral("Blac\u212A palette");
}

void TestCliArguments::refusedPresets()
{
    QFETCH(QString, text);
    const QString message = RefusalOf([&] { ParsePreset(text); });
    QVERIFY2(message.startsWith(QStringLiteral("unknown preset \"%1\"").arg(text)), qPrintable(message));
}

void TestCliArguments::paletteChoice()
{
    // A preset's colours are snapped as the "Load default" button snaps them.
    const PaletteChoice red = ParsePaletteChoice({}, QStringLiteral("red"));
    // "red" is preset 3. Its colours come back already snapped, for example 0x8F in the red
    // channel becomes 0x92.
    QCOMPARE(red.preset, 3);
    QCOMPARE(red.colors, (std::array<TColor, 3>{0x4924DB, 0x0000B6, 0x000092}));

    // With three colour texts and no preset, the preset number is 0 and each text goes through
    // ParseColor, so "0x8F" gives 0x000092.
    const PaletteChoice given = ParsePaletteChoice({"0EEE", "#000000", "0x8F"}, std::nullopt);
    QCOMPARE(given.preset, 0);
    QCOMPARE(given.colors, (std::array<TColor, 3>{0xFFFFFF, 0x000000, 0x000092}));

    // A preset and colours given together are refused, even when only one colour is given.
    QVERIFY(RefusalOf([] { ParsePaletteChoice({"0EEE"}, QStringLiteral("red")); }).contains("not both"));
    // Anything other than three colours is refused, and the refusal states how many were given.
    QVERIFY(RefusalOf([] { ParsePaletteChoice({"0EEE", "0000"}, std::nullopt); }).contains("got 2 colour(s)"));
    QVERIFY(RefusalOf([] { ParsePaletteChoice({}, std::nullopt); }).contains("got 0 colour(s)"));
    // With too many colours, the refusal quotes the first extra one.
    QVERIFY(RefusalOf([] {
                ParsePaletteChoice({"0000", "0000", "0000", "0EEE"}, std::nullopt);
            }).contains("\"0EEE\" is a fourth one"));
    // The second colour is wrong: the message names it, not the first.
    QVERIFY(RefusalOf([] { ParsePaletteChoice({"0000", "0001", "0003"}, std::nullopt); }).contains("\"0001\""));
}

void TestCliArguments::slotRecords_data()
{
    QTest::addColumn<QByteArray>("rom");
    QTest::addColumn<SlotRecord::Status>("status");
    QTest::addColumn<QString>("text"); // codes, or the bytes when they are no colours

    // The offset of the six-byte record that slot Standard 0 reads, as these rows expect it.
    const qsizetype black = 0x67B8;
    const auto withRecord = [&](const QByteArray &record) {
        // The image ends exactly at the end of the record, so every colour row also checks the
        // boundary case.
        QByteArray rom = Zeros(black + 6);
        // Twelve hex digits become six bytes: three big-endian words, one per colour.
        rom.replace(black, 6, QByteArray::fromHex(record));
        return rom;
    };
    QTest::newRow("colours") << withRecord("042C000A0EEE") << SlotRecord::Status::Colors << "042C 000A 0EEE";
    QTest::newRow("file ends at the record's end")
        << withRecord("0C86000000A0") << SlotRecord::Status::Colors << "0C86 0000 00A0";
    // Five bytes past the offset is one short of the record. For a status other than Colors, the
    // text column is not compared.
    QTest::newRow("file one byte short") << Zeros(black + 5) << SlotRecord::Status::PastEnd << "";
    QTest::newRow("file ends before the record") << Zeros(black) << SlotRecord::Status::PastEnd << "";
    QTest::newRow("empty file") << QByteArray() << SlotRecord::Status::PastEnd << "";
    // Each bit outside 0x0EEE on its own makes a word no colour, in any of the three words.
    QTest::newRow("bit 0x0001") << withRecord("0001000A0008") << SlotRecord::Status::NotAColor << "00 01 00 0A 00 08";
    QTest::newRow("bit 0x0010") << withRecord("042C0010000A") << SlotRecord::Status::NotAColor << "04 2C 00 10 00 0A";
    QTest::newRow("bit 0x0100") << withRecord("042C000A0100") << SlotRecord::Status::NotAColor << "04 2C 00 0A 01 00";
    QTest::newRow("bit 0x1000") << withRecord("1000000A0008") << SlotRecord::Status::NotAColor << "10 00 00 0A 00 08";
    // The top bit alone, in the middle word 0x800A, is enough to refuse the record.
    QTest::newRow("bit 0x8000") << withRecord("042C800A0008") << SlotRecord::Status::NotAColor << "04 2C 80 0A 00 08";
}

void TestCliArguments::slotRecords()
{
    QFETCH(QByteArray, rom);
    QFETCH(SlotRecord::Status, status);
    QFETCH(QString, text);
    // Every row reads the same slot; only the image changes.
    const SlotRecord record = ReadSlotRecord(rom, RomSlot{Standard, 0});
    QCOMPARE(record.status, status);
    if (status == SlotRecord::Status::Colors) {
        const auto codes = record.Codes();
        QCOMPARE(QStringList({codes[0], codes[1], codes[2]}).join(' '), text);
    }
    // A record past the end has no codes and no bytes, so only its status is compared.
    if (status == SlotRecord::Status::NotAColor)
        QCOMPARE(record.BytesText(), text);
}

void TestCliArguments::checksum_data()
{
    QTest::addColumn<QByteArray>("tail"); // the bytes from 0x200 on
    QTest::addColumn<int>("expected");
    QTest::newRow("nothing summed") << QByteArray() << 0;
    QTest::newRow("one word") << QByteArray::fromHex("1234") << 0x1234;
    // Bytes 12 34 56 sum as 0x1234 + 0x5600 = 0x6834: a trailing odd byte counts as the high half
    // of a word.
    QTest::newRow("odd last byte is a high byte") << QByteArray::fromHex("123456") << 0x6834;
    QTest::newRow("single byte") << QByteArray::fromHex("01") << 0x0100;
    // 0xFFFF + 0x0002 = 0x10001, and the sum keeps only the low 16 bits, 0x0001.
    QTest::newRow("sum wraps at 65536") << QByteArray::fromHex("FFFF0002") << 0x0001;
    QTest::newRow("big-endian words") << QByteArray::fromHex("00010100") << 0x0101;
}

void TestCliArguments::checksum()
{
    QFETCH(QByteArray, tail);
    QFETCH(int, expected);
    // WordSum accumulates across Add calls; here one call receives the whole tail.
    HeaderChecksum::WordSum sum;
    sum.Add(tail);
    // Converted to int so that both sides of the comparison have the same type.
    QCOMPARE(int(sum.Value()), expected);
}

void TestCliArguments::nativeArguments_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("text"); // what the argument reads as, or how the refusal shows it
    QTest::addColumn<bool>("accepted");

    QTest::newRow("ASCII") << QByteArray("rom.bin") << "rom.bin" << true;
    QTest::newRow("two-byte character") << QByteArray("caf\xC3\xA9.png") << QString::fromUtf8("caf\xC3\xA9.png")
                                        << true;
    QTest::newRow("four-byte character") << QByteArray("\xF0\x9F\x9A\x97.bin")
                                         << QString::fromUtf8("\xF0\x9F\x9A\x97.bin") << true;
    // U+FFFD spelt out is a name like any other: only bytes Qt replaces are refused.
    QTest::newRow("U+FFFD itself") << QByteArray("bad\xEF\xBF\xBD.bin") << QString::fromUtf8("bad\xEF\xBF\xBD.bin")
                                   << true;
    // A byte that is not valid UTF-8 is shown as a backslash-x escape with two upper-case hex
    // digits.
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xE9.png") << "caf\\xE9.png" << false;
    QTest::newRow("0xFF") << QByteArray("bad\xFF.bin") << "bad\\xFF.bin" << false;
    QTest::newRow("cut character") << QByteArray("bad\xE2\x82.bin") << "bad\\xE2\\x82.bin" << false;
    QTest::newRow("cut at the end") << QByteArray("bad\xE2\x82") << "bad\\xE2\\x82" << false;
    // The two-byte overlong form of "/" is refused rather than read as a slash.
    QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF") << "a\\xC0\\xAF" << false;
    // A UTF-8-encoded UTF-16 surrogate is refused even though its bytes are well formed.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80x") << "\\xED\\xA0\\x80x" << false;
    // Only the bad byte is escaped; the valid characters around it stay as text.
    QTest::newRow("valid beside invalid")
        << QByteArray("\xC3\xA9\xFF\xC3\xA9") << QString::fromUtf8("\xC3\xA9\\xFF\xC3\xA9") << false;
}

void TestCliArguments::nativeArguments()
{
#ifdef Q_OS_WIN
    QSKIP(
        "Windows hands programs their arguments in UTF-16: there are no bytes to refuse (see tst_cli's Unicode names)");
#else
    QFETCH(QByteArray, raw);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    // A minimal argv: the program name, a subcommand and the raw argument under test.
    const char *argv[] = {"kvz-color", "export", raw.constData()};
    // If NativeArguments throws, the comparison inside is never reached and the refusal text is
    // checked instead.
    const QString refusal = RefusalOf([&] {
        const QStringList arguments = NativeArguments(3, argv);
        QCOMPARE(arguments, (QStringList{"kvz-color", "export", text}));
    });
    if (accepted) {
        QCOMPARE(refusal, QStringLiteral("<accepted>"));
    } else {
        // The message quotes the argument in its escaped form, as in the text column.
        QCOMPARE(refusal,
                 QStringLiteral("argument \"%1\" is not valid UTF-8: a file of that name cannot be "
                                "reached exactly, and no other file is used in its place")
                     .arg(text));
        // ShownBytes must produce the same escaped form that appears in the message.
        QCOMPARE(ShownBytes(raw), text);
    }
#endif
}

void TestCliArguments::everyFailureIsOneLineAndAStatus_data()
{
    QTest::addColumn<std::function<int()>>("command");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("line");

    using Throwing = std::function<int()>;
    // A usage failure exits with status 2; every other failure below exits with 1.
    QTest::newRow("usage") << Throwing([]() -> int { throw UsageError(QStringLiteral("bad slot")); }) << 2
                           << QByteArray("bad slot");
    QTest::newRow("file") << Throwing([]() -> int { throw FileError(QStringLiteral("cannot read")); }) << 1
                          << QByteArray("cannot read");
    QTest::newRow("ROM") << Throwing([]() -> int { throw RomError(QStringLiteral("it is a directory")); }) << 1
                         << QByteArray("it is a directory");
    QTest::newRow("patch") << Throwing([]() -> int {
        throw PatchError(PatchError::Reason::Truncated, QStringLiteral("the patch ends early"));
    }) << 1 << QByteArray("the patch ends early");
    // What the editor's box reads as "Cannot create file "x". No space left on device".
    QTest::newRow("core") << Throwing([]() -> int {
        // The two parts are joined with ": ", and the first letter of the leading part is
        // lower-cased.
        throw Exception(QStringLiteral("Cannot create file \"x\""), QStringLiteral("No space left on device"));
    }) << 1 << QByteArray("cannot create file \"x\": No space left on device");
    QTest::newRow("core, reason put in front") << Throwing([]() -> int {
        try {
            throw PatchError(PatchError::Reason::Truncated, QStringLiteral("The patch ends early"));
        } catch (PatchError &error) {
            // The context goes in front of the reason, and the same object is rethrown so the
            // reporter sees the combined text.
            error.PutInFront(QStringLiteral("Cannot apply \"p.ips\" to \"r.bin\""));
            throw;
        }
    }) << 1 << QByteArray("cannot apply \"p.ips\" to \"r.bin\": The patch ends early");
    QTest::newRow("core, a message alone")
        << Throwing([]() -> int { throw Exception(QStringLiteral("Cancelled: nothing was written")); }) << 1
        << QByteArray("cancelled: nothing was written");
    // A leading word in capitals, like "ROM", is left as it is rather than lower-cased.
    QTest::newRow("core, an initialism kept")
        << Throwing([]() -> int { throw Exception(QStringLiteral("ROM too short")); }) << 1
        << QByteArray("ROM too short");
    QTest::newRow("system") << Throwing([]() -> int { throw std::runtime_error("out of room"); }) << 1
                            << QByteArray("out of room");
    // Running out of memory has no message of its own, so the line is built from the action text
    // passed to ReportingFailures.
    QTest::newRow("memory") << Throwing([]() -> int { throw std::bad_alloc(); }) << 1
                            << QByteArray("not enough memory to export the picture");
    // Success returns 0 and writes nothing.
    QTest::newRow("none") << Throwing([] { return 0; }) << 0 << QByteArray();
}

void TestCliArguments::everyFailureIsOneLineAndAStatus()
{
    QFETCH(std::function<int()>, command);
    QFETCH(int, status);
    QFETCH(QByteArray, line);
    // Starts at -1 so that a call that never assigns it cannot pass as status 0 or 1.
    int returned = -1;
    const QByteArray shown = StandardErrorOf(
        [&] { returned = ReportingFailures(command, QStringLiteral("export the picture")); });
    QCOMPARE(returned, status);
    if (line.isEmpty()) {
        QCOMPARE(shown, QByteArray());
    } else {
        // Whatever comes before ": " is not compared; the line must end with the message and one
        // newline.
        QVERIFY2(shown.endsWith(": " + line + "\n"), shown.constData());
        // Exactly one newline means the whole failure is on a single line.
        QCOMPARE(shown.count('\n'), 1);
    }
}

// Runs the tests without creating an application object. The moc output is included because the
// Q_OBJECT class is declared in this file.
QTEST_APPLESS_MAIN(TestCliArguments)
#include "tst_cli_arguments.moc"
