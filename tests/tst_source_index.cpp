#include "rom/CommonLength.h"
#include "rom/SourceIndex.h"
#include "support/RandomBytes.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <vector>

// The source index against every suffix of the file sorted here, the slow way: the
// copies it finds are where it says and as long as it says, the longest is the longest
// there is, and the ones beside it are the nearest in sorted order on each side. The
// files are made so that every part of a search is used: buckets of suffixes large
// enough to be split by their third byte and bisected over the kept leading bytes,
// long stretches of suffixes equal in their first eight bytes, suffixes that end the
// file inside the bytes looked for, and bytes the file does not hold.

namespace {

using Match = SourceIndex::Match;

// Bytes drawn from the first `letters` letters of the alphabet: many repeats.
QByteArray FewLetters(qint64 size, int letters, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>('a' + random.bounded(letters));
    return bytes;
}

// Zeros with a random byte now and then: long stretches of suffixes alike in far more
// than their first eight bytes.
QByteArray SparseMarks(qint64 size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    for (qsizetype at = 0; at < bytes.size(); at += 1 + random.bounded(200))
        bytes[at] = static_cast<char>(1 + random.bounded(255));
    return bytes;
}

class SlowIndex
{
public:
    explicit SlowIndex(const QByteArray &file) : m_file(file)
    {
        m_sorted.resize(static_cast<std::size_t>(file.size()));
        std::iota(m_sorted.begin(), m_sorted.end(), qint64{0});
        std::sort(m_sorted.begin(), m_sorted.end(), [&](qint64 a, qint64 b) { return Suffix(a) < Suffix(b); });
    }

    qint64 Common(qint64 at, const QByteArray &bytes) const
    {
        return CommonLength(Data() + at, reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                            std::min(m_file.size() - at, bytes.size()));
    }

    qint64 Longest(const QByteArray &bytes) const
    {
        qint64 longest = 0;
        for (qint64 at = 0; at < m_file.size(); ++at)
            longest = std::max(longest, Common(at, bytes));
        return longest;
    }

    // What the index answers for bytes that no suffix holds whole: from where bytes
    // sorts among the suffixes, the nearest `neighbours` on the side before it and
    // then on the side after it, while they share at least Shortest bytes with it.
    std::vector<Match> Nearest(const QByteArray &bytes, int neighbours) const
    {
        const auto after = std::partition_point(m_sorted.cbegin(), m_sorted.cend(),
                                                [&](qint64 at) { return Suffix(at) < QByteArrayView(bytes); });
        std::vector<Match> found;
        int taken = 0;
        for (auto index = after; index != m_sorted.cbegin() && taken < neighbours; ++taken) {
            const qint64 common = Common(*--index, bytes);
            if (common < SourceIndex::Shortest)
                break;
            found.push_back({*index, common});
        }
        taken = 0;
        for (auto index = after; index != m_sorted.cend() && taken < neighbours; ++index, ++taken) {
            const qint64 common = Common(*index, bytes);
            if (common < SourceIndex::Shortest)
                break;
            found.push_back({*index, common});
        }
        return found;
    }

private:
    const std::uint8_t *Data() const { return reinterpret_cast<const std::uint8_t *>(m_file.constData()); }
    QByteArrayView Suffix(qint64 at) const { return QByteArrayView(m_file).sliced(at); }

    const QByteArray &m_file;
    std::vector<qint64> m_sorted;
};

std::vector<Match> Search(const SourceIndex &index, const QByteArray &bytes, int neighbours)
{
    std::vector<Match> found;
    index.Matches(reinterpret_cast<const std::uint8_t *>(bytes.constData()), bytes.size(), neighbours, found);
    return found;
}

QString Describe(const std::vector<Match> &matches)
{
    QStringList parts;
    for (const Match &match : matches)
        parts << QStringLiteral("%1+%2").arg(match.at).arg(match.length);
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestSourceIndex : public QObject
{
    Q_OBJECT

private slots:
    void findsWhatEverySuffixSortedSays_data();
    void findsWhatEverySuffixSortedSays();
    void tooShortToSearch();
};

void TestSourceIndex::findsWhatEverySuffixSortedSays_data()
{
    QTest::addColumn<QByteArray>("file");
    // Three letters in 48 KiB: about 5,300 suffixes start with each two, past the size
    // at which a bucket is split by its third byte.
    QTest::newRow("few letters") << FewLetters(48 * 1024, 3, 11);
    QTest::newRow("two letters, short") << FewLetters(300, 2, 12);
    QTest::newRow("sparse marks") << SparseMarks(40 * 1024, 13);
    QTest::newRow("random") << RandomBytes(16 * 1024, 14);
    // Suffixes near the end are shorter than the eight bytes a search starts with and
    // are the starts of many others.
    QTest::newRow("one pattern over and over") << QByteArray("abcab").repeated(300).append("abca");
}

void TestSourceIndex::findsWhatEverySuffixSortedSays()
{
    QFETCH(QByteArray, file);
    const SourceIndex index(file);
    const SlowIndex slow(file);
    QRandomGenerator random(21);

    for (int round = 0; round < 300; ++round) {
        // A run of the file, changed after a random number of bytes and followed by
        // bytes of its own, so that no suffix holds it whole and where it sorts is one place.
        const qint64 size = 8 + random.bounded(40);
        const qint64 at = random.bounded(file.size());
        QByteArray bytes = file.mid(at, size);
        const qint64 kept = random.bounded(bytes.size() + 1);
        bytes.truncate(kept);
        bytes.append(RandomBytes(size - kept + 64, quint32(round)));
        if (round % 7 == 0)
            bytes[0] = char(round % 2 ? 0x00 : 0xFF); // sorts before or after whole buckets
        const int neighbours = 1 + round % 4;

        const std::vector<Match> found = Search(index, bytes, neighbours);
        const std::vector<Match> expected = slow.Nearest(bytes, neighbours);
        const qint64 longest = slow.Longest(bytes);
        std::vector<Match> sortedFound = found;
        const auto byPlace = [](const Match &a, const Match &b) { return a.at < b.at; };
        std::sort(sortedFound.begin(), sortedFound.end(), byPlace);
        std::vector<Match> sortedExpected = expected;
        std::sort(sortedExpected.begin(), sortedExpected.end(), byPlace);
        const auto same = [](const std::vector<Match> &a, const std::vector<Match> &b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](const Match &x, const Match &y) { return x.at == y.at && x.length == y.length; });
        };
        QVERIFY2(same(sortedFound, sortedExpected),
                 qPrintable(QStringLiteral("round %1: found %2, sorted suffixes say %3")
                                .arg(round)
                                .arg(Describe(found), Describe(expected))));
        // The longest is always among them, and each is exactly as long as it says.
        const qint64 foundLongest =
            std::accumulate(found.begin(), found.end(), qint64{0},
                            [](qint64 m, const Match &match) { return std::max(m, match.length); });
        QCOMPARE(foundLongest, longest >= SourceIndex::Shortest ? longest : 0);
        for (const Match &match : found)
            QCOMPARE(match.length, slow.Common(match.at, bytes));
    }

    // Runs the file holds whole, up to its very end: one of the longest is found, and
    // each copy found is as long as it says.
    for (int round = 0; round < 100; ++round) {
        const qint64 size = 8 + random.bounded(24);
        const qint64 at = round % 4 == 0 ? file.size() - size : random.bounded(file.size() - size + 1);
        const QByteArray bytes = file.mid(at, size);
        const std::vector<Match> found = Search(index, bytes, 2);
        QVERIFY(!found.empty());
        QVERIFY(found.size() <= 5);
        QVERIFY(std::any_of(found.begin(), found.end(), [&](const Match &match) { return match.length == size; }));
        for (const Match &match : found)
            QCOMPARE(match.length, slow.Common(match.at, bytes));
    }
}

void TestSourceIndex::tooShortToSearch()
{
    // Files and searches shorter than the shortest copy looked for find nothing.
    const QByteArray file = FewLetters(4096, 2, 31);
    const SourceIndex index(file);
    QVERIFY(Search(index, file.left(7), 4).empty());
    QVERIFY(Search(SourceIndex(QByteArray("abcdefg")), QByteArray("abcdefgh"), 4).empty());
    QVERIFY(Search(SourceIndex(QByteArray()), file.left(16), 4).empty());
    // Bytes no place of the file starts with.
    QVERIFY(Search(index, QByteArray(16, 'z'), 4).empty());
}

QTEST_APPLESS_MAIN(TestSourceIndex)
#include "tst_source_index.moc"
