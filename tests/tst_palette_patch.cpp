#include "rom/GameOrder.h"
#include "rom/IpsPatch.h"
#include "rom/PalettePatch.h"
#include "rom/PaletteRecord.h"
#include "rom/PatchError.h"
#include "rom/PatchFiles.h"
#include "rom/PlannedChanges.h"
#include "rom/RomError.h"
#include "support/ScratchFiles.h"
#include "support/SyntheticRom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// Palette patches as the core makes them: IPS patches that set the whole record on
// any ROM, patches in the game's byte order whatever the ROM's layout, and the
// conversion of whole files between a layout and that order.

Q_DECLARE_METATYPE(RomLayout)
Q_DECLARE_METATYPE(RomSlot)
Q_DECLARE_METATYPE(PatchFormat)

namespace {

using ScratchFiles::Overlaid;

const std::array<TColor, 3> kRed{0x4924DB, 0x0000BD, 0x00008F}; // 042C 000A 0008
const QByteArray kRedRecord = QByteArray::fromHex("042C000A0008");
const RomSlot kBlack{RomSlot::Kind::Standard, 0}; // 0x67B8
const RomSlot kExt3{RomSlot::Kind::Extended, 2};  // 0x10F052

// What patching rom (a file in layout) in place gives, in the game's order.
QByteArray InPlaceGameBytes(const QByteArray &file, RomLayout layout, const RomSlot &slot, bool fixChecksum)
{
    const QByteArray patched = WithChanges(file, PlannedPaletteChanges(file, slot, kRed, fixChecksum));
    return SyntheticRom::FromLayout(patched, layout);
}

} // namespace

class TestPalettePatch : public QObject
{
    Q_OBJECT
private slots:
    void ipsCarriesTheWholeRecord_data();
    void ipsCarriesTheWholeRecord();
    void bpsSaysTheRomAlreadyHeldTheColours();
    void patchesAreInGameOrder_data();
    void patchesAreInGameOrder();
    void lengtheningIsReported();
    void gameOrderRoundTrips_data();
    void gameOrderRoundTrips();
    void gameOrderFollowsAResize();
    void gameOrderRefusesWhatALayoutCannotHold();
    void fileErrorsKeepTheirKind_data();
    void fileErrorsKeepTheirKind();
};

void TestPalettePatch::ipsCarriesTheWholeRecord_data()
{
    QTest::addColumn<RomLayout>("layout");
    QTest::addColumn<QByteArray>("held"); // what the chosen ROM holds at black's record
    QTest::addColumn<bool>("fixChecksum");
    QTest::addColumn<bool>("alreadyHeld");
    for (const auto &[name, layout] : {std::pair{"raw", RomLayout::Raw}, std::pair{"SMD", RomLayout::Smd},
                                       std::pair{"byte-swapped", RomLayout::ByteSwapped}}) {
        // The ROM just patched in place, which the editor proposes: nothing differs.
        QTest::addRow("%s, the colours already there", name) << layout << kRedRecord << false << true;
        QTest::addRow("%s, the colours and checksum already there", name) << layout << kRedRecord << true << true;
        // One byte in common: a difference-only patch would leave it out, and another
        // ROM's 00 there would make 042C read 002C.
        QTest::addRow("%s, the first byte already there", name)
            << layout << QByteArray::fromHex("04FFFFFFFFFF") << false << false;
        QTest::addRow("%s, nothing in common", name) << layout << QByteArray::fromHex("F1F2F3F4F5F6") << true << false;
    }
}

void TestPalettePatch::ipsCarriesTheWholeRecord()
{
    QFETCH(RomLayout, layout);
    QFETCH(QByteArray, held);
    QFETCH(bool, fixChecksum);
    QFETCH(bool, alreadyHeld);
    QByteArray chosen = Overlaid(SyntheticRom::Make(), 0x67B8, held);
    if (fixChecksum && alreadyHeld) // the checksum word too is already what the patch writes
        chosen = InPlaceGameBytes(chosen, RomLayout::Raw, kBlack, true);
    const QByteArray chosenFile = SyntheticRom::ToLayout(chosen, layout);

    const PalettePatch made = MakePalettePatch(PatchFormat::Ips, chosenFile, kBlack, kRed, fixChecksum);
    QCOMPARE(made.layout, layout);
    QCOMPARE(made.alreadyHeld, alreadyHeld);
    QVERIFY(!made.Lengthens());

    // Another ROM, which holds 00 everywhere the record and the checksum go.
    QByteArray other = Overlaid(SyntheticRom::Make(), 0x67B8, QByteArray(6, '\0'));
    other = Overlaid(other, 0x18E, QByteArray(2, '\0'));
    QByteArray expected = Overlaid(other, 0x67B8, kRedRecord);
    if (fixChecksum)
        expected = Overlaid(expected, 0x18E, InPlaceGameBytes(chosenFile, layout, kBlack, true).mid(0x18E, 2));
    const QByteArray result = Ips::Apply(other, made.bytes);
    QCOMPARE(ScratchFiles::FirstDifference(result, expected), -1);
}

void TestPalettePatch::bpsSaysTheRomAlreadyHeldTheColours()
{
    // BPS checks the ROM it is applied to, so it holds only what changes; the caller
    // is told that the ROM already held the colours.
    const QByteArray patched = InPlaceGameBytes(SyntheticRom::Make(), RomLayout::Raw, kBlack, false);
    const PalettePatch same = MakePalettePatch(PatchFormat::Bps, patched, kBlack, kRed, false);
    QVERIFY(same.alreadyHeld);
    QVERIFY(ApplyPatch(patched, same.bytes) == patched);
    const PalettePatch fresh = MakePalettePatch(PatchFormat::Bps, SyntheticRom::Make(), kBlack, kRed, false);
    QVERIFY(!fresh.alreadyHeld);
}

void TestPalettePatch::patchesAreInGameOrder_data()
{
    QTest::addColumn<RomLayout>("layout");
    QTest::addColumn<PatchFormat>("format");
    QTest::addColumn<RomSlot>("slot");
    QTest::addColumn<bool>("fixChecksum");
    for (const auto &[name, layout] : {std::pair{"raw", RomLayout::Raw}, std::pair{"SMD", RomLayout::Smd},
                                       std::pair{"byte-swapped", RomLayout::ByteSwapped}}) {
        QTest::addRow("%s, IPS, black", name) << layout << PatchFormat::Ips << kBlack << false;
        QTest::addRow("%s, BPS, black, checksum", name) << layout << PatchFormat::Bps << kBlack << true;
        QTest::addRow("%s, IPS, ext3, checksum", name) << layout << PatchFormat::Ips << kExt3 << true;
        QTest::addRow("%s, BPS, ext3", name) << layout << PatchFormat::Bps << kExt3 << false;
    }
}

void TestPalettePatch::patchesAreInGameOrder()
{
    // A patch made from any layout of the ROM is the one made from the raw ROM: it
    // gives the raw ROM the in-place result, and the file back in its layout is what
    // patching that file in place gives.
    QFETCH(RomLayout, layout);
    QFETCH(PatchFormat, format);
    QFETCH(RomSlot, slot);
    QFETCH(bool, fixChecksum);
    const QByteArray raw = SyntheticRom::Make();
    const QByteArray file = SyntheticRom::ToLayout(raw, layout);
    const PalettePatch made = MakePalettePatch(format, file, slot, kRed, fixChecksum);
    const PalettePatch fromRaw = MakePalettePatch(format, raw, slot, kRed, fixChecksum);
    QVERIFY(made.bytes == fromRaw.bytes);

    const QByteArray game = ApplyPatch(raw, made.bytes);
    QCOMPARE(ScratchFiles::FirstDifference(game, InPlaceGameBytes(raw, RomLayout::Raw, slot, fixChecksum)), -1);
    const QByteArray inPlaceFile = WithChanges(file, PlannedPaletteChanges(file, slot, kRed, fixChecksum));
    QCOMPARE(ScratchFiles::FirstDifference(GameOrder::ToFile(game, layout, file), inPlaceFile), -1);
}

void TestPalettePatch::lengtheningIsReported()
{
    // A raw ROM too short for an extended palette is lengthened with zero bytes, in
    // place and by its patch alike.
    const QByteArray shortRom = SyntheticRom::Make(0x20000);
    for (const PatchFormat format : {PatchFormat::Ips, PatchFormat::Bps}) {
        const PalettePatch made = MakePalettePatch(format, shortRom, kExt3, kRed, false);
        QVERIFY(made.Lengthens());
        QCOMPARE(made.gameSizeBefore, 0x20000);
        QCOMPARE(made.gameSizeAfter, 0x10F058);
        const QByteArray result = ApplyPatch(shortRom, made.bytes);
        QVERIFY(result == Overlaid(shortRom, 0x10F052, kRedRecord));
    }
    QVERIFY(!MakePalettePatch(PatchFormat::Ips, shortRom, kBlack, kRed, false).Lengthens());
}

void TestPalettePatch::gameOrderRoundTrips_data()
{
    QTest::addColumn<RomLayout>("layout");
    QTest::newRow("raw") << RomLayout::Raw;
    QTest::newRow("SMD") << RomLayout::Smd;
    QTest::newRow("byte-swapped") << RomLayout::ByteSwapped;
    QTest::newRow("unknown") << RomLayout::Unknown;
}

void TestPalettePatch::gameOrderRoundTrips()
{
    QFETCH(RomLayout, layout);
    const QByteArray raw = SyntheticRom::Make(0x20000);
    QByteArray file = SyntheticRom::ToLayout(raw, layout);
    if (layout == RomLayout::Smd)
        file[0] = char(8); // the header's block count
    QVERIFY(GameOrder::FromFile(file, layout) == raw);
    QVERIFY(GameOrder::ToFile(GameOrder::FromFile(file, layout), layout, file) == file);
}

void TestPalettePatch::gameOrderFollowsAResize()
{
    const QByteArray raw = SyntheticRom::Make(0x20000);
    QByteArray smd = SyntheticRom::ToLayout(raw, RomLayout::Smd);
    smd[0] = char(8);
    smd[1] = char(3); // the rest of the header stays as it was
    const QByteArray longer = raw + ScratchFiles::Pattern(0x4000);
    QByteArray expected = SyntheticRom::ToLayout(longer, RomLayout::Smd);
    expected[0] = char(9);
    expected[1] = char(3);
    QVERIFY(GameOrder::ToFile(longer, RomLayout::Smd, smd) == expected);
    // A header that does not count blocks is kept as it is.
    smd[0] = char(0);
    expected[0] = char(0);
    QVERIFY(GameOrder::ToFile(longer, RomLayout::Smd, smd) == expected);

    // A byte-swapped file's lone last byte is no game byte: it stays while the length
    // does, and goes when the game's bytes change length.
    const QByteArray swapped = SyntheticRom::ToLayout(raw, RomLayout::ByteSwapped) + 'z';
    QCOMPARE(GameOrder::FromFile(swapped, RomLayout::ByteSwapped).size(), raw.size());
    QVERIFY(GameOrder::ToFile(raw, RomLayout::ByteSwapped, swapped) == swapped);
    QVERIFY(GameOrder::ToFile(raw + "ab", RomLayout::ByteSwapped, swapped)
            == SyntheticRom::ToLayout(raw + "ab", RomLayout::ByteSwapped));
}

void TestPalettePatch::gameOrderRefusesWhatALayoutCannotHold()
{
    const QByteArray raw = SyntheticRom::Make(0x20000);
    const QList<std::tuple<RomLayout, QByteArray, QString>> cases{
        {RomLayout::Smd, raw + "x", QStringLiteral("not a whole number of 16 KiB blocks")},
        {RomLayout::ByteSwapped, raw + "x", QStringLiteral("an odd number")},
    };
    for (const auto &[layout, game, words] : cases) {
        const QByteArray original = SyntheticRom::ToLayout(raw, layout);
        try {
            GameOrder::ToFile(game, layout, original);
            QFAIL("a result the layout cannot hold was laid out");
        } catch (const PatchError &error) {
            QCOMPARE(error.Kind(), PatchError::Reason::NotInLayout);
            QVERIFY2(error.Message().contains(words), qPrintable(error.Message()));
        }
    }
}

// A refusal from deep inside keeps its kind when the file's name is put in front: a
// caller can still tell a patch that is no patch from a ROM that cannot take one.
void TestPalettePatch::fileErrorsKeepTheirKind_data()
{
    using Action = std::function<void(const QString &rom, const QString &patch)>;
    QTest::addColumn<QByteArray>("rom");
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("start");
    const Action apply = [](const QString &rom, const QString &patch) {
        PatchFiles::Apply(rom, patch, QFileInfo(rom).dir().filePath(QStringLiteral("out.bin")));
    };
    QByteArray other = SyntheticRom::Make(0x40000);
    const QByteArray bps = MakePatch(PatchFormat::Bps, other, Overlaid(other, 0x67B8, kRedRecord));
    QTest::newRow("a BPS patch for another ROM")
        << SyntheticRom::Make(0x20000) << bps << apply << "PatchError SourceSize"
        << "Cannot apply \"{PATCH}\" to \"{ROM}\". ";
    QTest::newRow("a patch that is none")
        << SyntheticRom::Make(0x20000) << QByteArray("NOTAPATCH") << apply << "PatchError BadSignature"
        << "Cannot apply \"{PATCH}\" to \"{ROM}\". ";
    QTest::newRow("an IPS patch cut short")
        << SyntheticRom::Make(0x20000) << QByteArray("PATCH\x00\x01", 7) << apply << "PatchError Truncated"
        << "Cannot apply \"{PATCH}\" to \"{ROM}\". ";
}

void TestPalettePatch::fileErrorsKeepTheirKind()
{
    using Action = std::function<void(const QString &rom, const QString &patch)>;
    QFETCH(QByteArray, rom);
    QFETCH(QByteArray, patch);
    QFETCH(Action, action);
    QFETCH(QString, kind);
    QFETCH(QString, start);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString romPath = folder.filePath(QStringLiteral("rom.bin"));
    const QString patchPath = folder.filePath(patch.startsWith("BPS1") ? QStringLiteral("colours.bps")
                                                                       : QStringLiteral("colours.ips"));
    for (const auto &[path, bytes] : {std::pair{romPath, rom}, std::pair{patchPath, patch}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    QString caught;
    QString message;
    try {
        action(romPath, patchPath);
        QFAIL("nothing was refused");
    } catch (const PatchError &error) {
        const auto reason = error.Kind();
        caught = QStringLiteral("PatchError ")
            + (reason == PatchError::Reason::BadSignature     ? QStringLiteral("BadSignature")
                   : reason == PatchError::Reason::Truncated  ? QStringLiteral("Truncated")
                   : reason == PatchError::Reason::SourceSize ? QStringLiteral("SourceSize")
                                                              : QString::number(int(reason)));
        message = error.Message();
    } catch (const RomError &error) {
        caught = QStringLiteral("RomError");
        message = error.Message();
    } catch (const Exception &error) {
        caught = QStringLiteral("Exception");
        message = error.Message();
    }
    QCOMPARE(caught, kind);
    start.replace(QStringLiteral("{PATCH}"), QDir::toNativeSeparators(patchPath))
        .replace(QStringLiteral("{ROM}"), QDir::toNativeSeparators(romPath));
    QVERIFY2(message.startsWith(start), qPrintable(message));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("out.bin"))));
}

QTEST_GUILESS_MAIN(TestPalettePatch)
#include "tst_palette_patch.moc"
