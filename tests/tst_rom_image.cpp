#include "platform/FileCalls.h"
#include "rom/GameOrder.h"
#include "rom/HeaderChecksum.h"
#include "rom/PlannedChanges.h"
#include "rom/RomImage.h"
#include "rom/RomPalettes.h"
#include "rom/RomPatcher.h"
#include "support/ChildProcess.h"
#include "support/FileCallProbe.h"
#include "support/FileSizeCap.h"
#include "support/PeerProgram.h"
#include "support/ScratchFiles.h"
#include "support/SyntheticRom.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <optional>

#ifdef Q_OS_UNIX
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

Q_DECLARE_METATYPE(RomLayout)
Q_DECLARE_METATYPE(RomSlot)
Q_DECLARE_METATYPE(FileCalls::Kind)

namespace {

using ScratchFiles::ReadFile;
using ScratchFiles::WriteFile;

const std::array<TColor, 3> kRed{0x4924DB, 0x0000BD, 0x00008F}; // 042C 000A 0008
const RomSlot kBlack{RomSlot::Kind::Standard, 0};
const RomSlot kExt24{RomSlot::Kind::Extended, 23};

void AddLayoutRows()
{
    QTest::addColumn<RomLayout>("layout");
    QTest::newRow("raw") << RomLayout::Raw;
    QTest::newRow("SMD") << RomLayout::Smd;
    QTest::newRow("byte-swapped") << RomLayout::ByteSwapped;
}

// A palette patch with the checksum fix, and the three states a file may be in while
// it is written: as it was, with the record (and its lengthening) but the old checksum,
// and patched.
struct CheckedPatch
{
    QByteArray before;
    RomSlot slot;
    QByteArray recordOnly;
    QByteArray patched;
};

void AddCheckedPatchRows()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<RomSlot>("slot");
    // A wrong stored checksum, so that the fix changes it.
    const QByteArray raw = SyntheticRom::Make(0x20000, 0x1111);
    QTest::newRow("raw, record inside") << raw << kBlack;
    QTest::newRow("raw, lengthened for the record") << SyntheticRom::Make(0x4000, 0x1111) << kExt24;
    QTest::newRow("SMD") << SyntheticRom::ToLayout(raw, RomLayout::Smd) << kBlack;
    QTest::newRow("byte-swapped") << SyntheticRom::ToLayout(raw, RomLayout::ByteSwapped) << kBlack;
}

// Every position where a and b differ, a shorter one read as zeros beyond its end.
QList<qint64> Differences(const QByteArray &a, const QByteArray &b)
{
    QList<qint64> positions;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if ((i < a.size() ? a[i] : 0) != (i < b.size() ? b[i] : 0))
            positions << i;
    return positions;
}

bool Covers(const FileCalls::Call &write, const QList<qint64> &positions)
{
    return std::all_of(positions.begin(), positions.end(),
                       [&](qint64 at) { return at >= write.position && at < write.position + write.size; });
}

} // namespace

class TestRomImage : public QObject
{
    Q_OBJECT
private slots:
    void detectsTheLayout_data();
    void detectsTheLayout();
    void everyLayoutReadsTheSame_data() { AddLayoutRows(); }
    void everyLayoutReadsTheSame();
    void smdTailIsNoGameAndStays_data();
    void smdTailIsNoGameAndStays();
    void shortFilesHaveNoHeaderAndPalettesPastTheEnd();
    void checksumInAnyPieces();
    void hugeSparseFileInBoundedMemory();

    void patchingEveryLayoutMatchesRaw_data();
    void patchingEveryLayoutMatchesRaw();
    void planLengthensARawFileFromItsEnd();
    void interleavedFilesAreNeverLengthened_data();
    void interleavedFilesAreNeverLengthened();
    void failedPatchPutsTheOldLengthBack();
    void concurrentPatchesKeepBothRecords();
    void recordBeforeChecksum_data() { AddCheckedPatchRows(); }
    void recordBeforeChecksum();
    void killAtEveryCall_data() { AddCheckedPatchRows(); }
    void killAtEveryCall();
    void killedBySizeLimitWhileLengthening();
    void failureAtEveryCallLeavesEveryByte_data() { AddCheckedPatchRows(); }
    void failureAtEveryCallLeavesEveryByte();
    void fullDiskLeavesTheChecksum();
    void lockHeldTooLong();
    void patchWaitsForTheLock();
    void lockedRomStaysReadable();

private:
    CheckedPatch Prepared();
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    QTemporaryDir m_dir;
};

void TestRomImage::detectsTheLayout_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<RomLayout>("expected");
    const QByteArray raw = SyntheticRom::Make(0x20000);
    QTest::newRow("raw") << raw << RomLayout::Raw;
    QTest::newRow("SMD") << SyntheticRom::ToLayout(raw, RomLayout::Smd) << RomLayout::Smd;
    QTest::newRow("byte-swapped") << SyntheticRom::ToLayout(raw, RomLayout::ByteSwapped) << RomLayout::ByteSwapped;
    QByteArray noName = raw;
    noName.replace(0x100, 4, "XXXX");
    QTest::newRow("no console name") << noName << RomLayout::Unknown;
    // SMD-sized and interleaved, but what it puts back together is no header.
    QTest::newRow("SMD without header") << SyntheticRom::ToLayout(noName, RomLayout::Smd) << RomLayout::Unknown;
    // No "SEGA" anywhere, but an SMD file's own header and size: the game's name may
    // start otherwise. The header must give the right block count and 0xAA 0xBB.
    QByteArray smdHeaderOnly = SyntheticRom::ToLayout(noName, RomLayout::Smd);
    smdHeaderOnly[0] = char(8);
    QTest::newRow("SMD told by its own header") << smdHeaderOnly << RomLayout::Smd;
    QByteArray wrongCount = smdHeaderOnly;
    wrongCount[0] = char(9);
    QTest::newRow("SMD header with another block count") << wrongCount << RomLayout::Unknown;
    QByteArray noMarker = smdHeaderOnly;
    noMarker[9] = char(0xBC);
    QTest::newRow("SMD header without 0xAA 0xBB") << noMarker << RomLayout::Unknown;
    QTest::newRow("SMD header on a file of a wrong size") << smdHeaderOnly + 'x' << RomLayout::Unknown;
    QByteArray big = SyntheticRom::ToLayout(SyntheticRom::Make(0x404000), RomLayout::Smd); // 257 blocks
    big.replace(0x200, 0x4000, QByteArray(0x4000, '\xF5'));                                // no name
    big[0] = char(1);
    QTest::newRow("SMD of 257 blocks, the count's low byte") << big << RomLayout::Smd;
    // Bytes after the last whole block, stray or of a last block cut short: the name
    // in the first block says SMD all the same, and the whole blocks are the game.
    const QByteArray smd = SyntheticRom::ToLayout(raw, RomLayout::Smd);
    QTest::newRow("SMD with a byte after its last block") << smd + 'x' << RomLayout::Smd;
    QTest::newRow("SMD with 100 stray bytes") << smd + QByteArray(100, '\xF7') << RomLayout::Smd;
    QTest::newRow("SMD with its last block cut short") << smd.chopped(100) << RomLayout::Smd;
    QTest::newRow("SMD with no whole block") << smd.left(0x200 + 0x3000) << RomLayout::Unknown;
    QTest::newRow("empty") << QByteArray() << RomLayout::Unknown;
}

void TestRomImage::detectsTheLayout()
{
    QFETCH(QByteArray, file);
    QFETCH(RomLayout, expected);
    QCOMPARE(RomImage(file).Layout(), expected);
}

void TestRomImage::smdTailIsNoGameAndStays_data()
{
    QTest::addColumn<QByteArray>("tail"); // what follows the whole blocks
    QTest::newRow("stray bytes") << QByteArray(100, '\xF7');
    QTest::newRow("a last block cut short") << QByteArray(0x3000, '\xF9');
}

void TestRomImage::smdTailIsNoGameAndStays()
{
    // An SMD dump with bytes after its last whole block: its game is its whole blocks,
    // patched where the layout keeps them (never at the raw offsets), and the bytes
    // after them stay as they are, in place and through a patch file's round trip.
    QFETCH(QByteArray, tail);
    const QByteArray raw = SyntheticRom::Make(0x20000);
    const QByteArray file = SyntheticRom::ToLayout(raw, RomLayout::Smd) + tail;
    QVERIFY(WriteFile(path("rom.smd"), file));
    {
        const RomImage rom = RomImage::Open(path("rom.smd"));
        QCOMPARE(rom.Layout(), RomLayout::Smd);
        QCOMPARE(rom.GameSize(), raw.size());
        QCOMPARE(rom.ReadGame(0, 0x30000), raw);
        QVERIFY(rom.Header().ChecksumMatches());
    }
    QCOMPARE(GameOrder::FromFile(file, RomLayout::Smd), raw);
    QVERIFY(GameOrder::ToFile(raw, RomLayout::Smd, file) == file);

    const InPlacePatch patch = WritePaletteInPlace(path("rom.smd"), kBlack, kRed, true);
    QCOMPARE(patch.layout, RomLayout::Smd);
    QByteArray patchedRaw = raw;
    SyntheticRom::Put(patchedRaw, 0x67B8, "042C000A0008");
    patchedRaw.replace(0x18E, 2,
                       QByteArray::fromHex(
                           QByteArray::number(SyntheticRom::Checksum(patchedRaw), 16).rightJustified(4, '0')));
    QVERIFY(ReadFile(path("rom.smd")) == SyntheticRom::ToLayout(patchedRaw, RomLayout::Smd) + tail);
    // A record in no whole block is past the end: refused, as for any SMD file.
    QVERIFY_THROWS_EXCEPTION(RomError, WritePaletteInPlace(path("rom.smd"), kExt24, kRed, false));
    QVERIFY(ReadFile(path("rom.smd")) == SyntheticRom::ToLayout(patchedRaw, RomLayout::Smd) + tail);
}

void TestRomImage::everyLayoutReadsTheSame()
{
    QFETCH(RomLayout, layout);
    const QByteArray raw = SyntheticRom::Make();
    QVERIFY(WriteFile(path("rom"), SyntheticRom::ToLayout(raw, layout)));
    const RomImage rom = RomImage::Open(path("rom"));
    QCOMPARE(rom.Layout(), layout);
    QCOMPARE(rom.GameSize(), raw.size());
    QCOMPARE(rom.ReadGame(0, raw.size()), raw);

    const RomHeader header = rom.Header();
    QVERIFY(header.present);
    QCOMPARE(header.consoleName, QStringLiteral("SEGA MEGA DRIVE"));
    QCOMPARE(header.domesticTitle, QStringLiteral("KAVAZOR TEST"));
    QCOMPARE(header.overseasTitle, QStringLiteral("KAVAZOR OVERSEAS"));
    QCOMPARE(header.romEnd, std::uint32_t(raw.size() - 1));
    QCOMPARE(header.computedChecksum, SyntheticRom::Checksum(raw));
    QVERIFY(header.ChecksumMatches());

    const auto records = ReadAllSlotRecords(rom);
    QCOMPARE(records.size(), std::size_t(32));
    QCOMPARE(records[1].status, SlotRecord::Status::Colors); // blue
    QCOMPARE(records[1].Codes(), (std::array<QString, 3>{"0C86", "0EEE", "0000"}));
    QCOMPARE(records[4].Codes(), (std::array<QString, 3>{"00CE", "006A", "0028"})); // yellow
    QCOMPARE(records[7].status, SlotRecord::Status::NotAColor);                     // opponent 3
    QCOMPARE(records[8].Codes(), (std::array<QString, 3>{"0EEE", "0222", "0444"})); // extended 1
    QCOMPARE(records[0].status, SlotRecord::Status::NotAColor);                     // the pattern bytes of black
}

void TestRomImage::shortFilesHaveNoHeaderAndPalettesPastTheEnd()
{
    const RomImage tiny(QByteArray(0x1FF, '\0'));
    QVERIFY(!tiny.Header().present);
    // Ends two bytes into black's record: blue and opponent 3 lie inside.
    QByteArray cut = SyntheticRom::Make(0x20000).left(0x67BA);
    const RomImage rom(cut);
    QVERIFY(rom.Header().present);
    QCOMPARE(ReadSlotRecord(rom, kBlack).status, SlotRecord::Status::PastEnd);
    QCOMPARE(ReadSlotRecord(rom, {RomSlot::Kind::Standard, 1}).status, SlotRecord::Status::Colors);
    QCOMPARE(ReadSlotRecord(rom, kExt24).status, SlotRecord::Status::PastEnd);
}

void TestRomImage::checksumInAnyPieces()
{
    // An odd length: the last byte counts as a high byte, however the pieces fall.
    QByteArray raw = SyntheticRom::Make(0x20000) + char(0x7F);
    const std::uint16_t whole = SyntheticRom::Checksum(raw);
    QCOMPARE(RomImage(raw).ComputedChecksum(), whole);
    for (const qsizetype piece : {1, 3, 7, 4096, 99999}) {
        HeaderChecksum::WordSum sum;
        for (qsizetype at = HeaderChecksum::SummedFrom; at < raw.size(); at += piece)
            sum.Add(raw.mid(at, piece));
        QCOMPARE(sum.Value(), whole);
    }
}

void TestRomImage::hugeSparseFileInBoundedMemory()
{
#ifdef Q_OS_WIN
    QSKIP("needs fork and an address space limit (Unix)");
#else
    if (!ChildProcess::Supported)
        QSKIP("needs fork");
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than the cap allows");
#endif
    // 3 GiB that take no disk: a header, two words far apart, holes between.
    const QString file = path("huge.bin");
    QVERIFY(WriteFile(file, SyntheticRom::Make(0x10000)));
    {
        QFile huge(file);
        QVERIFY(huge.open(QIODevice::ReadWrite));
        QVERIFY(huge.resize(qint64(3) << 30));
        QVERIFY(huge.seek((qint64(3) << 30) - 2));
        QCOMPARE(huge.write("\x12\x34", 2), qint64(2));
    }
    const std::uint16_t expected = static_cast<std::uint16_t>(SyntheticRom::Checksum(SyntheticRom::Make(0x10000))
                                                              + 0x1234);
    // The whole file can never fit under the cap: only reading in pieces gets through.
    const auto answer = ChildProcess::Run([&] {
        rlimit cap{};
        ::getrlimit(RLIMIT_AS, &cap);
        cap.rlim_cur = rlim_t(1) << 30;
        if (::setrlimit(RLIMIT_AS, &cap) != 0)
            return QByteArray("no cap");
        try {
            return QByteArray::number(RomImage::Open(file).ComputedChecksum());
        } catch (...) {
            return QByteArray("failed");
        }
    });
    QVERIFY(answer.has_value());
    QCOMPARE(*answer, QByteArray::number(expected));
#endif
}

void TestRomImage::patchingEveryLayoutMatchesRaw_data()
{
    QTest::addColumn<RomLayout>("layout");
    QTest::addColumn<RomSlot>("slot");
    QTest::addColumn<bool>("fixChecksum");
    const std::pair<const char *, RomLayout> layouts[] = {{"raw", RomLayout::Raw},
                                                          {"SMD", RomLayout::Smd},
                                                          {"byte-swapped", RomLayout::ByteSwapped}};
    for (const auto &[name, layout] : layouts) {
        QTest::addRow("%s black", name) << layout << kBlack << false;
        QTest::addRow("%s ext24", name) << layout << kExt24 << false;
        QTest::addRow("%s opponent 1, checksum", name) << layout << RomSlot{RomSlot::Kind::Standard, 5} << true;
    }
}

void TestRomImage::patchingEveryLayoutMatchesRaw()
{
    QFETCH(RomLayout, layout);
    QFETCH(RomSlot, slot);
    QFETCH(bool, fixChecksum);
    // A wrong checksum to start with, so that fixing it shows.
    const QByteArray raw = SyntheticRom::Make(0x110000, 0x1111);
    QVERIFY(WriteFile(path("raw"), raw));
    QVERIFY(WriteFile(path("rom"), SyntheticRom::ToLayout(raw, layout)));

    const InPlacePatch rawPatch = WritePaletteInPlace(path("raw"), slot, kRed, fixChecksum);
    const InPlacePatch patch = WritePaletteInPlace(path("rom"), slot, kRed, fixChecksum);
    QCOMPARE(patch.layout, layout);
    QVERIFY(!patch.Lengthened());

    QByteArray expected = raw;
    SyntheticRom::Put(expected, slot.Offset(), "042C000A0008");
    if (fixChecksum) {
        const std::uint16_t sum = SyntheticRom::Checksum(expected);
        expected[0x18E] = char(sum >> 8);
        expected[0x18F] = char(sum & 0xFF);
    }
    QCOMPARE(ScratchFiles::FirstDifference(ReadFile(path("raw")), expected), qint64(-1));
    const QByteArray patched = ReadFile(path("rom"));
    QCOMPARE(ScratchFiles::FirstDifference(SyntheticRom::FromLayout(patched, layout), expected), qint64(-1));
    // The plan a patch file is made from is what the writer wrote.
    QCOMPARE(ScratchFiles::FirstDifference(WithChanges(SyntheticRom::ToLayout(raw, layout), patch.changes), patched),
             qint64(-1));
    QCOMPARE(rawPatch.changes.size(), std::size_t(fixChecksum ? 2 : 1));
}

void TestRomImage::planLengthensARawFileFromItsEnd()
{
    const QByteArray shortRom = ScratchFiles::Pattern(16);
    const auto plain = PlannedPaletteChanges(shortRom, kBlack, kRed);
    QCOMPARE(plain.size(), std::size_t(1));
    QCOMPARE(plain[0].position, qint64(16));
    QCOMPARE(plain[0].bytes, QByteArray(0x67B8 - 16, '\0') + QByteArray::fromHex("042C000A0008"));
    // The checksum lands inside the zeros; the record's words are all the sum has.
    const auto fixed = PlannedPaletteChanges(shortRom, kBlack, kRed, true);
    QCOMPARE(fixed.size(), std::size_t(1));
    const QByteArray after = WithChanges(shortRom, fixed);
    QCOMPARE(after.mid(0x18E, 2), QByteArray::fromHex("043E")); // 042C + 000A + 0008
    QCOMPARE(RomImage(after).ComputedChecksum(), std::uint16_t(0x043E));
}

void TestRomImage::interleavedFilesAreNeverLengthened_data()
{
    AddLayoutRows();
}

void TestRomImage::interleavedFilesAreNeverLengthened()
{
    QFETCH(RomLayout, layout);
    // Whole blocks, but the extended palettes lie past the end.
    const QByteArray file = SyntheticRom::ToLayout(SyntheticRom::Make(0x20000), layout);
    QVERIFY(WriteFile(path("rom"), file));
    if (layout == RomLayout::Raw) {
        QVERIFY(WritePaletteInPlace(path("rom"), kExt24, kRed, false).Lengthened());
        return;
    }
    QVERIFY_THROWS_EXCEPTION(RomError, WritePaletteInPlace(path("rom"), kExt24, kRed, false));
    QCOMPARE(ReadFile(path("rom")), file);
}

void TestRomImage::failedPatchPutsTheOldLengthBack()
{
    // The file size cap stands for a full disk; where there is no fork (Windows), the
    // cap is on this process's own file calls.
    const QByteArray original = ScratchFiles::Pattern(16);
    for (const bool fixChecksum : {false, true}) {
        QVERIFY(WriteFile(path("short"), original));
        const auto patchUnderCap = [&] {
            const FileSizeCap cap(4096);
            try {
                WritePaletteInPlace(path("short"), kBlack, kRed, fixChecksum);
                return QByteArray("written");
            } catch (const RomError &error) {
                return error.Message().toUtf8();
            }
        };
        const auto answer = ChildProcess::Supported ? ChildProcess::Run(patchUnderCap)
                                                    : std::optional<QByteArray>(patchUnderCap());
        QVERIFY(answer.has_value());
        QCOMPARE(*answer, QByteArray(std::strerror(EFBIG)));
        QCOMPARE(ReadFile(path("short")), original);
    }
}

void TestRomImage::concurrentPatchesKeepBothRecords()
{
    // Two programs lengthening one short file at once: each takes the lock, sees the
    // other's bytes, and writes only from the end it finds.
    for (int trial = 0; trial < 20; ++trial) {
        QVERIFY(WriteFile(path("shared"), ScratchFiles::Pattern(16)));
        PeerProgram peers[2];
        peers[0].process().start(PeerProgram::Path(), {"patch", path("shared"), "extended", "23"});
        peers[1].process().start(PeerProgram::Path(), {"patch", path("shared"), "standard", "0"});
        for (PeerProgram &peer : peers)
            QCOMPARE(peer.Finish(), QStringLiteral("patched"));
        const RomImage rom(ReadFile(path("shared")));
        QCOMPARE(ReadSlotRecord(rom, kBlack).Codes(), (std::array<QString, 3>{"042C", "000A", "0008"}));
        QCOMPARE(ReadSlotRecord(rom, kExt24).Codes(), (std::array<QString, 3>{"042C", "000A", "0008"}));
    }
}

CheckedPatch TestRomImage::Prepared()
{
    QFETCH(QByteArray, before);
    QFETCH(RomSlot, slot);
    CheckedPatch patch{before, slot, {}, {}};
    if (!WriteFile(path("copy"), before))
        return patch;
    WritePaletteInPlace(path("copy"), slot, kRed, false);
    patch.recordOnly = ReadFile(path("copy"));
    WriteFile(path("copy"), before);
    WritePaletteInPlace(path("copy"), slot, kRed, true);
    patch.patched = ReadFile(path("copy"));
    return patch;
}

void TestRomImage::recordBeforeChecksum()
{
    // The record goes first, each part of the patch in one write where the layout
    // allows (an SMD file's record and checksum too, the unchanged bytes between their
    // halves written back as they were), and it is on the device before the checksum
    // is written.
    const CheckedPatch patch = Prepared();
    QVERIFY(patch.patched != patch.recordOnly && patch.recordOnly != patch.before);
    QVERIFY(WriteFile(path("rom"), patch.before));
    QList<FileCalls::Call> calls;
    FileCalls::Observe([&calls](const FileCalls::Call &call) {
        calls << call;
        return 0;
    });
    WritePaletteInPlace(path("rom"), patch.slot, kRed, true);
    FileCalls::Observe({});
    QCOMPARE(ReadFile(path("rom")), patch.patched);

    QList<FileCalls::Kind> kinds;
    for (const FileCalls::Call &call : calls)
        kinds << call.kind;
    const qsizetype firstSync = kinds.indexOf(FileCalls::Kind::Sync);
    QVERIFY(firstSync >= 1);
    // Then the checksum, one write, and the file on the device.
    QCOMPARE(kinds.mid(firstSync), (QList{FileCalls::Kind::Sync, FileCalls::Kind::Write, FileCalls::Kind::Sync}));
    QVERIFY(Covers(calls[firstSync + 1], Differences(patch.recordOnly, patch.patched)));
    // The record: its first write holds every byte it changes; any more are the zeros
    // that lengthen the file, written after it, up to where it starts.
    const QList<qint64> recordBytes = Differences(patch.before, patch.recordOnly);
    const qint64 oldSize = patch.before.size();
    const FileCalls::Call &record = calls.first();
    QVERIFY(Covers(record, recordBytes.mid(0, 1)) && Covers(record, recordBytes.mid(recordBytes.size() - 1)));
    qint64 filled = oldSize;
    for (qsizetype i = 1; i < firstSync; ++i) {
        QCOMPARE(calls[i].kind, FileCalls::Kind::Write);
        QCOMPARE(calls[i].position, filled);
        filled += calls[i].size;
    }
    QCOMPARE(filled, firstSync > 1 ? record.position : oldSize);
}

void TestRomImage::killAtEveryCall()
{
#ifdef Q_OS_WIN
    QSKIP("needs fork");
#else
    // Killed before each call in turn, the file is as it was, has the record with the
    // old checksum (which a checksum fix then repairs), or is patched: never the new
    // checksum without the record, nor half a record or half a checksum.
    const CheckedPatch patch = Prepared();
    QVERIFY(WriteFile(path("rom"), patch.before));
    const int calls = FileCallProbe::Count([&] { WritePaletteInPlace(path("rom"), patch.slot, kRed, true); });

    QList<int> seenStates;
    for (int killed = 1; killed <= calls; ++killed) {
        QVERIFY(WriteFile(path("rom"), patch.before));
        const auto report = ChildProcess::Run([&]() -> QByteArray {
            FileCallProbe::KillBeforeCall(killed);
            WritePaletteInPlace(path("rom"), patch.slot, kRed, true);
            return "not killed";
        });
        QVERIFY(!report.has_value());
        const QByteArray now = ReadFile(path("rom"));
        const int state = now == patch.before ? 0 : now == patch.recordOnly ? 1 : now == patch.patched ? 2 : -1;
        QVERIFY2(state >= 0,
                 qPrintable(QStringLiteral("killed before call %1 of %2: a torn file").arg(killed).arg(calls)));
        seenStates << state;
        if (state == 1) {
            FixChecksumInPlace(path("rom"));
            QCOMPARE(ReadFile(path("rom")), patch.patched);
        }
    }
    QVERIFY(seenStates.contains(1));
#endif
}

void TestRomImage::killedBySizeLimitWhileLengthening()
{
#ifdef Q_OS_WIN
    QSKIP("needs fork and SIGXFSZ (Unix)");
#else
    // ulimit -f with its signal not ignored kills the writer at the first byte past the
    // limit: before the record is written, not after a run of zeros without it.
    const QByteArray before = SyntheticRom::Make(0x4000, 0x1111);
    QVERIFY(WriteFile(path("rom"), before));
    const auto report = ChildProcess::Run([&]() -> QByteArray {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit capped{20480, 20480};
        if (::setrlimit(RLIMIT_FSIZE, &capped) != 0)
            return "cannot limit the file size";
        WritePaletteInPlace(path("rom"), kExt24, kRed, true);
        return "not killed";
    });
    QVERIFY(!report.has_value());
    const QByteArray now = ReadFile(path("rom"));
    QVERIFY2(now == before,
             qPrintable(QStringLiteral("%1 bytes, first change at %2")
                            .arg(now.size())
                            .arg(ScratchFiles::FirstDifference(now, before))));
#endif
}

void TestRomImage::failureAtEveryCallLeavesEveryByte()
{
    // Each call failing in turn, as a full or failing disk makes it fail: the patch
    // reports the system's reason and leaves every byte as it was, the length and the
    // checksum included.
    const CheckedPatch patch = Prepared();
    QVERIFY(WriteFile(path("rom"), patch.before));
    const int calls = FileCallProbe::Count([&] { WritePaletteInPlace(path("rom"), patch.slot, kRed, true); });
    QVERIFY(calls >= 4);
    // The last call syncs what is already written: failing there, the roll-back still runs.
    for (int failing = 1; failing <= calls; ++failing) {
        QVERIFY(WriteFile(path("rom"), patch.before));
        int seen = 0;
        FileCalls::Observe([&](const FileCalls::Call &) { return ++seen == failing ? ENOSPC : 0; });
        QString reason;
        try {
            WritePaletteInPlace(path("rom"), patch.slot, kRed, true);
        } catch (const RomError &error) {
            reason = error.Message();
        }
        FileCalls::Observe({});
        const QString row = QStringLiteral("call %1 of %2").arg(failing).arg(calls);
        QCOMPARE(reason, QString::fromLatin1(std::strerror(ENOSPC)));
        QVERIFY2(ReadFile(path("rom")) == patch.before, qPrintable(row));
    }
}

void TestRomImage::fullDiskLeavesTheChecksum()
{
#ifdef Q_OS_WIN
    QSKIP("needs fork, a file size limit and a mount namespace (Unix)");
#else
    // A lengthening patch with the checksum fix on a file system with no room for the
    // zeros, and under a file size limit: the patch fails with the system's reason,
    // and the checksum is the old one.
    const QByteArray before = SyntheticRom::Make(0x4000, 0x1111);
    const QString mountPoint = path("fs");
    QVERIFY(QDir().mkpath(mountPoint));
    for (const bool tmpfs : {false, true}) {
        const QString rom = tmpfs ? mountPoint + "/rom.bin" : path("rom");
        const auto report = ChildProcess::Run([&]() -> QByteArray {
            std::optional<FileSizeCap> cap;
            if (tmpfs) {
                const QByteArray point = QFile::encodeName(mountPoint);
                if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                    || ::mount("kvz-test", point.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
                    return "skip";
            } else {
                cap.emplace(20480);
            }
            if (!WriteFile(rom, before))
                return "cannot write the ROM";
            QByteArray outcome = "written";
            try {
                WritePaletteInPlace(rom, kExt24, kRed, true);
            } catch (const RomError &error) {
                outcome = error.Message().toUtf8();
            }
            if (ReadFile(rom) != before)
                outcome += " (the file changed)";
            return outcome;
        });
        QVERIFY(report.has_value());
        if (*report == "skip") {
            qInfo("no small tmpfs here (needs root and a mount namespace): the full disk is left out");
            continue;
        }
        QCOMPARE(*report, QByteArray(std::strerror(tmpfs ? ENOSPC : EFBIG)));
    }
#endif
}

void TestRomImage::lockHeldTooLong()
{
    // Another program holds the ROM's lock past the wait: the patch says so, and
    // changes nothing.
    const QByteArray before = SyntheticRom::Make(0x20000);
    QVERIFY(WriteFile(path("rom"), before));
    PeerProgram holder;
    QVERIFY(holder.Hold({"lock", path("rom")}));
    QString refusal;
    int code = 0;
    try {
        WritePaletteInPlace(path("rom"), kBlack, kRed, false);
    } catch (const SystemError &error) {
        refusal = error.Message();
        code = error.Code();
    }
    QCOMPARE(refusal, QStringLiteral("it is being written by another program; try again"));
    QCOMPARE(code, EWOULDBLOCK);
    QCOMPARE(ReadFile(path("rom")), before);
}

void TestRomImage::patchWaitsForTheLock()
{
    // Another program holds the lock for a moment: the patch waits for it and is made
    // once it is let go, not refused and not made while the other still writes.
    const QByteArray before = SyntheticRom::Make(0x20000);
    QVERIFY(WriteFile(path("rom"), before));
    PeerProgram holder;
    QVERIFY(holder.Hold({"lock", path("rom"), "1500"}));
    QElapsedTimer waited;
    waited.start();
    WritePaletteInPlace(path("rom"), kBlack, kRed, false);
    QVERIFY2(waited.elapsed() >= 1000, qPrintable(QStringLiteral("patched after %1 ms").arg(waited.elapsed())));
    QCOMPARE(ReadSlotRecord(RomImage(ReadFile(path("rom"))), kBlack).Codes(),
             (std::array<QString, 3>{"042C", "000A", "0008"}));
}

void TestRomImage::lockedRomStaysReadable()
{
    // The lock keeps other patches out, not readers: the editor and kvz-color show
    // read a ROM while a patch holds it.
    const QByteArray before = SyntheticRom::Make(0x20000);
    QVERIFY(WriteFile(path("rom"), before));
    PeerProgram holder;
    QVERIFY(holder.Hold({"lock", path("rom")}));
    QCOMPARE(ReadFile(path("rom")), before);
    QCOMPARE(RomImage::Open(path("rom")).ComputedChecksum(), SyntheticRom::Checksum(before));
}

QTEST_GUILESS_MAIN(TestRomImage)
#include "tst_rom_image.moc"
