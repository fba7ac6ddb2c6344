#include "rom/PaletteRecord.h"
#include "rom/PaletteWriter.h"
#include "support/ChildProcess.h"
#include "support/EditorFacts.h"
#include "support/MessageRecorder.h"
#include "support/ScratchFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

using namespace ScratchFiles;

using Colors = std::array<TColor, 3>;
using WriteFunction = bool (*)(const QString &, int, TColor, TColor, TColor);

// One of the two writers aimed at one slot, with the offset the ROM keeps it at.
struct Target
{
    WriteFunction write = nullptr;
    int slot = 0;
    qint64 offset = 0;
};

enum class Isolation {
    None,
    AsNobody,      // in a child process that has given up root
    FileSizeLimit, // in a child process whose files cannot grow past sizeLimit
};

// What must hold of the path once the writer is done.
enum class Afterwards { Absent, StillFolder, Unchanged, KeepsPrefix, HasRecord, NotChecked };

struct Situation
{
    QString path;
    QByteArray before; // the file's content beforehand
    Isolation isolation = Isolation::None;
    qint64 sizeLimit = 0;
    bool succeeds = false;
    Afterwards afterwards = Afterwards::NotChecked;
};
// Builds a row's situation in a fresh folder, for a record at offset.
using Setup = Situation (*)(const QDir &dir, qint64 offset);

Q_DECLARE_METATYPE(Colors)
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(Setup)

namespace {

constexpr qint64 kRomSize = 2 * 1024 * 1024;
using EditorFacts::kStartColours;
constexpr qint64 kSame = -1; // FirstDifference of equal contents
const QString kUnableToSave = QStringLiteral("Unable to save changes");

QByteArray StartRecord()
{
    return QByteArray::fromHex("042C000A0008");
}

QByteArray Bytes(const PaletteRecord &record)
{
    return QByteArray(reinterpret_cast<const char *>(record.data()), static_cast<qsizetype>(record.size()));
}

Target Standard(int slot, qint64 offset)
{
    return {WriteStandardPalette, slot, offset};
}

Target Extended(int slot, qint64 offset)
{
    return {WriteExtendedPalette, slot, offset};
}

struct Attempt
{
    bool returned = false;
    QStringList messages;
};

Attempt Write(const Target &target, const QString &path, const Colors &colors = kStartColours)
{
    MessageRecorder recorder;
    const bool returned = target.write(path, target.slot, colors[0], colors[1], colors[2]);
    return {returned, recorder.messages};
}

// A folder of its own holding a ROM-sized file of the pattern.
struct ScratchRom
{
    explicit ScratchRom(const QByteArray &content = Pattern(kRomSize))
        : path(dir.filePath(QStringLiteral("Kavazor_(U)_[!].bin"))), original(content)
    {
        ready = dir.isValid() && WriteFile(path, original);
    }
    QTemporaryDir dir;
    QString path;
    QByteArray original;
    bool ready = false;
};

// The fields of an attempt made in a child process, passed back as text; a report
// starting with "setup:" says why the child could not make the attempt.
QByteArray Encode(const Attempt &attempt)
{
    const QStringList fields = QStringList(attempt.returned ? QStringLiteral("true") : QStringLiteral("false"))
        + attempt.messages;
    return fields.join(QChar(0x1F)).toUtf8();
}

QByteArray SetupFailure(const char *why)
{
    return QByteArray("setup: ") + why;
}

// Writes as nobody a file that nobody may read but not write, so that it is the
// file's own permission that must stop the writer, for root as for anyone.
QByteArray WriteAsNobody(const Target &target, const QString &path)
{
    if (ChildProcess::IsRoot() && !ChildProcess::BecomeNobody())
        return SetupFailure("cannot give up root");
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        return SetupFailure("the file cannot be read: is a folder above it private?");
    if (QFileInfo(path).isWritable())
        return SetupFailure("the file is still writable");
    return Encode(Write(target, path));
}

QByteArray WriteWithSizeLimit(const Target &target, const QString &path, qint64 limit)
{
    if (!ChildProcess::LimitFileSize(limit))
        return SetupFailure("cannot limit the file size");
    return Encode(Write(target, path));
}

} // namespace

class TestPaletteWriter : public QObject
{
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void slotOffsets_data();
    void slotOffsets();
    void writingTwiceEqualsWritingOnce_data();
    void writingTwiceEqualsWritingOnce();
    void shortFileGrows_data();
    void shortFileGrows();
    void troublesomeFiles_data();
    void troublesomeFiles();
    void slotOutsideTheTable_data();
    void slotOutsideTheTable();
    void unknownLayoutIsToldOnStandardError();
};

void TestPaletteWriter::unknownLayoutIsToldOnStandardError()
{
    // No console header in any layout: patched as raw, the same message as ever, and a
    // warning on standard error.
    ScratchRom unknown;
    QVERIFY(unknown.ready);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^tst_palette_writer: warning: \"%1\" shows no console "
                                                           "header in any known layout .*, so it is taken as raw$")
                                                .arg(QRegularExpression::escape(QDir::toNativeSeparators(
                                                    QFileInfo(unknown.path).absoluteFilePath())))));
    const Attempt attempt = Write(Standard(0, 0x67B8), unknown.path);
    QVERIFY(attempt.returned);
    QCOMPARE(attempt.messages, QStringList());
    QCOMPARE(FirstDifference(ReadFile(unknown.path), Overlaid(unknown.original, 0x67B8, StartRecord())), kSame);

    // A ROM with its header says nothing.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("warning")));
    ScratchRom raw(Overlaid(Pattern(kRomSize), 0x100, "SEGA MEGA DRIVE "));
    QVERIFY(raw.ready);
    QVERIFY(Write(Extended(3, 0x10F072), raw.path).returned);
}

void TestPaletteWriter::records_data()
{
    QTest::addColumn<Colors>("colors");
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("start-up colours") << kStartColours << StartRecord();
    QTest::newRow("white") << Colors{clWhite, clWhite, clWhite} << QByteArray::fromHex("0EEE0EEE0EEE");
    QTest::newRow("black") << Colors{clBlack, clBlack, clBlack} << QByteArray::fromHex("000000000000");
    // Red, green and blue at level 7 alone: where each channel's nibble goes.
    QTest::newRow("one channel each") << Colors{0x0000FF, 0x00FF00, 0xFF0000} << QByteArray::fromHex("000E00E00E00");
    // Not snapped, top byte set: the record holds the levels and nothing of the rest.
    QTest::newRow("not console-legal") << Colors{0xFF0000BD, 0x12DB926D, 0xAB123456}
                                       << QByteArray::fromHex("000A0C860024");
}

void TestPaletteWriter::records()
{
    QFETCH(Colors, colors);
    QFETCH(QByteArray, record);
    QCOMPARE(Bytes(MakePaletteRecord(colors[0], colors[1], colors[2])), record);

    ScratchRom rom;
    QVERIFY(rom.ready);
    const Attempt attempt = Write(Standard(0, 0x67B8), rom.path, colors);
    QVERIFY(attempt.returned);
    QCOMPARE(attempt.messages, QStringList());
    QCOMPARE(FirstDifference(ReadFile(rom.path), Overlaid(rom.original, 0x67B8, record)), kSame);
}

void TestPaletteWriter::slotOffsets_data()
{
    QTest::addColumn<Target>("target");
    QTest::newRow("standard 0") << Standard(0, 0x67B8);
    QTest::newRow("standard 1") << Standard(1, 0x6778);
    QTest::newRow("standard 2") << Standard(2, 0x67F8);
    QTest::newRow("standard 3") << Standard(3, 0x6818);
    QTest::newRow("standard 4") << Standard(4, 0x67D8);
    QTest::newRow("standard 5") << Standard(5, 0x6878);
    QTest::newRow("standard 6") << Standard(6, 0x6858);
    QTest::newRow("standard 7") << Standard(7, 0x6798);
    QTest::newRow("extended 0") << Extended(0, 0x10F012);
    QTest::newRow("extended 1") << Extended(1, 0x10F032);
    QTest::newRow("extended 23") << Extended(23, 0x10F2F2);
}

void TestPaletteWriter::slotOffsets()
{
    QFETCH(Target, target);
    ScratchRom rom;
    QVERIFY(rom.ready);
    const Attempt attempt = Write(target, rom.path);
    QVERIFY(attempt.returned);
    QCOMPARE(attempt.messages, QStringList());
    // The six bytes at the slot's offset and not one byte more changed.
    QCOMPARE(FirstDifference(ReadFile(rom.path), Overlaid(rom.original, target.offset, StartRecord())), kSame);
}

void TestPaletteWriter::writingTwiceEqualsWritingOnce_data()
{
    QTest::addColumn<Target>("target");
    QTest::newRow("standard 3") << Standard(3, 0x6818);
    QTest::newRow("extended 5") << Extended(5, 0x10F0B2);
}

void TestPaletteWriter::writingTwiceEqualsWritingOnce()
{
    QFETCH(Target, target);
    ScratchRom rom;
    QVERIFY(rom.ready);
    QVERIFY(Write(target, rom.path).returned);
    const QByteArray once = ReadFile(rom.path);
    QVERIFY(Write(target, rom.path).returned);
    QCOMPARE(FirstDifference(ReadFile(rom.path), once), kSame);
    QCOMPARE(FirstDifference(once, Overlaid(rom.original, target.offset, StartRecord())), kSame);
}

void TestPaletteWriter::shortFileGrows_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<qint64>("initialSize");
    QTest::addColumn<qint64>("grownSize");
    QTest::newRow("16 bytes, standard 0") << Standard(0, 0x67B8) << qint64{16} << qint64{26558};
    QTest::newRow("16 bytes, extended 0") << Extended(0, 0x10F012) << qint64{16} << qint64{0x10F018};
    QTest::newRow("empty, extended 23") << Extended(23, 0x10F2F2) << qint64{0} << qint64{0x10F2F8};
    QTest::newRow("ends at the record") << Standard(7, 0x6798) << qint64{0x6798} << qint64{0x679E};
    QTest::newRow("ends inside the record") << Standard(5, 0x6878) << qint64{0x687B} << qint64{0x687E};
    QTest::newRow("ends inside, extended") << Extended(1, 0x10F032) << qint64{0x10F035} << qint64{0x10F038};
}

void TestPaletteWriter::shortFileGrows()
{
    QFETCH(Target, target);
    QFETCH(qint64, initialSize);
    QFETCH(qint64, grownSize);
    ScratchRom rom(Pattern(initialSize));
    QVERIFY(rom.ready);
    const Attempt attempt = Write(target, rom.path);
    QVERIFY(attempt.returned);
    QCOMPARE(attempt.messages, QStringList());

    const QByteArray after = ReadFile(rom.path);
    QCOMPARE(qint64{after.size()}, grownSize);
    // The old bytes first, then zeros up to the record, then the record.
    QCOMPARE(FirstDifference(after, Overlaid(rom.original, target.offset, StartRecord())), kSame);
    QVERIFY2(!HasHoles(rom.path), "the gap must be written as zeros, not left as a hole");
}

// Files a patch can fail on, each ending in one "Unable to save changes" and false,
// and a path in other scripts, which must just work. Every row runs both writers.
void TestPaletteWriter::troublesomeFiles_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<Setup>("setup");

    const std::pair<const char *, Setup> situations[] = {
        {"missing file",
         [](const QDir &dir, qint64) {
             return Situation{dir.filePath(QStringLiteral("Kavazor_(U)_[!].bin")),
                              {},
                              Isolation::None,
                              0,
                              false,
                              Afterwards::Absent};
         }},
        {"missing folder",
         [](const QDir &dir, qint64) {
             return Situation{dir.filePath(QStringLiteral("roms/Kavazor_(U)_[!].bin")),
                              {},
                              Isolation::None,
                              0,
                              false,
                              Afterwards::Absent};
         }},
        {"folder",
         [](const QDir &dir, qint64) {
             dir.mkdir(QStringLiteral("roms"));
             return Situation{dir.filePath(QStringLiteral("roms")),
                              {},
                              Isolation::None,
                              0,
                              false,
                              Afterwards::StillFolder};
         }},
        {"read-only file",
         [](const QDir &dir, qint64) {
             Situation s{dir.filePath(QStringLiteral("rom.bin")),
                         Pattern(kRomSize),
                         Isolation::AsNobody,
                         0,
                         false,
                         Afterwards::Unchanged};
             WriteFile(s.path, s.before);
             QFile::setPermissions(s.path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
             // nobody must get through the folder to find the file unwritable.
             QFile::setPermissions(dir.path(),
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                       | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
             return s;
         }},
        // Opens for update, then refuses every byte.
        {"/dev/full",
         [](const QDir &, qint64) {
             return Situation{QStringLiteral("/dev/full"), {}, Isolation::None, 0, false, Afterwards::NotChecked};
         }},
        // A regular file the writer can open and place in, which fills up on the way:
        // first while zero-filling the gap, then in the middle of the record.
        {"file fills up before the record",
         [](const QDir &dir, qint64) {
             Situation s{dir.filePath(QStringLiteral("rom.bin")),
                         Pattern(16),
                         Isolation::FileSizeLimit,
                         4096,
                         false,
                         Afterwards::KeepsPrefix};
             WriteFile(s.path, s.before);
             return s;
         }},
        {"file fills up inside the record",
         [](const QDir &dir, qint64 offset) {
             Situation s{dir.filePath(QStringLiteral("rom.bin")),
                         Pattern(offset),
                         Isolation::FileSizeLimit,
                         offset + 3,
                         false,
                         Afterwards::KeepsPrefix};
             WriteFile(s.path, s.before);
             return s;
         }},
        // Not a failure: the name goes to the file system as it is, whatever its script.
        {"folder named in Cyrillic and Japanese",
         [](const QDir &dir, qint64) {
             const std::filesystem::path folder = std::filesystem::path(dir.path().toStdU16String()) / u8"Ромы"
                 / u8"ゲーム";
             Situation s{dir.filePath(QStringLiteral("Ромы/ゲーム/Kavazor_(U)_[!].bin")),
                         Pattern(kRomSize),
                         Isolation::None,
                         0,
                         true,
                         Afterwards::HasRecord};
             // Made without Qt, so that the writer cannot pass by sharing a mistake.
             std::filesystem::create_directories(folder);
             std::ofstream(folder / u8"Kavazor_(U)_[!].bin", std::ios::binary)
                 .write(s.before.constData(), s.before.size());
             return s;
         }},
    };
    for (const auto &[name, setup] : situations) {
        QTest::addRow("%s, standard 0", name) << Standard(0, 0x67B8) << setup;
        QTest::addRow("%s, extended 23", name) << Extended(23, 0x10F2F2) << setup;
    }
}

void TestPaletteWriter::troublesomeFiles()
{
    QFETCH(Target, target);
    QFETCH(Setup, setup);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Situation s = setup(QDir(dir.path()), target.offset);
    if (s.path == QLatin1String("/dev/full") && !QFileInfo::exists(s.path))
        QSKIP("This system has no /dev/full");
    if (s.isolation != Isolation::None && !ChildProcess::Supported)
        QSKIP("Needs a child process to give up root or cap file sizes");

    Attempt attempt;
    if (s.isolation == Isolation::None) {
        attempt = Write(target, s.path);
    } else {
        const std::optional<QByteArray> report = ChildProcess::Run([&] {
            return s.isolation == Isolation::AsNobody ? WriteAsNobody(target, s.path)
                                                      : WriteWithSizeLimit(target, s.path, s.sizeLimit);
        });
        QVERIFY2(report, "the child process did not finish");
        QVERIFY2(!report->startsWith("setup:"), report->constData());
        const QStringList fields = QString::fromUtf8(*report).split(QChar(0x1F));
        attempt = {fields.front() == QLatin1String("true"), fields.mid(1)};
    }

    if (s.succeeds) {
        QVERIFY(attempt.returned);
        QCOMPARE(attempt.messages, QStringList());
    } else {
        QVERIFY(!attempt.returned);
        QCOMPARE(attempt.messages, QStringList{kUnableToSave});
    }

    switch (s.afterwards) {
    case Afterwards::Absent:
        QVERIFY(!QFileInfo::exists(s.path));
        break;
    case Afterwards::StillFolder:
        QVERIFY(QFileInfo(s.path).isDir());
        break;
    case Afterwards::Unchanged:
        QCOMPARE(FirstDifference(ReadFile(s.path), s.before), kSame);
        break;
    case Afterwards::KeepsPrefix:
        // Bytes placed before the failure may stay; the old ones are untouched.
        QVERIFY(ReadFile(s.path).startsWith(s.before));
        break;
    case Afterwards::HasRecord:
        QCOMPARE(FirstDifference(ReadFile(s.path), Overlaid(s.before, target.offset, StartRecord())), kSame);
        break;
    case Afterwards::NotChecked:
        break;
    }
}

void TestPaletteWriter::slotOutsideTheTable_data()
{
    QTest::addColumn<Target>("target");
    QTest::newRow("standard -1") << Standard(-1, 0);
    QTest::newRow("standard 8") << Standard(8, 0);
    QTest::newRow("extended -1") << Extended(-1, 0);
    QTest::newRow("extended 24") << Extended(24, 0);
}

// No caller passes such a slot; should one ever, it must not land anywhere.
void TestPaletteWriter::slotOutsideTheTable()
{
    QFETCH(Target, target);
    ScratchRom rom;
    QVERIFY(rom.ready);
    const Attempt attempt = Write(target, rom.path);
    QVERIFY(!attempt.returned);
    QCOMPARE(attempt.messages, QStringList{kUnableToSave});
    QCOMPARE(FirstDifference(ReadFile(rom.path), rom.original), kSame);
}

QTEST_GUILESS_MAIN(TestPaletteWriter)
#include "tst_palette_writer.moc"
