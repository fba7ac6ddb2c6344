#include "rom/BpsDelta.h"
#include "rom/BpsMethod.h"
#include "rom/BpsPatch.h"
#include "rom/PatchError.h"
#include "rom/TargetReadStarts.h"
#include "support/BpsBytes.h"
#include "support/RandomBytes.h"
#include "support/ScratchFiles.h"

#include <QRandomGenerator>
#include <QTest>

#include <zlib.h>

#include <algorithm>

// The delta BPS writer: its patches applied by the reader and by an applier written
// here from the format, on insertions, deletions, moves and repeats; the actions it
// picks on small cases worked out by hand; its patch size against the cheapest
// spelling of small files found by trying every one; never larger than the linear
// patch; and which writer `diff` picks for which pair.

namespace {

constexpr qint64 kKiB = 1024;

// One action of a BPS patch, as the format defines it.
struct PatchAction
{
    int command = 0; // 0 SourceRead, 1 TargetRead, 2 SourceCopy, 3 TargetCopy
    qint64 length = 0;
    QByteArray bytes;  // TargetRead's
    qint64 offset = 0; // the copies' signed move of their read position
};

// A BPS patch read here from the format's definition.
struct ReadPatch
{
    qint64 sourceSize = 0;
    qint64 targetSize = 0;
    QList<PatchAction> actions;
    QString fault; // what is wrong with its structure; empty when nothing
};

ReadPatch Read(const QByteArray &patch)
{
    ReadPatch read;
    qsizetype at = 4;
    const qsizetype end = patch.size() - 12;
    auto number = [&]() -> qint64 {
        quint64 value = 0;
        quint64 shift = 1;
        for (;;) {
            if (at >= end) {
                read.fault = QStringLiteral("a number runs into the footer");
                return 0;
            }
            const auto byte = static_cast<quint8>(patch.at(at++));
            value += (byte & 0x7Fu) * shift;
            if (byte & 0x80)
                return static_cast<qint64>(value);
            shift <<= 7;
            value += shift;
        }
    };
    if (!patch.startsWith("BPS1") || patch.size() < 19) {
        read.fault = QStringLiteral("no BPS1 signature or too short");
        return read;
    }
    read.sourceSize = number();
    read.targetSize = number();
    at += static_cast<qsizetype>(number());
    for (qint64 built = 0; built < read.targetSize && read.fault.isEmpty();) {
        const qint64 action = number();
        PatchAction next{static_cast<int>(action & 3), (action >> 2) + 1, {}, 0};
        if (next.command == 1) {
            if (next.length > end - at) {
                read.fault = QStringLiteral("a TargetRead runs into the footer");
                break;
            }
            next.bytes = patch.mid(at, static_cast<qsizetype>(next.length));
            at += static_cast<qsizetype>(next.length);
        } else if (next.command != 0) {
            const qint64 offset = number();
            next.offset = (offset & 1) ? -(offset >> 1) : (offset >> 1);
        }
        read.actions << next;
        built += next.length;
        if (built > read.targetSize)
            read.fault = QStringLiteral("the actions build more than the target's size");
    }
    if (read.fault.isEmpty() && at != end)
        read.fault = QStringLiteral("%1 bytes between the last action and the footer").arg(end - at);
    return read;
}

// The actions as "SourceRead 20", "TargetRead 'xy'", "SourceCopy 20 +20" or
// "TargetCopy 8 -3"; bytes that are not short and printable as "TargetRead 300 bytes".
QStringList Actions(const QByteArray &patch)
{
    const ReadPatch read = Read(patch);
    QStringList actions;
    for (const PatchAction &action : read.actions) {
        switch (action.command) {
        case 0:
            actions << QStringLiteral("SourceRead %1").arg(action.length);
            break;
        case 1: {
            const bool shown = action.bytes.size() <= 16
                && std::all_of(action.bytes.begin(), action.bytes.end(), [](char c) { return c >= ' ' && c <= '~'; });
            actions << (shown ? QStringLiteral("TargetRead '%1'").arg(QString::fromLatin1(action.bytes))
                              : QStringLiteral("TargetRead %1 bytes").arg(action.length));
            break;
        }
        default:
            actions << QStringLiteral("%1 %2 %3%4")
                           .arg(action.command == 2 ? QStringLiteral("SourceCopy") : QStringLiteral("TargetCopy"))
                           .arg(action.length)
                           .arg(action.offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                           .arg(std::abs(action.offset));
        }
    }
    if (!read.fault.isEmpty())
        actions << read.fault;
    return actions;
}

quint32 Crc(QByteArrayView bytes)
{
    return static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef *>(bytes.data()), static_cast<uInt>(bytes.size())));
}

quint32 LittleEndianAt(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<quint8>(bytes.at(at + i));
    return value;
}

// Applies patch to source as the format says, independently of Bps::Apply, and says
// what is wrong: a malformed patch, a CRC-32 that does not match, a copy reaching
// outside its file, or a result other than expected. Empty when the patch gives
// expected exactly.
QString ApplyFault(const QByteArray &source, const QByteArray &patch, const QByteArray &expected)
{
    const ReadPatch read = Read(patch);
    if (!read.fault.isEmpty())
        return read.fault;
    const qsizetype footer = patch.size() - 12;
    if (LittleEndianAt(patch, footer + 8) != Crc(QByteArrayView(patch).first(footer + 8)))
        return QStringLiteral("the patch's own CRC-32 does not match");
    if (read.sourceSize != source.size() || LittleEndianAt(patch, footer) != Crc(source))
        return QStringLiteral("the patch is for another source");
    QByteArray out;
    qint64 sourceRelative = 0;
    qint64 targetRelative = 0;
    for (const PatchAction &action : read.actions) {
        const auto length = static_cast<qsizetype>(action.length);
        switch (action.command) {
        case 0:
            if (out.size() + action.length > source.size())
                return QStringLiteral("a SourceRead at %1 reads past the source").arg(out.size());
            out += source.mid(out.size(), length);
            break;
        case 1:
            out += action.bytes;
            break;
        case 2:
            sourceRelative += action.offset;
            if (sourceRelative < 0 || sourceRelative + action.length > source.size())
                return QStringLiteral("a SourceCopy at %1 reads outside the source").arg(out.size());
            out += source.mid(static_cast<qsizetype>(sourceRelative), length);
            sourceRelative += action.length;
            break;
        case 3:
            targetRelative += action.offset;
            if (targetRelative < 0 || targetRelative >= out.size())
                return QStringLiteral("a TargetCopy at %1 reads from %2, not written yet")
                    .arg(out.size())
                    .arg(targetRelative);
            for (qsizetype i = 0; i < length; ++i)
                out += out.at(static_cast<qsizetype>(targetRelative++));
            break;
        }
    }
    if (LittleEndianAt(patch, footer + 4) != Crc(out))
        return QStringLiteral("the result's CRC-32 is not the one the patch stores");
    if (out != expected)
        return QStringLiteral("the result differs from byte %1 on").arg(ScratchFiles::FirstDifference(out, expected));
    return {};
}

// The size of the smallest BPS patch that turns source into target, found by trying
// every spelling: for files under 64 bytes every copy's offset takes one byte, so the
// cheapest way to write the first n bytes is the cheapest way to write fewer of them
// plus one action for the rest, whatever came before.
qint64 CheapestSize(const QByteArray &source, const QByteArray &target)
{
    Q_ASSERT(source.size() < 64 && target.size() < 64);
    auto actionBytes = [](qint64 length) { return BpsBytes::Number(static_cast<quint64>(length - 1) << 2).size(); };
    auto sourceHolds = [&](const QByteArray &bytes) { return source.contains(bytes); };
    // Overlapping as a TargetCopy does: each byte from the one `from` before it.
    auto targetRepeats = [&](qsizetype start, qsizetype length) {
        for (qsizetype from = 0; from < start; ++from) {
            qsizetype same = 0;
            while (same < length && target.at(from + same) == target.at(start + same))
                ++same;
            if (same == length)
                return true;
        }
        return false;
    };
    QList<qint64> cheapest(target.size() + 1, std::numeric_limits<qint64>::max());
    cheapest[0] = 0;
    for (qsizetype end = 1; end <= target.size(); ++end) {
        for (qsizetype start = 0; start < end; ++start) {
            const qsizetype length = end - start;
            const QByteArray bytes = target.mid(start, length);
            qint64 cost = actionBytes(length) + length; // TargetRead
            if (source.mid(start, length) == bytes)
                cost = std::min<qint64>(cost, actionBytes(length)); // SourceRead
            if (sourceHolds(bytes) || targetRepeats(start, length))
                cost = std::min<qint64>(cost, actionBytes(length) + 1); // a copy
            cheapest[end] = std::min(cheapest[end], cheapest[start] + cost);
        }
    }
    // "BPS1", three one-byte numbers, the actions, three CRC-32s.
    return 4 + 3 + cheapest.last() + 12;
}

// bytes with count of them from at on changed to other values.
QByteArray Changed(QByteArray bytes, qint64 at, qint64 count)
{
    for (qint64 i = at; i < at + count; ++i)
        bytes[static_cast<qsizetype>(i)] = static_cast<char>(~bytes[static_cast<qsizetype>(i)]);
    return bytes;
}

// bytes with the block [from, from + size) taken out and put back at `to` (an offset
// in what is left).
QByteArray Moved(const QByteArray &bytes, qsizetype from, qsizetype size, qsizetype to)
{
    QByteArray rest = bytes.left(from) + bytes.mid(from + size);
    return rest.insert(to, bytes.mid(from, size));
}

// count records of 32 bytes as a game keeps its tables: a number, a name from a short
// list, small values, a fixed tail. Full of short repeats at every distance.
QByteArray Records(int count)
{
    static const char *const kNames[] = {"KAVAZOR", "RAPTOR", "BLAZE", "COMET"};
    QRandomGenerator random(11);
    QByteArray table;
    for (int i = 0; i < count; ++i) {
        QByteArray record(32, '\0');
        record[0] = static_cast<char>(i >> 8);
        record[1] = static_cast<char>(i);
        const QByteArray name(kNames[random.bounded(4)]);
        record.replace(2, name.size(), name);
        for (int field = 12; field < 20; ++field)
            record[field] = static_cast<char>(random.bounded(8) * 16 + (i & 3));
        record.replace(24, 4, QByteArray::fromHex("4E75FFFF"));
        table += record;
    }
    return table;
}

// bytes with one byte of a value field changed in `count` records, picked by seed.
QByteArray ValuesChanged(QByteArray bytes, int count, quint32 seed)
{
    QRandomGenerator random(seed);
    for (int i = 0; i < count; ++i) {
        const qsizetype at = random.bounded(static_cast<int>(bytes.size() / 32)) * 32 + 12 + random.bounded(8);
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    }
    return bytes;
}

const QByteArray kLetters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");

} // namespace

class TestBpsDelta : public QObject
{
    Q_OBJECT
private slots:
    void roundTrips_data();
    void roundTrips();
    void actionsWorkedOutByHand_data();
    void actionsWorkedOutByHand();
    void cheapestOfEverySpelling_data();
    void cheapestOfEverySpelling();
    void neverLargerThanLinear_data();
    void neverLargerThanLinear();
    void cheapestTargetReadStart();
    void earlierLineCopiedAgain();
    void writerChosenForThePair_data();
    void writerChosenForThePair();
    void refusedLikeAnyBpsPatch();
};

void TestBpsDelta::roundTrips_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("modified");
    QTest::addColumn<qint64>("newBytes"); // bytes of modified found nowhere in original
    QTest::addColumn<qint64>("edits");    // places where modified stops following original

    const QByteArray base = RandomBytes(512 * kKiB, 1);
    const QByteArray block = RandomBytes(5000, 2);
    auto row = [](const char *name, const QByteArray &original, const QByteArray &modified, qint64 newBytes,
                  qint64 edits) { QTest::newRow(name) << original << modified << newBytes << edits; };
    row("inserted at the start", base, RandomBytes(1000, 3) + base, 1000, 1);
    row("inserted in the middle", base, QByteArray(base).insert(200 * kKiB, RandomBytes(30000, 4)), 30000, 1);
    row("inserted before the last byte", base, QByteArray(base).insert(base.size() - 1, "new bytes"), 9, 1);
    row("deleted at the start", base, base.mid(1000), 0, 1);
    row("deleted in the middle", base, base.left(100 * kKiB) + base.mid(300 * kKiB), 0, 1);
    row("shrunk", base, base.left(300 * kKiB + 7), 0, 1);
    row("shrunk to nothing", base, QByteArray(), 0, 0);
    row("grown by new bytes, changed in place", base,
        Changed(Changed(base, 1000, 6), 400 * kKiB, 3) + RandomBytes(70000, 5), 70009, 3);
    row("grown by a run of one byte", base, base + QByteArray(100000, '\xFF'), 1, 1);
    row("grown from nothing", QByteArray(), block, block.size(), 1);
    row("a block moved forward", base, Moved(base, 10 * kKiB, 64 * kKiB, 300 * kKiB), 0, 3);
    row("a block moved back", base, Moved(base, 400 * kKiB, 1000, 17), 0, 3);
    row("halves swapped", base, base.mid(256 * kKiB) + base.left(256 * kKiB), 0, 2);
    row("original blocks repeated", base, base + base.mid(1000, 64 * kKiB) + base.left(100), 0, 3);
    row("new block repeated", base,
        base.left(10 * kKiB) + block + base.mid(10 * kKiB, 10 * kKiB) + block + block + base.mid(20 * kKiB),
        block.size(), 4);
    row("identical", base, base, 0, 0);
    row("unrelated", base, RandomBytes(100000, 6), 100000, 1);
    row("short files", QByteArray("ABCDEFG"), QByteArray("GFEDCBA"), 7, 1);
    // Files of few distinct bytes, whose suffixes share long starts.
    const QByteArray pattern = ScratchFiles::Pattern(256 * kKiB);
    row("patterned, inserted", pattern, QByteArray(pattern).insert(100000, block), block.size(), 1);
    row("patterned, deleted", pattern, pattern.left(5000) + pattern.mid(5003), 0, 1);
    const QByteArray zeros(200 * kKiB, '\0');
    row("zeros, changed and moved", zeros + base.left(1000) + zeros,
        Changed(zeros, 5, 2) + zeros + base.left(1000) + "end", 5, 3);
    // Short repeats at every distance: copies of every length, from near and far, on
    // both sides of every stretch of positions weighed together.
    const QByteArray records = Records(4096);
    QByteArray recordsEdited = ValuesChanged(records, 300, 12);
    recordsEdited.insert(50 * kKiB, Records(200)).remove(100 * kKiB, 3000);
    row("records edited", records, recordsEdited, 200 * 32, 303);
}

void TestBpsDelta::roundTrips()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, modified);
    QFETCH(qint64, newBytes);
    QFETCH(qint64, edits);
    const QByteArray patch = Bps::MakeDelta(original, modified);
    const QByteArray result = Bps::Apply(original, patch);
    QVERIFY2(result == modified,
             qPrintable(QStringLiteral("the result differs from byte %1 on")
                            .arg(ScratchFiles::FirstDifference(result, modified))));
    const QString fault = ApplyFault(original, patch, modified);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The new bytes, a few for each action around an edit, and the header and footer.
    const qint64 most = newBytes + 16 * edits + 32;
    QVERIFY2(patch.size() <= most,
             qPrintable(QStringLiteral("%1 bytes, more than %2: %3")
                            .arg(patch.size())
                            .arg(most)
                            .arg(Actions(patch).mid(0, 12).join(QStringLiteral(", ")))));
    QVERIFY(patch.size() <= Bps::Make(original, modified).size());
}

void TestBpsDelta::actionsWorkedOutByHand_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QStringList>("actions");

    const QByteArray &s = kLetters; // 40 bytes, no four of them twice
    QTest::newRow("inserted") << s << (s.left(20) + "12345678" + s.mid(20))
                              << QStringList{"SourceRead 20", "TargetRead '12345678'", "SourceCopy 20 +20"};
    QTest::newRow("deleted") << s << (s.left(10) + s.mid(30)) << QStringList{"SourceRead 10", "SourceCopy 10 +30"};
    // The copy's read position moves from 0 to 20, then from 30 back to 0.
    QTest::newRow("moved") << s << (s.mid(20, 10) + s.left(20) + s.mid(30))
                           << QStringList{"SourceCopy 10 +20", "SourceCopy 20 -30", "SourceRead 10"};
    QTest::newRow("new bytes repeated") << s << (s.left(8) + "12345678" + "12345678" + s.mid(8))
                                        << QStringList{"SourceRead 8", "TargetRead '12345678'", "TargetCopy 8 +8",
                                                       "SourceCopy 32 +8"};
    // The copy overlaps what it writes: each byte comes from the one before.
    QTest::newRow("a run of one byte") << s << (s + QByteArray(20, 'z'))
                                       << QStringList{"SourceRead 40", "TargetRead 'z'", "TargetCopy 19 +40"};
    // After the bytes changed in place the copy goes on along its own line, 2 further on.
    QTest::newRow("changed after an insertion")
        << s << ("12" + s.left(20) + "xy" + s.mid(22))
        << QStringList{"TargetRead '12'", "SourceCopy 20 +0", "TargetRead 'xy'", "SourceCopy 18 +2"};
    // The source holds the first 17 bytes 20,000 bytes on; its first 16 lie in place.
    // Reading those costs one byte, the copy of 17 four: the shorter read wins.
    const QByteArray far = s.left(16) + QByteArray(20000, '\0') + s.left(18);
    QTest::newRow("a short read beats a far copy")
        << far << (s.left(17) + "*" + far.mid(18))
        << QStringList{"SourceRead 16", "TargetRead 'Q*'", "SourceRead 20016"};
    // The source holds P + "ab" at 20, and P + "x" 15,000 bytes on; the target is P + "x"
    // and new bytes. The near copy of P, with "x" carried along with the new bytes (2 +
    // 22 bytes), costs less than the far copy a byte longer, with its long offset (4 + 21).
    const QByteArray p = RandomBytes(28, 20);
    const QByteArray nearAndFar = RandomBytes(20, 22) + p + "ab" + RandomBytes(14950, 23) + p + "x"
        + RandomBytes(100, 24);
    QTest::newRow("a near copy beats a longer far one")
        << nearAndFar << (p + "x" + RandomBytes(20, 21)) << QStringList{"SourceCopy 28 +20", "TargetRead 21 bytes"};
    // New bytes longer than the stretch of positions weighed at a time stay one TargetRead.
    const QByteArray newBytes = RandomBytes(10000, 25);
    QTest::newRow("a long run of new bytes")
        << s << (s + newBytes + s) << QStringList{"SourceRead 40", "TargetRead 10000 bytes", "SourceCopy 40 +0"};
    // A short copy across the end of such a stretch is weighed whole.
    const QByteArray random = RandomBytes(20000, 26);
    QTest::newRow("a copy across a stretch's end")
        << random << (newBytes.left(4080) + random.mid(500, 40) + newBytes.mid(5000, 100))
        << QStringList{"TargetRead 4080 bytes", "SourceCopy 40 +500", "TargetRead 100 bytes"};
    QTest::newRow("nothing to copy") << QByteArray("ABCD") << QByteArray("wxyz") << QStringList{"TargetRead 'wxyz'"};
    QTest::newRow("empty target") << s << QByteArray() << QStringList{};
}

void TestBpsDelta::actionsWorkedOutByHand()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, target);
    QFETCH(QStringList, actions);
    const QByteArray patch = Bps::MakeDelta(source, target);
    QCOMPARE(Actions(patch), actions);
    QCOMPARE(Bps::Apply(source, patch), target);
    const QString fault = ApplyFault(source, patch, target);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestBpsDelta::cheapestOfEverySpelling_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("target");

    const QByteArray &s = kLetters;
    // At the second "v" a copy of the 9 bytes "vKLMNOPQR" starts, at "K" one of 30 from
    // the source: carrying "v" and copying the 30 costs a byte less than both copies.
    QTest::newRow("a short copy that would cut a longer one") << s << ("vKLMNOPQR12v" + s.mid(10, 30));
    QTest::newRow("a short copy inside new bytes") << s << ("0123456789" + s.mid(3, 9) + "9876" + "3456" + "*");
    QTest::newRow("new bytes past 32 around a repeat")
        << s << (s.left(10) + "!#$%&*+-/:;<=>?@[]^_{|}~0123456789" + "#$%&" + "wxyz" + s.left(5));
    QTest::newRow("copies in any order") << s
                                         << (s.mid(30, 10) + s.mid(5, 9) + "1" + s.mid(14, 8) + s.left(8)
                                             + s.mid(12, 20));
    QTest::newRow("bytes changed in place") << s << Changed(Changed(Changed(s, 3, 1), 9, 2), 30, 4);
    QTest::newRow("a pattern repeated") << s.left(8) << ("xyxyxyxyxyxyxyxyxyxyxyxy" + s.left(8) + "xyxyxyxyxyxy");
    QTest::newRow("from nothing") << QByteArray()
                                  << QByteArray("0123456789"
                                                "0123456789"
                                                "abcd"
                                                "0123456789"
                                                "abcdabcdabcd");
}

void TestBpsDelta::cheapestOfEverySpelling()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, target);
    const QByteArray patch = Bps::MakeDelta(source, target);
    QVERIFY2(patch.size() == CheapestSize(source, target),
             qPrintable(QStringLiteral("%1 bytes where %2 can do: %3")
                            .arg(patch.size())
                            .arg(CheapestSize(source, target))
                            .arg(Actions(patch).join(QStringLiteral(", ")))));
    const QString fault = ApplyFault(source, patch, target);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestBpsDelta::neverLargerThanLinear_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("modified");

    // Values changed in place in a table of records: every record's bytes recur all
    // over it, and copying them from elsewhere tempts a writer that takes the longest
    // copy it sees at each place.
    const QByteArray records = Records(512);
    for (quint32 seed = 0; seed < 3; ++seed)
        QTest::addRow("records, values changed, seed %u", seed) << records << ValuesChanged(records, 60, seed);
    const QByteArray base = RandomBytes(64 * kKiB, 30);
    QTest::newRow("random, changed in place") << base << Changed(Changed(base, 1000, 3), 40000, 50);
    QTest::newRow("random, grown") << base << (base + RandomBytes(3000, 31));
    QTest::newRow("random, grown by runs of one byte")
        << base << (base + QByteArray(5000, '\x55') + "xyz" + QByteArray(9, 'q'));
    QTest::newRow("random, shrunk and changed") << base << Changed(base.left(30000), 0, 20000);
}

void TestBpsDelta::neverLargerThanLinear()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, modified);
    const QByteArray linear = Bps::Make(original, modified);
    const QByteArray parsed = Bps::ParseDelta(original, modified, Bps::DeltaSearchFor(modified.size()));
    const QByteArray delta = Bps::MakeDelta(original, modified);
    QVERIFY2(delta.size() <= linear.size(),
             qPrintable(QStringLiteral("%1 bytes, the linear patch %2").arg(delta.size()).arg(linear.size())));
    QCOMPARE(delta, parsed.size() <= linear.size() ? parsed : linear);
    // The bound that spares making the linear patch where it cannot be the smaller.
    QVERIFY(Bps::LinearCarriesAtLeast(original, modified, std::numeric_limits<qint64>::max()) < linear.size());
    const QString fault = ApplyFault(original, delta, modified);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestBpsDelta::cheapestTargetReadStart()
{
    // Against every place added, by the format's numbers: TargetReads of every size of
    // number, from places reached for costs that rise and fall.
    QRandomGenerator random(40);
    TargetReadStarts starts;
    QList<std::pair<qint64, qint64>> places; // at, cost
    qint64 at = 0;
    auto readCost = [](qint64 length) {
        return BpsBytes::Number(static_cast<quint64>(length - 1) << 2).size() + length;
    };
    for (int round = 0; round < 3; ++round) {
        starts.Clear();
        places.clear();
        for (int step = 0; step < 2000; ++step) {
            if (random.bounded(3) == 0) {
                const qint64 cost = at + random.bounded(200) - 100;
                starts.Add(at, cost);
                places.append({at, cost});
            }
            // Mostly small steps; now and then far past a number's size.
            const int jump = random.bounded(100);
            at += jump < 90 ? 1 + random.bounded(8) : jump < 98 ? random.bounded(5000) : random.bounded(600000);
            if (places.isEmpty())
                continue;
            qint64 cheapest = std::numeric_limits<qint64>::max();
            for (const auto &[place, cost] : places)
                cheapest = std::min(cheapest, cost + readCost(at - place));
            const TargetReadStarts::Start found = starts.Cheapest(at);
            QCOMPARE(found.cost, cheapest);
            const auto place = std::find_if(places.cbegin(), places.cend(),
                                            [&](const auto &p) { return p.first == found.at; });
            QVERIFY(place != places.cend());
            QCOMPARE(place->second + readCost(at - found.at), cheapest);
        }
    }
}

void TestBpsDelta::earlierLineCopiedAgain()
{
    // Rows and records copy the same distance back again after other copies: the
    // writer goes on along the lines of earlier TargetCopies, not only the last one's.
    // Searched with no hash chains, so the copies found are those along the lines:
    // A is copied 40 back (from where TargetCopies read first), A's first 20 bytes 50
    // back (from where that copy left off), and then A's last 10 40 back again, which
    // neither the last copy's line (50 back) nor where it left off reaches.
    const QByteArray a = RandomBytes(40, 50);
    const QByteArray target = a + a + RandomBytes(10, 51) + a.left(20) + a.mid(30);
    Bps::DeltaSearch search;
    search.targetWalk = 0;
    search.targetWalkLong = 0;
    const QByteArray patch = Bps::ParseDelta(QByteArray(), target, search);
    QCOMPARE(Actions(patch),
             (QStringList{"TargetRead 40 bytes", "TargetCopy 40 +0", "TargetRead 10 bytes", "TargetCopy 20 +0",
                          "TargetCopy 10 +10"}));
    const QString fault = ApplyFault(QByteArray(), patch, target);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestBpsDelta::writerChosenForThePair_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("modified");
    QTest::addColumn<bool>("delta"); // whether the delta patch is the one written

    const QByteArray base = RandomBytes(1024 * kKiB, 7);
    QTest::newRow("bytes changed in place") << base << Changed(Changed(base, 100, 6), 5000, 1) << false;
    QTest::newRow("3,000 bytes changed in one stretch") << base << Changed(base, 3000, 3000) << false;
    QTest::newRow("a block moved, same length") << base << Moved(base, 1000, 8000, 600 * kKiB) << true;
    QTest::newRow("inserted") << base << QByteArray(base).insert(10, "ten") << true;
    QTest::newRow("deleted") << base << base.mid(1) << true;
    // Longer, but nothing moved: the delta patch saves nothing, and the linear one is kept.
    QTest::newRow("grown by new bytes") << base << (base + RandomBytes(5000, 8)) << false;
}

void TestBpsDelta::writerChosenForThePair()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, modified);
    QFETCH(bool, delta);
    const QByteArray linear = Bps::Make(original, modified);
    const QByteArray chosen = Bps::MakeBy(BpsMethod::Chosen, original, modified);
    QVERIFY(chosen == (delta ? Bps::MakeDelta(original, modified) : linear));
    QVERIFY(chosen.size() <= linear.size());
    QCOMPARE(Bps::MakeBy(BpsMethod::Linear, original, modified), linear);
    QVERIFY(Bps::Apply(original, chosen) == modified);
}

void TestBpsDelta::refusedLikeAnyBpsPatch()
{
    const QByteArray original = RandomBytes(64 * kKiB, 9);
    const QByteArray modified = Moved(original, 100, 2000, 30000);
    const QByteArray patch = Bps::MakeDelta(original, modified);
    auto reason = [](const QByteArray &source, const QByteArray &bytes) -> std::optional<PatchError::Reason> {
        try {
            Bps::Apply(source, bytes);
        } catch (const PatchError &error) {
            return error.Kind();
        }
        return std::nullopt;
    };
    QCOMPARE(reason(Changed(original, 5, 1), patch), PatchError::Reason::SourceCrc);
    QCOMPARE(reason(original.left(100), patch), PatchError::Reason::SourceSize);
    QCOMPARE(reason(original, patch.chopped(1)), PatchError::Reason::PatchCrc);
    QByteArray damaged = patch;
    damaged[damaged.size() - 1] = static_cast<char>(damaged[damaged.size() - 1] ^ 1);
    QCOMPARE(reason(original, damaged), PatchError::Reason::PatchCrc);
}

QTEST_GUILESS_MAIN(TestBpsDelta)
#include "tst_bps_delta.moc"
