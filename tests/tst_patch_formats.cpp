/*
 * Checks the IPS and BPS patch code against patches spelled out byte by byte, round trips over
 * large random files, and each reason a patch can be refused for. Each test slot with a _data twin
 * reads its rows through QFETCH, so every row runs the slot once. BpsOf wraps a hand-written body
 * in the signature and the three CRC-32s the format ends with, which lets rows state only sizes,
 * metadata and actions. RefusalOf turns a thrown PatchError into its Kind, and
 * damagedPatchTakesNoMemory runs the patcher in a forked child under an address-space cap, reading
 * the outcome back from the child's exit status.
 */
#include "rom/BpsPatch.h"
#include "rom/IpsPatch.h"
#include "rom/PatchError.h"
#include "rom/PatchFormat.h"
#include "support/BpsBytes.h"
#include "support/RandomBytes.h"

#include <QTest>

#include <zlib.h>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// IPS and BPS as bytes: patches written out here byte by byte from the two formats'
// definitions, round trips over large random files, and every refusal.

namespace {

using Reason = PatchError::Reason;

// QByteArray::fromHex skips characters that are not hex digits, so the spaces the rows put between
// fields only make them readable.
QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

using BpsBytes::Number;

// zlib's CRC-32, little-endian, as BPS stores it.
QByteArray Crc(const QByteArray &bytes)
{
    // Seeding crc32 with 0 gives the plain CRC-32 of the whole buffer, the value both BPS CRC
    // fields hold.
    return BpsBytes::LittleEndian(static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), static_cast<uInt>(bytes.size()))));
}

QByteArray BpsOf(const QByteArray &source, const QByteArray &target, const QByteArray &body)
{
    // Layout: "BPS1", the body (source size, target size, metadata size and metadata, actions),
    // then the source and target CRC-32s.
    QByteArray patch = "BPS1" + body + Crc(source) + Crc(target);
    // The patch's own CRC-32 covers everything before it, the other two CRC-32s included, so it
    // can only be computed once they are appended.
    return patch + Crc(patch);
}

// Each byte in [at, at + count) changed to a different value.
void Change(QByteArray &bytes, qint64 at, qint64 count)
{
    // The bitwise complement of a byte always differs from it, so exactly count bytes change,
    // which roundTrips adds up as its changed total.
    for (qint64 i = at; i < at + count; ++i)
        bytes[static_cast<qsizetype>(i)] = static_cast<char>(~bytes[static_cast<qsizetype>(i)]);
}

// The offsets of an IPS patch's records, read here from the format's definition.
QList<qint64> IpsRecordOffsets(const QByteArray &patch)
{
    // Each record is a 3-byte big-endian offset and a 2-byte size; a size of 0 marks a run-length
    // record whose 2-byte count and one value byte follow. For "000004 0002 AABB" after "PATCH":
    // offset 4, size 2, and at moves from 5 to 12.
    QList<qint64> offsets;
    auto byte = [&](qsizetype at) { return static_cast<qint64>(static_cast<quint8>(patch.at(at))); };
    // Offset 5 skips the "PATCH" signature.
    qsizetype at = 5;
    while (patch.mid(at, 3) != "EOF") {
        offsets << ((byte(at) << 16) | (byte(at + 1) << 8) | byte(at + 2));
        const qint64 size = (byte(at + 3) << 8) | byte(at + 4);
        at += 5 + (size > 0 ? size : 3);
    }
    return offsets;
}

// Returns the Kind of the PatchError the action throws, or nullopt when it finishes; any other
// exception passes through. When message is given it receives the error's text.
std::optional<Reason> RefusalOf(const std::function<void()> &action, QString *message = nullptr)
{
    try {
        action();
    } catch (const PatchError &error) {
        if (message)
            *message = error.Message();
        return error.Kind();
    }
    return std::nullopt;
}

} // namespace

// Registered so both types can be QTest column types and be fetched with QFETCH.
Q_DECLARE_METATYPE(PatchFormat)
Q_DECLARE_METATYPE(Reason)

class TestPatchFormats : public QObject
{
    Q_OBJECT
private slots:
    void ipsWrittenByHand_data();
    void ipsWrittenByHand();
    void ipsReadByHand_data();
    void ipsReadByHand();
    void bpsWrittenByHand_data();
    void bpsWrittenByHand();
    void bpsReadsAllFourActions();

    void roundTrips_data();
    void roundTrips();
    void resizedFiles_data();
    void resizedFiles();
    void ipsCannotReachPast16MiB();

    void refusals_data();
    void refusals();
    void everyFlippedBitIsDamage();
    void damagedPatchTakesNoMemory_data();
    void damagedPatchTakesNoMemory();
};

// Each row's patch is the exact byte sequence Ips::Make must produce, then it must also apply back
// to the modified file.
void TestPatchFormats::ipsWrittenByHand_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("modified");
    QTest::addColumn<QByteArray>("patch");

    const QByteArray zeros(16, '\0');
    QByteArray twoBytes = zeros;
    twoBytes[4] = '\xAA';
    twoBytes[5] = '\xBB';
    // One record at offset 4 carrying the two new bytes AA BB.
    QTest::newRow("one record") << zeros << twoBytes << ("PATCH" + Hex("000004 0002 AABB") + "EOF");
    QTest::newRow("nothing changed") << zeros << zeros << QByteArray("PATCHEOF");
    QByteArray twoPlaces = zeros;
    twoPlaces[1] = '\x01';
    twoPlaces[14] = '\x0E';
    QTest::newRow("two records") << zeros << twoPlaces
                                 << ("PATCH" + Hex("000001 0001 01") + Hex("00000E 0001 0E") + "EOF");
    // A run-length record at offset 4, just past the original's end: count 0x0020 = 32 of the byte
    // 00.
    QTest::newRow("grown by a run of zeros") << Hex("01020304") << (Hex("01020304") + QByteArray(32, '\0'))
                                             << ("PATCH" + Hex("000004 0000 0020 00") + "EOF");
    // No records; the three bytes after EOF give the new length, 6.
    QTest::newRow("shrunk") << Hex("00010203040506070809") << Hex("000102030405")
                            << ("PATCH"
                                "EOF"
                                + Hex("000006"));

    // 0x454F46 would read as "EOF": the record starts one byte earlier.
    const QByteArray large(0x454F60, '\0');
    QByteArray atEof = large;
    atEof[0x454F46] = '\x77';
    // The record starts at 0x454F45 and carries the unchanged 00 before the new 77, size 2.
    QTest::newRow("change at 0x454F46") << large << atEof << ("PATCH" + Hex("454F45 0002 0077") + "EOF");
    QByteArray runAtEof = large;
    runAtEof.replace(0x454F46, 20, QByteArray(20, '\x55'));
    // The first record covers 0x454F45 to 0x454F46 (00 55); a run-length record at 0x454F47
    // repeats 55 0x13 = 19 times, 1 + 19 = 20 bytes of 55.
    QTest::newRow("run at 0x454F46") << large << runAtEof
                                     << ("PATCH" + Hex("454F45 0002 0055") + Hex("454F47 0000 0013 55") + "EOF");
}

void TestPatchFormats::ipsWrittenByHand()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, modified);
    QFETCH(QByteArray, patch);
    const QByteArray made = Ips::Make(original, modified);
    // Compared as spaced hex so a failure prints the two patches byte for byte.
    QCOMPARE(made.toHex(' '), patch.toHex(' '));
    QVERIFY(Ips::Apply(original, made) == modified);
}

void TestPatchFormats::ipsReadByHand_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QByteArray>("result");

    const QByteArray source = Hex("0001020304050607");
    // A record at 0x0A on an 8-byte source: bytes 8 and 9 are filled with zeros, then three CC
    // make a 13-byte result.
    QTest::newRow("run-length record past the end, gap of zeros")
        << source << ("PATCH" + Hex("00000A 0000 0003 CC") + "EOF") << (source + Hex("0000 CCCCCC"));
    // Applied in patch order: 66 at 6, 11 22 at 1, then 33 at 2 overwrites the 22.
    QTest::newRow("records in any order, later ones win")
        << source << ("PATCH" + Hex("000006 0001 66") + Hex("000001 0002 1122") + Hex("000002 0001 33") + "EOF")
        << Hex("0011330304056607");
    // FF is written at 0 first, then the file is cut to 3 bytes: FF 01 02.
    QTest::newRow("cut to a length after EOF")
        << source << ("PATCH" + Hex("000000 0001 FF") + "EOF" + Hex("000003")) << Hex("FF0102");
    // 0x100 = 256 is longer than the 8-byte source; the result neither shrinks nor grows.
    QTest::newRow("a length after EOF longer than the file cuts nothing") << source
                                                                          << ("PATCH"
                                                                              "EOF"
                                                                              + Hex("000100"))
                                                                          << source;
    QTest::newRow("empty patch") << source << QByteArray("PATCHEOF") << source;
}

void TestPatchFormats::ipsReadByHand()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, patch);
    QFETCH(QByteArray, result);
    QCOMPARE(Ips::Apply(source, patch).toHex(' '), result.toHex(' '));
}

void TestPatchFormats::bpsWrittenByHand_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("body");

    // Action: ((length - 1) << 2) | command, as a number; a one-byte number n < 128 is 0x80 | n.
    QTest::newRow("two bytes changed") << QByteArray("ABCDEFGH") << QByteArray("ABCxyFGH")
                                       << (Hex("88 88 80") + Hex("88") + Hex("85") + "xy" + Hex("88"));
    // 300 = 0x2C, then (300 >> 7) - 1 = 1 with the end flag: 2C 81. The action
    // (299 << 2) = 1196 = 0x2C, then (1196 >> 7) - 1 = 8 flagged: 2C 88.
    const QByteArray three(300, 'k');
    QTest::newRow("two-byte numbers") << three << three << Hex("2C81 2C81 80 2C88");
    // The new bytes are one byte then a copy of itself: TargetRead 1, TargetCopy 15 from offset +4.
    QTest::newRow("grown by a run") << QByteArray("ABCD") << (QByteArray("ABCD") + QByteArray(16, '\0'))
                                    << (Hex("84 94 80") + Hex("8C") + Hex("81 00") + Hex("BB 88"));
    // Only SourceRead 4: the target size of 4 is what drops the rest.
    QTest::newRow("shrunk") << QByteArray("ABCDEFGH") << QByteArray("ABCD") << Hex("88 84 80 8C");
}

void TestPatchFormats::bpsWrittenByHand()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, body);
    const QByteArray expected = BpsOf(source, target, body);
    const QByteArray made = Bps::Make(source, target);
    QCOMPARE(made.toHex(' '), expected.toHex(' '));
    // Bps::Make must produce exactly the hand-written patch, and applying it must rebuild the
    // target.
    QVERIFY(Bps::Apply(source, made) == target);
}

void TestPatchFormats::bpsReadsAllFourActions()
{
    const QByteArray source("ABCDEFGH");
    const QByteArray target("EFGHzzzzCDAB");
    // Two bytes of metadata, then: SourceCopy 4 from +4 ("EFGH"), TargetRead "z",
    // TargetCopy 3 from +4 (repeating that "z"), SourceCopy 2 from 8 - 6 ("CD"),
    // SourceCopy 2 from 4 - 4 ("AB").
    const QByteArray header = Hex("88 8C 82") + "<>";
    const QByteArray actions = Hex("8E 88") + Hex("81") + "z" + Hex("8B 88") + Hex("86 8D");
    // The 12 target bytes are 4 + 1 + 3 + 2 + 2; the closing 86 89 is the SourceCopy of "AB".
    QCOMPARE(Bps::Apply(source, BpsOf(source, target, header + actions + Hex("86 89"))), target);

    // A SourceRead there would read bytes 10 and 11 of an 8-byte source.
    const QByteArray pastSource = header + actions + Hex("84");
    // The patch's CRC-32s all match, so the refusal comes from the out-of-range read alone.
    QCOMPARE(RefusalOf([&] { Bps::Apply(source, BpsOf(source, target, pastSource)); }), Reason::Malformed);
}

void TestPatchFormats::roundTrips_data()
{
    QTest::addColumn<qint64>("size");
    // Offsets and lengths alternate, so {0, 6} changes the first six bytes.
    QTest::addColumn<QList<qint64>>("changes"); // pairs: offset, length
    constexpr qint64 k2MiB = 2 * 1024 * 1024;
    constexpr qint64 k5MiB = 5 * 1024 * 1024;
    QTest::newRow("2 MiB, start") << k2MiB << QList<qint64>{0, 6};
    QTest::newRow("2 MiB, middle") << k2MiB << QList<qint64>{k2MiB / 2, 6};
    QTest::newRow("2 MiB, very end") << k2MiB << QList<qint64>{k2MiB - 6, 6};
    QTest::newRow("2 MiB, start, middle and end") << k2MiB << QList<qint64>{0, 1, k2MiB / 2 + 3, 6, k2MiB - 1, 1};
    // 0x1FFFF bytes exceed the 0xFFFF an IPS record's 2-byte size can hold, so the change needs
    // several records.
    QTest::newRow("2 MiB, a change longer than an IPS record") << k2MiB << QList<qint64>{1000, 0x1FFFF};
    QTest::newRow("5 MiB, at 0x454F46") << k5MiB << QList<qint64>{0x454F46, 6};
    QTest::newRow("5 MiB, across 0x454F46") << k5MiB << QList<qint64>{0x454F40, 12};
    // The second record of this change would start at 0x454F46.
    QTest::newRow("5 MiB, a long change whose split lands on 0x454F46")
        << k5MiB << QList<qint64>{0x454F46 - 0xFFFF, 0x20000};
    // The only changed byte is the last one of the file, at 0x454F46.
    QTest::newRow("0x454F47 bytes, its last byte at 0x454F46") << qint64{0x454F47} << QList<qint64>{0x454F46, 1};
}

void TestPatchFormats::roundTrips()
{
    QFETCH(qint64, size);
    QFETCH(QList<qint64>, changes);
    const QByteArray original = RandomBytes(size, 11);
    QByteArray modified = original;
    qint64 changed = 0;
    for (qsizetype i = 0; i < changes.size(); i += 2) {
        Change(modified, changes[i], changes[i + 1]);
        changed += changes[i + 1];
    }
    // ApplyPatch is given no format, so it must tell IPS from BPS by the patch's bytes.
    for (const PatchFormat format : {PatchFormat::Ips, PatchFormat::Bps}) {
        const QByteArray patch = MakePatch(format, original, modified);
        const QByteArray result = ApplyPatch(original, patch);
        QVERIFY2(result == modified, qPrintable(PatchExtension(format)));
        // Compact: what changed plus a few dozen bytes, never a copy of the file.
        QVERIFY2(patch.size() < changed + 64 + 16 * (changed / 0xFFFF), qPrintable(PatchExtension(format)));
        if (format == PatchFormat::Ips)
            QVERIFY(!IpsRecordOffsets(patch).contains(Ips::EofOffset));
    }
}

void TestPatchFormats::resizedFiles_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("modified");
    const QByteArray base = RandomBytes(300000, 5);
    QByteArray edited = base;
    Change(edited, 100, 10);
    QTest::newRow("grows by random bytes") << base << (edited + RandomBytes(70000, 6));
    QTest::newRow("grows by zeros") << base << (base + QByteArray(200000, '\0'));
    QTest::newRow("shrinks") << base << edited.left(123457);
    // Shrinking to an empty file: IPS needs a length of 0 after EOF, BPS a target size of 0.
    QTest::newRow("shrinks to nothing") << base << QByteArray();
    // From an empty file every byte is new: no record or action can refer to the original.
    QTest::newRow("grows from nothing") << QByteArray() << base;
    QTest::newRow("different files") << base << RandomBytes(250001, 7);
}

void TestPatchFormats::resizedFiles()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, modified);
    for (const PatchFormat format : {PatchFormat::Ips, PatchFormat::Bps})
        QVERIFY2(ApplyPatch(original, MakePatch(format, original, modified)) == modified,
                 qPrintable(PatchExtension(format)));
}

void TestPatchFormats::ipsCannotReachPast16MiB()
{
    // 0x1000010 bytes is 16 bytes past what IPS's 3-byte offsets can address, whose largest is
    // 0xFFFFFF.
    const QByteArray original(0x1000010, '\0');
    QByteArray modified = original;
    modified[0x1000004] = 1;
    QString message;
    QCOMPARE(RefusalOf([&] { Ips::Make(original, modified); }, &message), Reason::BeyondIpsReach);
    // The message must name the offset and point to BPS as the format that can reach it.
    QVERIFY2(message.contains(QLatin1String("0x1000004")) && message.contains(QLatin1String("BPS")),
             qPrintable(message));
    // Cutting the file there is as far out of reach; a change up to 0xFFFFFF is not.
    QCOMPARE(RefusalOf([&] { Ips::Make(original, original.left(0x1000001)); }), Reason::BeyondIpsReach);
    modified = original;
    modified[0xFFFFFF] = 1;
    QVERIFY(Ips::Apply(original, Ips::Make(original, modified)) == modified);
    // BPS sizes and offsets are variable-length numbers, so the same cut makes a valid BPS patch.
    QVERIFY(Bps::Apply(original, Bps::Make(original, original.left(0x1000001))) == original.left(0x1000001));
}

void TestPatchFormats::refusals_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<Reason>("reason");
    QTest::addColumn<QString>("words"); // what the message must say

    const QByteArray source("ABCDEFGH");
    const QByteArray target("ABCxyFGH");
    // Offset 3, size 2, "xy": 5 + 5 + 2 + 3 = 15 bytes. Cut to 11 it stops inside the data, cut to
    // 7 inside the offset.
    const QByteArray ips = "PATCH" + Hex("000003 0002") + "xy" + "EOF";
    // The body of the "two bytes changed" row: 4 + 8 + 12 = 24 bytes in all.
    const QByteArray bps = BpsOf(source, target, Hex("88 88 80 88 85") + "xy" + Hex("88"));

    QTest::newRow("neither signature") << source << QByteArray("PATCX000003") << Reason::BadSignature
                                       << "Not an IPS or BPS patch";
    QTest::newRow("empty file") << source << QByteArray() << Reason::BadSignature << "Not an IPS or BPS patch";
    QTest::newRow("IPS: no EOF") << source << ips.chopped(3) << Reason::Truncated << "truncated";
    QTest::newRow("IPS: ends inside a record's data") << source << ips.left(11) << Reason::Truncated << "truncated";
    QTest::newRow("IPS: ends inside an offset") << source << ips.left(7) << Reason::Truncated << "truncated";
    QTest::newRow("IPS: ends inside a run-length record")
        << source << ("PATCH" + Hex("000001 0000 00")) << Reason::Truncated << "truncated";
    QTest::newRow("IPS: ends inside the length after EOF")
        << source << (ips + Hex("0000")) << Reason::Truncated << "truncated";
    QTest::newRow("IPS: bytes after the length")
        << source << (ips + Hex("00000401")) << Reason::Malformed << "follow its end";
    // A count of 0 writes nothing: no patch maker writes one, and patchers refuse it.
    QTest::newRow("IPS: a run-length record of 0 bytes")
        << source << ("PATCH" + Hex("000001 0000 0000 41") + "EOF") << Reason::Malformed << "repeats its byte 0 times";

    QTest::newRow("BPS: signature only") << source << QByteArray("BPS1") << Reason::Truncated << "truncated";
    QTest::newRow("BPS: too short for a footer")
        << source << bps.left(15) << Reason::Truncated << "truncated: it is only 15 bytes long";
    // Cut short, its last bytes are no CRC-32: it fails its own check, as any damage does.
    QTest::newRow("BPS: cut short") << source << bps.chopped(1) << Reason::PatchCrc << "damaged";
    QTest::newRow("BPS: cut in the actions")
        << source << (bps.left(9) + bps.right(12)) << Reason::PatchCrc << "damaged";
    QByteArray hugeSize = bps;
    // Byte 5 is the target size, the byte after the 88 source size at index 4.
    hugeSize.replace(5, 1, Number(quint64{1} << 28)); // the result's size; the CRC-32 left as it was
    QTest::newRow("BPS: a huge result size written in") << source << hugeSize << Reason::PatchCrc << "damaged";
    QByteArray flipped = bps;
    // Byte 10 is the "y" of the TargetRead.
    flipped[10] = 'X';
    QTest::newRow("BPS: damaged data") << source << flipped << Reason::PatchCrc << "damaged";
    QByteArray badCrc = bps;
    // The last byte belongs to the patch's own CRC-32.
    badCrc[badCrc.size() - 1] = static_cast<char>(badCrc.at(badCrc.size() - 1) ^ 1);
    QTest::newRow("BPS: damaged CRC") << source << badCrc << Reason::PatchCrc << "damaged";
    QTest::newRow("BPS: another file's size") << QByteArray("ABCDEFGHI") << bps << Reason::SourceSize
                                              << "made for a file of 8 bytes, and this one has 9 bytes: it is not "
                                                 "the file the patch is for, whose CRC-32 is 0x68DCB61C (this "
                                                 "one's is 0xC96B9640)";
    // Same 8-byte length, so the size check passes and only the source CRC-32 tells the files
    // apart.
    QTest::newRow("BPS: another file of that size")
        << QByteArray("ABCDEFGX") << bps << Reason::SourceCrc << "made for a file with CRC-32 0x";
    QTest::newRow("BPS: wrong target CRC")
        << source << BpsOf(source, QByteArray("ABCxxFGH"), Hex("88 88 80 88 85") + "xy" + Hex("88"))
        << Reason::TargetCrc << "result with CRC-32";
    QTest::newRow("BPS: actions build too much")
        << source << BpsOf(source, target, Hex("88 88 80 A0")) << Reason::Malformed << "more than the 8 bytes";
    QTest::newRow("BPS: bytes after the last action")
        << source << BpsOf(source, target, Hex("88 88 80 88 85") + "xy" + Hex("88 80")) << Reason::Malformed
        << "after its last action";
    QTest::newRow("BPS: target copy before anything was written")
        << source << BpsOf(source, source, Hex("88 88 80 9F 80")) << Reason::Malformed << "target copy";
    // Complete patches (their own CRC-32 matches) whose structure runs past their end
    // were made that way: they are malformed, not cut short.
    QTest::newRow("BPS: complete, its metadata past its end")
        << source << BpsOf(source, target, Hex("88 88 90") + "meta") << Reason::Malformed
        << "its metadata runs past the end of the patch";
    QTest::newRow("BPS: complete, an action's bytes past its end")
        << source << BpsOf(source, target, Hex("88 88 80 88 85") + "x") << Reason::Malformed
        << "an action's bytes run past the end of the patch";
    QTest::newRow("BPS: complete, its actions stop short")
        << source << BpsOf(source, target, Hex("88 88 80 88 85") + "xy") << Reason::Malformed
        << "its actions stop after 5 of the 8 bytes it promises";
    QTest::newRow("BPS: complete, its sizes past its end")
        << source << BpsOf(source, target, Hex("88 08 08")) << Reason::Malformed
        << "its sizes run past the end of the patch";
    QTest::newRow("BPS: an absurd result size")
        << source << BpsOf(source, target, Number(8) + Number(quint64{1} << 50) + Number(0) + Hex("88"))
        << Reason::TooLarge << "more than the 1073741824 bytes";
    // TargetRead one byte, then TargetCopy it 2^31 - 1 times: 2 GiB from a 30-byte patch.
    constexpr quint64 k2GiB = quint64{1} << 31;
    const QByteArray huge = Number(8) + Number(k2GiB) + Number(0) + Number(1) + "z" + Number(((k2GiB - 2) << 2) | 3)
        + Number(0);
    QTest::newRow("BPS: a result too large")
        << source << BpsOf(source, QByteArray(), huge) << Reason::TooLarge << "more than the 1073741824 bytes";
}

void TestPatchFormats::refusals()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, patch);
    QFETCH(Reason, reason);
    QFETCH(QString, words);
    QString message;
    // Each row is applied through ApplyPatch, which chooses IPS or BPS from the signature.
    QCOMPARE(RefusalOf([&] { ApplyPatch(source, patch); }, &message), reason);
    QVERIFY2(message.contains(words), qPrintable(message));
}

// Every one of the 8 bits in each byte is flipped in turn, each on a fresh copy of the patch.
void TestPatchFormats::everyFlippedBitIsDamage()
{
    // Whatever a single flipped bit makes of a BPS patch (a size, an action, a byte
    // of its CRC-32s), its own CRC-32 fails, and that is what it is refused for; one
    // in the signature makes it no BPS patch at all.
    const QByteArray source("ABCDEFGHIJKLMNOP");
    const QByteArray target("ABCxyFGHIJKLMNzz");
    const QByteArray patch = Bps::Make(source, target);
    QVERIFY(Bps::Apply(source, patch) == target);
    for (qsizetype byte = 0; byte < patch.size(); ++byte)
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray flipped = patch;
            flipped[byte] = static_cast<char>(flipped.at(byte) ^ (1 << bit));
            QString message;
            const std::optional<Reason> reason = RefusalOf([&] { Bps::Apply(source, flipped); }, &message);
            const QString where = QStringLiteral("byte %1, bit %2: %3").arg(byte).arg(bit).arg(message);
            // Bytes 0 to 3 are "BPS1"; any other flip is caught by the patch's CRC-32, which
            // detects every single-bit error.
            QVERIFY2(reason == (byte < 4 ? Reason::BadSignature : Reason::PatchCrc), qPrintable(where));
            QVERIFY2(byte < 4 || message.startsWith(QLatin1String("The BPS patch is damaged")), qPrintable(where));
        }
}

void TestPatchFormats::damagedPatchTakesNoMemory_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<Reason>("reason");
    // Byte 100 lies in the actions; the CRC-32 was taken before it was changed.
    QTest::newRow("damaged: refused by its CRC-32 before its actions are believed") << true << Reason::PatchCrc;
    // Untouched, the first SourceRead past byte 8 of the source is malformed, found only by
    // walking the actions.
    QTest::newRow("intact: its actions walked without being kept") << false << Reason::Malformed;
}

void TestPatchFormats::damagedPatchTakesNoMemory()
{
#ifdef Q_OS_WIN
    // Windows has no fork, so the cap cannot be set on a child apart from the test runner.
    QSKIP("needs fork and an address space limit (Unix)");
#else
    // 40 MB of one-byte actions, each promising a byte read from an 8-byte source: a
    // patcher that keeps what it parses needs a gigabyte before it sees anything wrong.
    // Under an address-space cap of 512 MiB it must still give its reason.
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than the cap allows");
#endif
    QFETCH(bool, damaged);
    QFETCH(Reason, reason);
    const QByteArray source("ABCDEFGH");
    constexpr qint64 kActions = 40'000'000;
    QByteArray body = Number(8) + Number(kActions) + Number(0);
    body.append(QByteArray(kActions, '\x80')); // SourceRead, one byte
    QByteArray patch = BpsOf(source, QByteArray(), body);
    if (damaged)
        patch[100] = '\x84'; // one action of two bytes: one too many
    // The cap goes on a child process so the test runner keeps its own address space.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // 512u << 20 is 536870912 bytes; soft and hard limits are set alike.
        const rlimit cap{512u << 20, 512u << 20};
        // Exit codes: 90 if the cap could not be set, 91 if Apply finished without a refusal, 92
        // on bad_alloc, otherwise the Reason's value.
        int status = 90;
        if (::setrlimit(RLIMIT_AS, &cap) == 0) {
            try {
                Bps::Apply(source, patch);
                status = 91;
            } catch (const PatchError &error) {
                status = static_cast<int>(error.Kind());
            } catch (const std::bad_alloc &) {
                status = 92;
            }
        }
        ::_exit(status);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // WIFEXITED is false when the child was ended by a signal instead of calling _exit.
    QVERIFY(WIFEXITED(status));
    QVERIFY2(WEXITSTATUS(status) != 92, "ran out of memory");
    QCOMPARE(WEXITSTATUS(status), static_cast<int>(reason));
#endif
}

// A main with a QCoreApplication that runs every private slot; the .moc include is needed because
// the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestPatchFormats)
#include "tst_patch_formats.moc"
