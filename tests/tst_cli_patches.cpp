#include "rom/BpsDelta.h"
#include "rom/BpsPatch.h"
#include "rom/Crc32.h"
#include "rom/IpsPatch.h"
#include "support/ChildProcess.h"
#include "support/ScratchFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// kvz-color diff, apply and patch --ips/--bps, run as a script runs them: a separate
// process, its exit status and one error line, and the files it leaves behind.

namespace {

using ScratchFiles::ReadFile;
// Every file of a folder with a digest of its contents: what a refused command must
// leave exactly as it was (no output, no temporary file, no changed input).
using ScratchFiles::Snapshot;
using ScratchFiles::WriteFile;

const QString kProgram = QStringLiteral(KVZ_CLI_PATH);

using Outcome = ChildProcess::ProgramOutcome;

Outcome Run(const QStringList &arguments, const QString &workingDirectory)
{
    ChildProcess::ProgramOptions options;
    options.workingDirectory = workingDirectory;
    return ChildProcess::RunProgram(kProgram, arguments, options);
}

QString Describe(const Outcome &outcome)
{
    return QStringLiteral("exit %1\nstdout: %2\nstderr: %3").arg(outcome.exitCode).arg(outcome.out, outcome.err);
}

QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(random.generate());
    return bytes;
}

// A raw ROM with a console header ("SEGA" at 0x100) in the writer tests' pattern
// (0xF1-0xFF, never a colour), 68 blocks of 16 KiB: room for every palette.
QByteArray RawRom()
{
    QByteArray rom(0x110000, Qt::Uninitialized);
    for (qsizetype i = 0; i < rom.size(); ++i)
        rom[i] = static_cast<char>(0xF1 + (i * 7 + i / 4093) % 15);
    rom.replace(0x100, 4, "SEGA");
    return rom;
}

// The same ROM as an SMD dump: a 512-byte header, then each 16 KiB block with the
// odd bytes in its first half and the even bytes in its second.
QByteArray ToSmd(const QByteArray &raw)
{
    QByteArray smd(512, '\0');
    smd[0] = static_cast<char>(raw.size() / 0x4000);
    smd[8] = '\xAA';
    smd[9] = '\xBB';
    for (qsizetype block = 0; block < raw.size(); block += 0x4000) {
        QByteArray out(0x4000, '\0');
        for (qsizetype i = 0; i < 0x2000; ++i) {
            out[0x2000 + i] = raw[block + 2 * i];
            out[i] = raw[block + 2 * i + 1];
        }
        smd += out;
    }
    return smd;
}

// A BPS patch against source from its body (the sizes, metadata and actions), with
// a footer whose three CRC-32s are right: complete, however wrong the body.
QByteArray CompleteBps(const QByteArray &source, const QByteArray &body)
{
    auto littleEndian = [](std::uint32_t value) {
        QByteArray out;
        for (int shift = 0; shift < 32; shift += 8)
            out.append(static_cast<char>((value >> shift) & 0xFF));
        return out;
    };
    QByteArray patch = "BPS1" + body + littleEndian(Crc32(source)) + littleEndian(Crc32(source));
    return patch + littleEndian(Crc32(patch));
}

// Each 16-bit word's two bytes exchanged.
QByteArray ToByteSwapped(QByteArray raw)
{
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
        std::swap(raw[i], raw[i + 1]);
    return raw;
}

} // namespace

class TestCliPatches : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void diffThenApply_data();
    void diffThenApply();
    void diffWritesBpsEitherWay_data();
    void diffWritesBpsEitherWay();
    void refusals_data();
    void refusals();
    void patchFileGivesTheInPlaceResult_data();
    void patchFileGivesTheInPlaceResult();
    void ipsSetsColoursTheRomAlreadyHolds_data();
    void ipsSetsColoursTheRomAlreadyHolds();
    void diffAndApplyInGameOrder_data();
    void diffAndApplyInGameOrder();
    void patchFileRefusals_data();
    void patchFileRefusals();
    void smdWithBytesAfterItsBlocks_data();
    void smdWithBytesAfterItsBlocks();
    void outputThroughALinkToNothingYet();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_rom;
};

void TestCliPatches::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_rom = RandomBytes(0x20000, 3);
    QVERIFY(WriteFile(path(QStringLiteral("rom.bin")), m_rom));
}

void TestCliPatches::diffThenApply_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("modified");
    const QByteArray rom = RandomBytes(0x20000, 3);
    QByteArray edited = rom;
    edited.replace(0x67B8, 6, QByteArray::fromHex("042C000A0008"));
    edited.replace(0, 2, "XY");
    edited[edited.size() - 1] = '!';
    for (const char *format : {"ips", "bps"}) {
        QTest::addRow("%s: a few bytes", format) << format << edited;
        QTest::addRow("%s: grows", format) << format << (edited + RandomBytes(5000, 4) + QByteArray(3000, '\0'));
        QTest::addRow("%s: shrinks", format) << format << edited.left(0x10001);
        QTest::addRow("%s: identical", format) << format << rom;
        QTest::addRow("%s: another file", format) << format << RandomBytes(777, 5);
    }
}

void TestCliPatches::diffThenApply()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, modified);
    QVERIFY(WriteFile(path(QStringLiteral("modified.bin")), modified));
    const QString patch = QStringLiteral("colours.") + format;

    const Outcome diff = Run({"diff", "rom.bin", "modified.bin", patch}, m_dir->path());
    QVERIFY2(diff.exitCode == 0 && diff.err.isEmpty(), qPrintable(Describe(diff)));
    QCOMPARE(diff.out, QStringLiteral("%1: %2 bytes\n").arg(patch).arg(QFileInfo(path(patch)).size()));
    QVERIFY(ReadFile(path(patch)).startsWith(format == QLatin1String("ips") ? "PATCH" : "BPS1"));

    // rom.bin holds no console header: taken as raw, as patch takes it, and said so.
    const Outcome apply = Run({"apply", "rom.bin", patch, "result.bin"}, m_dir->path());
    QVERIFY2(apply.exitCode == 0, qPrintable(Describe(apply)));
    QCOMPARE(apply.err,
             QStringLiteral("kvz-color: warning: \"rom.bin\" shows no console header in any known layout "
                            "(raw, SMD interleaved, byte-swapped), so it is taken as raw\n"));
    QVERIFY(ReadFile(path(QStringLiteral("result.bin"))) == modified);
    QVERIFY(ReadFile(path(QStringLiteral("rom.bin"))) == m_rom);

    // An existing result is replaced as a whole.
    QVERIFY(WriteFile(path(QStringLiteral("result.bin")), RandomBytes(0x30000, 9)));
    QCOMPARE(Run({"apply", "rom.bin", patch, "result.bin"}, m_dir->path()).exitCode, 0);
    QVERIFY(ReadFile(path(QStringLiteral("result.bin"))) == modified);
}

void TestCliPatches::diffWritesBpsEitherWay_data()
{
    QTest::addColumn<QByteArray>("modified");
    QTest::addColumn<QStringList>("arguments"); // after "diff"
    QTest::addColumn<bool>("delta");            // whether the delta writer's patch is the one written

    const QByteArray rom = RandomBytes(0x20000, 3);
    // 4 KiB from 0x1000 put back at 0x10000: the same length, everything between shifted.
    const QByteArray moved = QByteArray(rom.left(0x1000) + rom.mid(0x2000)).insert(0x10000, rom.mid(0x1000, 0x1000));
    QByteArray inPlace = rom;
    inPlace.replace(0x67B8, 6, QByteArray::fromHex("042C000A0008"));
    const QStringList files{"rom.bin", "modified.bin", "hack.bps"};
    QTest::newRow("moved") << moved << files << true;
    QTest::newRow("moved, --linear") << moved << (files + QStringList{"--linear"}) << false;
    QTest::newRow("moved, --delta") << moved << (files + QStringList{"--delta"}) << true;
    QTest::newRow("changed in place") << inPlace << files << false;
    QTest::newRow("changed in place, --delta") << inPlace << (files + QStringList{"--delta"}) << true;
    QTest::newRow("grown, --linear first") << (rom + "more") << (QStringList{"--linear"} + files) << false;
}

void TestCliPatches::diffWritesBpsEitherWay()
{
    QFETCH(QByteArray, modified);
    QFETCH(QStringList, arguments);
    QFETCH(bool, delta);
    QVERIFY(WriteFile(path(QStringLiteral("modified.bin")), modified));
    const Outcome diff = Run(QStringList{"diff"} + arguments, m_dir->path());
    QVERIFY2(diff.exitCode == 0 && diff.err.isEmpty(), qPrintable(Describe(diff)));
    const QByteArray patch = ReadFile(path(QStringLiteral("hack.bps")));
    QVERIFY(patch == (delta ? Bps::MakeDelta(m_rom, modified) : Bps::Make(m_rom, modified)));
    QVERIFY(Bps::Apply(m_rom, patch) == modified);
}

void TestCliPatches::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("words"); // what the one error line must say

    // The folder holds rom.bin, good.ips and good.bps (made against it), same.bin
    // (rom.bin's size, other bytes), short.bin, out.bin (an earlier result, which a
    // refusal keeps), hard.bin (a hard link to rom.bin), link.bin (a symbolic link
    // to it), huge.bin (17 MiB) and huge2.bin (a change past 16 MiB), and the bad
    // patches named below.
    auto row = [](const char *name, const QStringList &arguments, int exitCode, const char *words) {
        QTest::newRow(name) << arguments << exitCode << QString::fromUtf8(words);
    };
    row("apply: OUT is ROM", {"apply", "rom.bin", "good.ips", "rom.bin"}, 2, "is the ROM being patched");
    row("apply: OUT is ROM spelt otherwise", {"apply", "rom.bin", "good.bps", "./sub/../rom.bin"}, 2,
        "is the ROM being patched");
    row("apply: OUT is a hard link to ROM", {"apply", "rom.bin", "good.ips", "hard.bin"}, 2,
        "is the ROM being patched");
    row("apply: OUT is a symbolic link to ROM", {"apply", "rom.bin", "good.bps", "link.bin"}, 2,
        "is the ROM being patched");
    // An output that is one of the inputs is a wrong command line in every command: status 2.
    row("apply: OUT is the patch", {"apply", "rom.bin", "good.bps", "good.bps"}, 2, "is the patch being applied");
    row("apply: OUT is the patch spelt otherwise", {"apply", "rom.bin", "good.ips", "./sub/../good.ips"}, 2,
        "is the patch being applied");
    row("apply: no patch", {"apply", "rom.bin", "none.ips", "out.bin"}, 1, "No such file or directory");
    row("apply: no ROM", {"apply", "none.bin", "good.ips", "out.bin"}, 1, "No such file or directory");
    row("apply: a folder as ROM", {"apply", "sub", "good.ips", "out.bin"}, 1, "Is a directory");
    row("apply: not a patch", {"apply", "rom.bin", "short.bin", "out.bin"}, 1, "Not an IPS or BPS patch");
    row("apply: bad IPS signature", {"apply", "rom.bin", "bad.ips", "out.bin"}, 1,
        "Not an IPS patch: it does not start with \"PATCH\"");
    row("apply: bad BPS signature", {"apply", "rom.bin", "bad.bps", "out.bin"}, 1,
        "Not a BPS patch: it does not start with \"BPS1\"");
    row("apply: truncated IPS", {"apply", "rom.bin", "cut.ips", "out.bin"}, 1, "The IPS patch is truncated");
    // A BPS patch whose own CRC-32 fails is damaged, however it reads: cut short, a bit
    // flipped, a size of gigabytes written in. Truncated is only one too short for any.
    row("apply: BPS cut short", {"apply", "rom.bin", "cut.bps", "out.bin"}, 1,
        "The BPS patch is damaged: its contents have CRC-32");
    row("apply: damaged BPS", {"apply", "rom.bin", "damaged.bps", "out.bin"}, 1, "The BPS patch is damaged");
    row("apply: BPS with a huge result size written in", {"apply", "rom.bin", "hugesize.bps", "out.bin"}, 1,
        "The BPS patch is damaged: its contents have CRC-32");
    row("apply: BPS too short for any", {"apply", "rom.bin", "tiny.bps", "out.bin"}, 1,
        "The BPS patch is truncated: it is only 7 bytes long");
    // Whole patches made wrong are named for what they are, not as cut short.
    row("apply: complete BPS, metadata past its end", {"apply", "rom.bin", "metadata.bps", "out.bin"}, 1,
        "The BPS patch is malformed: its metadata runs past the end of the patch");
    row("apply: complete BPS, an absurd result size", {"apply", "rom.bin", "absurd.bps", "out.bin"}, 1,
        "more than the 1073741824 bytes this program handles");
    row("apply: IPS run of 0 bytes", {"apply", "rom.bin", "rle0.ips", "out.bin"}, 1,
        "The IPS patch is malformed: its run-length record at 0x10 repeats its byte 0 times");
    row("apply: BPS on a file of another size", {"apply", "short.bin", "good.bps", "out.bin"}, 1,
        "made for a file of 131072 bytes, and this one has 5 bytes");
    row("apply: BPS on another file of that size", {"apply", "same.bin", "good.bps", "out.bin"}, 1,
        "made for a file with CRC-32 0x");
    // A patch compares the game's bytes: of an SMD file, not its header.
    row("apply: BPS on an SMD file of another size", {"apply", "smd9.bin", "good.bps", "out.bin"}, 1,
        "The BPS patch was made for a ROM of 131072 game bytes, and this SMD interleaved file holds 147456 game "
        "bytes (147968 file bytes): it is not the ROM the patch is for");
    row("apply: into a missing folder", {"apply", "rom.bin", "good.ips", "none/out.bin"}, 1, "cannot create file");
    row("apply: a result an SMD file cannot hold", {"apply", "smd.bin", "grow.ips", "out.bin"}, 1,
        "The result is 131073 bytes long, not a whole number of 16 KiB blocks");
    row("apply: two arguments", {"apply", "rom.bin", "good.ips"}, 2, "missing OUT");

    row("diff: no format", {"diff", "rom.bin", "same.bin", "out.txt"}, 2, "end it in .ips or .bps");
    row("diff: into an input", {"diff", "rom.bin", "good.ips", "good.ips"}, 2, "one of the files compared");
    row("diff: into the original", {"diff", "good.bps", "rom.bin", "./good.bps"}, 2, "one of the files compared");
    row("diff: IPS past 16 MiB", {"diff", "huge.bin", "huge2.bin", "out.ips"}, 1,
        "IPS cannot change a byte at 0x1000001");
    row("diff: missing file", {"diff", "rom.bin", "none.bin", "out.bps"}, 1, "No such file or directory");
    row("diff: four arguments", {"diff", "rom.bin", "same.bin", "out.bps", "more"}, 2, "unexpected argument");
    row("diff: both BPS writers", {"diff", "rom.bin", "same.bin", "out.bps", "--linear", "--delta"}, 2,
        "give --linear or --delta, not both");
    row("diff: a BPS writer for IPS", {"diff", "rom.bin", "same.bin", "out.ips", "--delta"}, 2,
        "--delta is for BPS patches");
}

void TestCliPatches::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, words);
#ifdef Q_OS_WIN
    if (arguments.contains(QLatin1String("link.bin")))
        QSKIP("QFile::link makes a shortcut file on Windows, not a link (the hard link row stands for it)");
#endif

    QByteArray other = m_rom;
    other[0x100] = static_cast<char>(~other[0x100]);
    const QByteArray ips = Ips::Make(m_rom, other);
    const QByteArray bps = Bps::Make(m_rom, other);
    QByteArray damaged = bps;
    damaged[6] = static_cast<char>(damaged[6] ^ 0x40);
    // The result's size, 0x20000 in three bytes after the source's, made 16 MiB: its
    // actions run out long before, but it is the CRC-32 that says what is wrong.
    QByteArray hugeSize = bps;
    QCOMPARE(hugeSize.mid(7, 3), QByteArray::fromHex("007F86"));
    hugeSize.replace(7, 3, QByteArray::fromHex("007F7E86"));
    const QByteArray huge(0x1100000, '\0');
    QByteArray huge2 = huge;
    huge2[0x1000001] = 1;
    const QList<std::pair<const char *, QByteArray>> files{
        {"good.ips", ips},
        {"good.bps", bps},
        {"same.bin", other},
        {"short.bin", "ABCDE"},
        {"out.bin", "an earlier result"},
        {"bad.ips", "PATCX" + ips.mid(5)},
        {"bad.bps", "BPS2" + bps.mid(4)},
        {"cut.ips", ips.chopped(3)},
        {"cut.bps", bps.chopped(2)},
        {"damaged.bps", damaged},
        {"metadata.bps", CompleteBps(m_rom, QByteArray::fromHex("8080C0") + "meta")},
        {"absurd.bps", CompleteBps(m_rom, QByteArray::fromHex("80 00000000000000 80 80 80"))},
        {"rle0.ips", "PATCH" + QByteArray::fromHex("000010 0000 0000 41") + "EOF"},
        {"smd.bin", ToSmd(RawRom().left(0x20000))},
        {"grow.ips", "PATCH" + QByteArray::fromHex("020000 0001 41") + "EOF"},
        {"smd9.bin", ToSmd(RawRom().left(0x24000))},
        {"hugesize.bps", hugeSize},
        {"tiny.bps", "BPS1" + QByteArray::fromHex("808080")},
    };
    for (const auto &[name, bytes] : files)
        QVERIFY(WriteFile(path(QLatin1String(name)), bytes));
    if (arguments.contains(QLatin1String("huge.bin"))) {
        QVERIFY(WriteFile(path(QStringLiteral("huge.bin")), huge));
        QVERIFY(WriteFile(path(QStringLiteral("huge2.bin")), huge2));
    }
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    QVERIFY(QFile::link(path(QStringLiteral("rom.bin")), path(QStringLiteral("link.bin"))));
    QVERIFY(ScratchFiles::HardLink(QFile::encodeName(path(QStringLiteral("rom.bin"))),
                                   QFile::encodeName(path(QStringLiteral("hard.bin")))));

    const QMap<QString, QByteArray> before = Snapshot(m_dir->path());
    const Outcome outcome = Run(arguments, m_dir->path());
    QVERIFY2(outcome.exitCode == exitCode, qPrintable(Describe(outcome)));
    QVERIFY2(outcome.out.isEmpty() && outcome.err.startsWith(QLatin1String("kvz-color: "))
                 && outcome.err.count(QLatin1Char('\n')) == 1,
             qPrintable(Describe(outcome)));
    QVERIFY2(outcome.err.contains(words), qPrintable(Describe(outcome)));
    QCOMPARE(Snapshot(m_dir->path()), before);
}

void TestCliPatches::patchFileGivesTheInPlaceResult_data()
{
    QTest::addColumn<QByteArray>("rom");
    QTest::addColumn<QByteArray>("raw");     // the same ROM raw, which the patch is also for
    QTest::addColumn<QStringList>("change"); // SLOT and colours, as patch takes them
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("fixChecksum");
    QTest::addColumn<QString>("notes"); // what the report says beyond the record and the patch
    const QByteArray raw = RawRom();
    const QList<std::tuple<const char *, QByteArray, QString>> layouts{
        {"raw", raw, QString()},
        {"SMD", ToSmd(raw),
         QStringLiteral(
             "game.bin is SMD interleaved: the patch is in the game's own byte order, as for the raw ROM.\n")},
        {"byte-swapped", ToByteSwapped(raw),
         QStringLiteral("game.bin is byte-swapped: the patch is in the game's own byte order, as for the raw ROM.\n")}};
    for (const auto &[layout, rom, notes] : layouts) {
        QTest::addRow("%s, black, IPS", layout)
            << rom << raw << QStringList{"black", "--preset", "red"} << "ips" << false << notes;
        QTest::addRow("%s, opponent3, BPS, checksum", layout)
            << rom << raw << QStringList{"opponent3", "0EEE", "#DC2548", "0x4924DB"} << "bps" << true << notes;
        QTest::addRow("%s, ext24, BPS", layout)
            << rom << raw << QStringList{"ext24", "--preset", "opp3"} << "bps" << false << notes;
        QTest::addRow("%s, ext1, IPS, checksum", layout)
            << rom << raw << QStringList{"ext1", "--preset", "yellow"} << "ips" << true << notes;
    }
    // A raw ROM too short for the record is lengthened in place; the patch does the same.
    const QString lengthens = QStringLiteral("The palette lies past the end of game.bin: the patch lengthens the ROM "
                                             "from %1 to 1110104 bytes.\n");
    QTest::newRow("short raw file, ext3, IPS")
        << RawRom().left(0x800) << RawRom().left(0x800) << QStringList{"ext3", "--preset", "blue"} << "ips" << false
        << lengthens.arg(0x800);
    QTest::newRow("short raw file, ext3, BPS, checksum")
        << RawRom().left(0x801) << RawRom().left(0x801) << QStringList{"ext3", "--preset", "blue"} << "bps" << true
        << lengthens.arg(0x801);
}

void TestCliPatches::patchFileGivesTheInPlaceResult()
{
    QFETCH(QByteArray, rom);
    QFETCH(QByteArray, raw);
    QFETCH(QStringList, change);
    QFETCH(QString, format);
    QFETCH(bool, fixChecksum);
    QFETCH(QString, notes);
    QVERIFY(WriteFile(path(QStringLiteral("game.bin")), rom));
    QVERIFY(WriteFile(path(QStringLiteral("in-place.bin")), rom));
    QVERIFY(WriteFile(path(QStringLiteral("raw.bin")), raw));
    QVERIFY(WriteFile(path(QStringLiteral("raw-in-place.bin")), raw));
    const QString patch = QStringLiteral("colours.") + format;
    const QStringList checksum = fixChecksum ? QStringList{"--fix-checksum"} : QStringList{};

    const Outcome made = Run(QStringList{"patch", "game.bin"} + change + QStringList{"--" + format, patch} + checksum,
                             m_dir->path());
    QVERIFY2(made.exitCode == 0 && made.err.isEmpty(), qPrintable(Describe(made)));
    QVERIFY2(made.out.endsWith(QStringLiteral("game.bin is unchanged.\n") + notes), qPrintable(made.out));
    QVERIFY(ReadFile(path(QStringLiteral("game.bin"))) == rom);

    const Outcome inPlace = Run(QStringList{"patch", "in-place.bin"} + change + checksum, m_dir->path());
    QVERIFY2(inPlace.exitCode == 0, qPrintable(Describe(inPlace)));
    const QByteArray expected = ReadFile(path(QStringLiteral("in-place.bin")));
    QVERIFY(expected != rom);

    // A few bytes of actions, not a copy of the ROM. Lengthening a short file is a run
    // of zeros: one BPS action, or an 8-byte IPS record per 64 KiB.
    const qint64 growth = std::max<qint64>(0, QFileInfo(path(QStringLiteral("in-place.bin"))).size() - rom.size());
    const qint64 patchSize = QFileInfo(path(patch)).size();
    QVERIFY2(patchSize < 64 + 8 * (growth / 0xFFFF + 1), qPrintable(QString::number(patchSize)));

    const Outcome applied = Run({"apply", "game.bin", patch, "result.bin"}, m_dir->path());
    QVERIFY2(applied.exitCode == 0, qPrintable(Describe(applied)));
    const QByteArray result = ReadFile(path(QStringLiteral("result.bin")));
    QCOMPARE(result.size(), expected.size());
    QVERIFY(result == expected);
    if (fixChecksum) {
        const Outcome checked = Run({"checksum", "result.bin"}, m_dir->path());
        QVERIFY2(checked.out.contains(QLatin1String("The checksum is correct.")), qPrintable(Describe(checked)));
    }

    // Patches are shared for the raw ROM: made from any layout, it gives the raw ROM
    // what patching the raw ROM in place gives.
    QCOMPARE(Run(QStringList{"patch", "raw-in-place.bin"} + change + checksum, m_dir->path()).exitCode, 0);
    const Outcome appliedToRaw = Run({"apply", "raw.bin", patch, "raw-result.bin"}, m_dir->path());
    QVERIFY2(appliedToRaw.exitCode == 0, qPrintable(Describe(appliedToRaw)));
    QVERIFY(ReadFile(path(QStringLiteral("raw-result.bin"))) == ReadFile(path(QStringLiteral("raw-in-place.bin"))));
}

void TestCliPatches::ipsSetsColoursTheRomAlreadyHolds_data()
{
    QTest::addColumn<QByteArray>("held"); // black's record in the ROM the patch is made from
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("alreadyHeld");
    QTest::newRow("the colours already there") << QByteArray::fromHex("042C000A0008") << QStringList() << true;
    QTest::newRow("the colours and checksum already there")
        << QByteArray::fromHex("042C000A0008") << QStringList{"--fix-checksum"} << true;
    QTest::newRow("the first byte already there") << QByteArray::fromHex("04FFFFFFFFFF") << QStringList() << false;
}

void TestCliPatches::ipsSetsColoursTheRomAlreadyHolds()
{
    // An IPS patch has no check of the ROM it is applied to, so it holds the whole
    // record (and checksum) even where the ROM it was made from holds them: applied to
    // a ROM holding 00 there, it gives 042C, not 002C.
    QFETCH(QByteArray, held);
    QFETCH(QStringList, options);
    QFETCH(bool, alreadyHeld);
    QByteArray chosen = RawRom();
    chosen.replace(0x67B8, 6, held);
    QVERIFY(WriteFile(path(QStringLiteral("chosen.bin")), chosen));
    if (!options.isEmpty()) // the checksum, too, is what the patch writes
        QCOMPARE(Run(QStringList{"checksum", "chosen.bin", "--fix"}, m_dir->path()).exitCode, 0);
    QByteArray other = RawRom();
    other.replace(0x67B8, 6, QByteArray(6, '\0'));
    other.replace(0x18E, 2, QByteArray(2, '\0'));
    QVERIFY(WriteFile(path(QStringLiteral("other.bin")), other));

    const Outcome made = Run(QStringList{"patch", "chosen.bin", "black", "--preset", "red", "--ips", "red.ips"}
                                 + options,
                             m_dir->path());
    QVERIFY2(made.exitCode == 0, qPrintable(Describe(made)));
    QCOMPARE(made.out.contains(QStringLiteral("chosen.bin already holds these colours; the IPS patch writes them all "
                                              "the same.\n")),
             alreadyHeld);
    QCOMPARE(Run({"apply", "other.bin", "red.ips", "result.bin"}, m_dir->path()).exitCode, 0);
    QByteArray expected = other;
    expected.replace(0x67B8, 6, QByteArray::fromHex("042C000A0008"));
    if (!options.isEmpty())
        expected.replace(0x18E, 2, ReadFile(path(QStringLiteral("chosen.bin"))).mid(0x18E, 2));
    QVERIFY(ReadFile(path(QStringLiteral("result.bin"))) == expected);
}

void TestCliPatches::diffAndApplyInGameOrder_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("layout");
    for (const char *format : {"ips", "bps"})
        for (const char *layout : {"SMD", "byte-swapped"})
            QTest::addRow("%s, %s", format, layout) << format << layout;
}

void TestCliPatches::diffAndApplyInGameOrder()
{
    // The same two ROMs raw and in another layout: diff gives one patch for both, and
    // apply puts the raw ROMs' patch into the other layout's file, which keeps its layout.
    QFETCH(QString, format);
    QFETCH(QString, layout);
    const auto toLayout = [&](const QByteArray &raw) {
        return layout == QLatin1String("SMD") ? ToSmd(raw) : ToByteSwapped(raw);
    };
    const QByteArray original = RawRom();
    QByteArray modified = original;
    modified.replace(0x67B8, 6, QByteArray::fromHex("042C000A0008"));
    modified.replace(0x10F013, 3, "abc");
    const QList<std::pair<const char *, QByteArray>> files{{"original.bin", original},
                                                           {"modified.bin", modified},
                                                           {"original.rom", toLayout(original)},
                                                           {"modified.rom", toLayout(modified)}};
    for (const auto &[name, bytes] : files)
        QVERIFY(WriteFile(path(QLatin1String(name)), bytes));
    const QString rawPatch = QStringLiteral("raw.") + format;
    const QString layoutPatch = QStringLiteral("layout.") + format;
    QCOMPARE(Run({"diff", "original.bin", "modified.bin", rawPatch}, m_dir->path()).exitCode, 0);
    const Outcome diff = Run({"diff", "original.rom", "modified.rom", layoutPatch}, m_dir->path());
    QVERIFY2(diff.exitCode == 0, qPrintable(Describe(diff)));
    const QString name = layout == QLatin1String("SMD") ? QStringLiteral("SMD interleaved") : layout;
    QCOMPARE(diff.out,
             QStringLiteral("%1: %2 bytes\n"
                            "original.rom is %3: compared in the game's own byte order, as the raw ROM.\n"
                            "modified.rom is %3: compared in the game's own byte order, as the raw ROM.\n")
                 .arg(layoutPatch)
                 .arg(QFileInfo(path(layoutPatch)).size())
                 .arg(name));
    QVERIFY(ReadFile(path(layoutPatch)) == ReadFile(path(rawPatch)));

    const Outcome apply = Run({"apply", "original.rom", rawPatch, "result.rom"}, m_dir->path());
    QVERIFY2(apply.exitCode == 0, qPrintable(Describe(apply)));
    QCOMPARE(apply.out,
             QStringLiteral("result.rom: %1 bytes\n"
                            "original.rom is %2: the patch went to the game's bytes, and result.rom is %2 "
                            "too.\n")
                 .arg(QFileInfo(path(QStringLiteral("result.rom"))).size())
                 .arg(name));
    QVERIFY(ReadFile(path(QStringLiteral("result.rom"))) == toLayout(modified));
}

void TestCliPatches::patchFileRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("words");
    auto row = [](const char *name, const QStringList &arguments, int exitCode, const char *words) {
        QTest::newRow(name) << arguments << exitCode << QString::fromUtf8(words);
    };
    row("both formats", {"patch", "rom.bin", "black", "--preset", "red", "--ips", "a.ips", "--bps", "a.bps"}, 2,
        "not both");
    row("the ROM as the patch", {"patch", "rom.bin", "black", "--preset", "red", "--ips", "./rom.bin"}, 2,
        "is the ROM itself");
    row("no ROM", {"patch", "none.bin", "black", "--preset", "red", "--bps", "a.bps"}, 1, "No such file or directory");
    row("bad colour", {"patch", "rom.bin", "black", "042C", "000A", "0009", "--bps", "a.bps"}, 2, "digit 9 is odd");
    row("record past the end of an SMD file", {"patch", "smd.bin", "ext1", "--preset", "red", "--bps", "a.bps"}, 1,
        "a.bps\": The palette at 0x10F012 lies past the end of");
    row("into a missing folder", {"patch", "rom.bin", "black", "--preset", "red", "--ips", "none/a.ips"}, 1,
        "cannot create file");
}

void TestCliPatches::patchFileRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, words);
    QVERIFY(WriteFile(path(QStringLiteral("smd.bin")), ToSmd(RawRom().left(0x20000))));
    const QMap<QString, QByteArray> before = Snapshot(m_dir->path());
    const Outcome outcome = Run(arguments, m_dir->path());
    QVERIFY2(outcome.exitCode == exitCode && outcome.err.count(QLatin1Char('\n')) == 1 && outcome.err.contains(words)
                 && outcome.out.isEmpty(),
             qPrintable(Describe(outcome)));
    QCOMPARE(Snapshot(m_dir->path()), before);
}

void TestCliPatches::smdWithBytesAfterItsBlocks_data()
{
    QTest::addColumn<QByteArray>("raw");  // the game
    QTest::addColumn<QByteArray>("tail"); // what the dump holds after its whole blocks
    const QByteArray raw = RawRom().left(0x24000);
    QTest::newRow("100 stray bytes") << raw << QByteArray(100, '\xF7');
    // Nine blocks by its header, the last cut short: eight whole ones are the game.
    QTest::newRow("a last block cut short") << raw.left(0x20000) << ToSmd(raw).right(0x4000).left(0x3000);
}

void TestCliPatches::smdWithBytesAfterItsBlocks()
{
    // An SMD dump whose header and console name agree is SMD, bytes after its last
    // whole block or not: patched and patch-applied where that layout keeps the game's
    // bytes, never at the raw offsets, the bytes after the blocks kept as they are,
    // and no word of an unknown layout.
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, tail);
    QByteArray smd = ToSmd(raw);
    if (tail.size() == 0x3000)
        smd[0] = char(9); // the header counts the block cut short too
    QVERIFY(WriteFile(path(QStringLiteral("dump.smd")), smd + tail));
    QVERIFY(WriteFile(path(QStringLiteral("game.smd")), smd + tail));
    QByteArray patchedRaw = raw;
    patchedRaw.replace(0x67B8, 6, QByteArray::fromHex("042C000A0008"));

    const Outcome patched = Run({"patch", "dump.smd", "black", "--preset", "red"}, m_dir->path());
    QVERIFY2(patched.exitCode == 0 && patched.err.isEmpty(), qPrintable(Describe(patched)));
    QCOMPARE(patched.out,
             QStringLiteral("Black palette (black) at 0x67B8: 04 2C 00 0A 00 08\n"
                            "dump.smd is SMD interleaved: the bytes went where that layout keeps "
                            "them.\n"));
    QByteArray expected = ToSmd(patchedRaw) + tail;
    expected[0] = smd[0];
    QVERIFY(ReadFile(path(QStringLiteral("dump.smd"))) == expected);

    // A patch for the raw game applies to the dump in its layout, with the same result.
    QVERIFY(WriteFile(path(QStringLiteral("red.ips")), Ips::Make(raw, patchedRaw)));
    const Outcome applied = Run({"apply", "game.smd", "red.ips", "result.smd"}, m_dir->path());
    QVERIFY2(applied.exitCode == 0 && applied.err.isEmpty(), qPrintable(Describe(applied)));
    QVERIFY(ReadFile(path(QStringLiteral("result.smd"))) == expected);

    // And a palette patch made from it is the raw game's.
    const Outcome made = Run({"patch", "game.smd", "black", "--preset", "red", "--bps", "red.bps"}, m_dir->path());
    QVERIFY2(made.exitCode == 0 && made.err.isEmpty(), qPrintable(Describe(made)));
    QVERIFY(Bps::Apply(raw, ReadFile(path(QStringLiteral("red.bps")))) == patchedRaw);
}

void TestCliPatches::outputThroughALinkToNothingYet()
{
#ifdef Q_OS_WIN
    QSKIP("symbolic links are made by privileged users only on Windows");
#else
    // The output named by a symbolic link whose file is not there yet: the file it
    // names is made, and the link stays a link.
    QByteArray modified = m_rom;
    modified.replace(0x67B8, 6, QByteArray::fromHex("042C000A0008"));
    QVERIFY(WriteFile(path(QStringLiteral("modified.bin")), modified));
    QVERIFY(QFile::link(QStringLiteral("target.bps"), path(QStringLiteral("link.bps"))));
    const Outcome diff = Run({"diff", "rom.bin", "modified.bin", "link.bps"}, m_dir->path());
    QVERIFY2(diff.exitCode == 0 && diff.err.isEmpty(), qPrintable(Describe(diff)));
    QCOMPARE(diff.out,
             QStringLiteral("link.bps: %1 bytes\n").arg(QFileInfo(path(QStringLiteral("target.bps"))).size()));
    QVERIFY(QFileInfo(path(QStringLiteral("link.bps"))).isSymLink());
    QCOMPARE(QFileInfo(path(QStringLiteral("link.bps"))).symLinkTarget(), path(QStringLiteral("target.bps")));
    QVERIFY(Bps::Apply(m_rom, ReadFile(path(QStringLiteral("target.bps")))) == modified);
#endif
}

QTEST_GUILESS_MAIN(TestCliPatches)
#include "tst_cli_patches.moc"
