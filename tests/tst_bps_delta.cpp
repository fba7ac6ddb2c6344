#include "rom/BpsDelta.h"
#include "rom/BpsMethod.h"
#include "rom/BpsPatch.h"
#include "rom/PatchError.h"
#include "support/RandomBytes.h"
#include "support/ScratchFiles.h"

#include <QTest>

#include <algorithm>

// The delta BPS writer: its patches applied by the reader on insertions, deletions,
// moves and repeats, the actions it picks on small cases worked out by hand, and
// which writer `diff` picks for which pair.

namespace {

constexpr qint64 kKiB = 1024;

// The actions of a BPS patch, read here from the format's definition, as
// "SourceRead 20", "TargetRead 'xy'", "SourceCopy 20 +20" or "TargetCopy 8 -3";
// bytes that are not short and printable as "TargetRead 300 bytes".
QStringList Actions(const QByteArray &patch)
{
    qsizetype at = 4;
    auto number = [&] {
        quint64 value = 0;
        quint64 shift = 1;
        for (;;) {
            const auto byte = static_cast<quint8>(patch.at(at++));
            value += (byte & 0x7Fu) * shift;
            if (byte & 0x80)
                return value;
            shift <<= 7;
            value += shift;
        }
    };
    number(); // the source's size
    const quint64 targetSize = number();
    at += static_cast<qsizetype>(number());
    QStringList actions;
    for (quint64 built = 0; built < targetSize;) {
        const quint64 action = number();
        const quint64 length = (action >> 2) + 1;
        const auto command = action & 3;
        if (command == 0) {
            actions << QStringLiteral("SourceRead %1").arg(length);
        } else if (command == 1) {
            const QByteArray bytes = patch.mid(at, static_cast<qsizetype>(length));
            const bool shown = bytes.size() <= 16
                && std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= ' ' && c <= '~'; });
            actions << (shown ? QStringLiteral("TargetRead '%1'").arg(QString::fromLatin1(bytes))
                              : QStringLiteral("TargetRead %1 bytes").arg(length));
            at += static_cast<qsizetype>(length);
        } else {
            const quint64 offset = number();
            actions << QStringLiteral("%1 %2 %3%4")
                           .arg(command == 2 ? QStringLiteral("SourceCopy") : QStringLiteral("TargetCopy"))
                           .arg(length)
                           .arg(offset & 1 ? QLatin1Char('-') : QLatin1Char('+'))
                           .arg(offset >> 1);
        }
        built += length;
    }
    if (at != patch.size() - 12)
        actions << QStringLiteral("%1 bytes between the last action and the footer").arg(patch.size() - 12 - at);
    return actions;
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
}

void TestBpsDelta::roundTrips()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, modified);
    QFETCH(qint64, newBytes);
    QFETCH(qint64, edits);
    const QByteArray patch = Bps::MakeDelta(original, modified);
    const QByteArray result = Bps::Apply(original, patch);
    QVERIFY2(result == modified, qPrintable(QStringLiteral("the result differs from byte %1 on")
                                                .arg(ScratchFiles::FirstDifference(result, modified))));
    // The new bytes, a few for each action around an edit, and the header and footer.
    const qint64 most = newBytes + 16 * edits + 32;
    QVERIFY2(patch.size() <= most, qPrintable(QStringLiteral("%1 bytes, more than %2: %3")
                                                  .arg(patch.size())
                                                  .arg(most)
                                                  .arg(Actions(patch).mid(0, 12).join(QStringLiteral(", ")))));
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
    QTest::newRow("new bytes repeated")
        << s << (s.left(8) + "12345678" + "12345678" + s.mid(8))
        << QStringList{"SourceRead 8", "TargetRead '12345678'", "TargetCopy 8 +8", "SourceCopy 32 +8"};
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
