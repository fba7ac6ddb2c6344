#include "support/LiveHeap.h"

#include <QTest>

#include <memory>
#include <vector>

// LiveHeapBytes, by which tst_long_run finds what a long session leaves behind: blocks
// held count, blocks given back stop counting, on each system's allocator.

class TestLiveHeap : public QObject
{
    Q_OBJECT
private slots:
    void heldBlocksCount_data();
    void heldBlocksCount();
};

void TestLiveHeap::heldBlocksCount_data()
{
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<int>("blocks");
    // What a leaking dialog leaves: many small objects, a few strings, one picture.
    QTest::newRow("small objects") << 48 << 20000;
    QTest::newRow("strings") << 700 << 2000;
    QTest::newRow("a picture") << 330 * 290 * 4 << 4;
}

void TestLiveHeap::heldBlocksCount()
{
    QFETCH(int, blockSize);
    QFETCH(int, blocks);
    const std::size_t total = std::size_t(blockSize) * std::size_t(blocks);
    std::vector<std::unique_ptr<char[]>> held;
    held.reserve(std::size_t(blocks));
    const std::size_t before = LiveHeapBytes();
    for (int i = 0; i < blocks; ++i) {
        held.push_back(std::make_unique<char[]>(std::size_t(blockSize)));
        held.back()[std::size_t(blockSize) - 1] = static_cast<char>(i);
    }
    const std::size_t holding = LiveHeapBytes();
    QVERIFY2(holding >= before + total,
             qPrintable(QStringLiteral("holding %1 bytes more, the count grew by %2")
                            .arg(total)
                            .arg(static_cast<qlonglong>(holding) - static_cast<qlonglong>(before))));
    // Every block is used, so none of them can be left out by the compiler.
    int sum = 0;
    for (int i = 0; i < blocks; ++i)
        sum += held[std::size_t(i)][std::size_t(blockSize) - 1] == static_cast<char>(i);
    QCOMPARE(sum, blocks);
    held.clear();
    const std::size_t after = LiveHeapBytes();
    QVERIFY2(after + total / 2 <= holding,
             qPrintable(QStringLiteral("%1 bytes given back, the count fell by %2")
                            .arg(total)
                            .arg(static_cast<qlonglong>(holding) - static_cast<qlonglong>(after))));
}

QTEST_APPLESS_MAIN(TestLiveHeap)
#include "tst_live_heap.moc"
