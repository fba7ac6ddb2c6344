/*
 * Checks IndexedImage, which reduces a bitmap to a colour table in order of first appearance plus
 * one table index per pixel, and renders the indexes back through the table into a bitmap. Small
 * bitmaps come from TColor lists, a hand-built bottom-up BMP file, or the shipped resource bitmap;
 * each is loaded the way start-up does it, AllocateIndexes and then BuildFromBitmap into the
 * image's own buffer, and the table, the indexes and the rendered pixels are compared. Further
 * slots cover a failed allocation leaving size and buffer untouched, indexes and table positions
 * out of range, a short index buffer, and building without disturbing a shared source bitmap.
 */
#include "model/IndexedImage.h"
#include "platform/Exception.h"
#include "platform/Resources.h"
#include "platform/TBitmap.h"
#include "widgets/BitmapImage.h"

#include <QBuffer>
#include <QTest>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// Pixels are row-major and indexed without checks, so the vector must hold width × height colours.
TBitmap MakeBitmap(int width, int height, const std::vector<TColor> &pixels)
{
    QImage image(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const TColor c = pixels[static_cast<std::size_t>(y * width + x)];
            image.setPixel(x, y, qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
        }
    return BitmapOf(image);
}

// Builds image from bitmap the way start-up does: size, fresh buffer, build.
void Load(IndexedImage &image, TBitmap &bitmap)
{
    // Allocating first gives Indexes() width × height entries for BuildFromBitmap to fill.
    image.AllocateIndexes(bitmap.Width(), bitmap.Height());
    image.BuildFromBitmap(bitmap, image.Indexes());
}

std::vector<std::int32_t> IndexesOf(const IndexedImage &image)
{
    // The span is copied out so later changes to the image do not alter the returned vector.
    const std::span<const std::int32_t> all = image.Indexes();
    return {all.begin(), all.end()};
}

QImage Snapshot(const TBitmap &bitmap)
{
    // copy() gives the snapshot pixels of its own, so two renders are compared as separate images.
    return ImageOf(bitmap).copy();
}

// A 24-bit BMP file exactly as stored on disk: rows bottom-up, each padded to four bytes.
QByteArray BottomUpBmp(int width, int height, const std::vector<TColor> &topDownPixels)
{
    // Three bytes per pixel rounded up to a multiple of four: width 1 gives (3 + 3) / 4 * 4 = 4.
    const int stride = (width * 3 + 3) / 4 * 4;
    // 54 header bytes: the 14-byte file header and the 40-byte info header.
    QByteArray data(54 + stride * height, '\0');
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            data[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    data[0] = 'B';
    data[1] = 'M';
    put32(2, quint32(data.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    // A positive height marks the rows as stored bottom-up; compression and the remaining fields
    // stay zero.
    put32(22, quint32(height));
    data[26] = 1;
    data[28] = 24;
    for (int y = 0; y < height; ++y) {
        // Top-down row y is stored at height - 1 - y: for 1 × 2, row 0 goes to byte 58 and row 1
        // to byte 54.
        const int row = 54 + (height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const TColor c = topDownPixels[static_cast<std::size_t>(y * width + x)];
            // Each stored pixel is blue, green, red.
            data[row + 3 * x] = char(BlueOf(c));
            data[row + 3 * x + 1] = char(GreenOf(c));
            data[row + 3 * x + 2] = char(RedOf(c));
        }
    }
    return data;
}

} // namespace

class TestIndexedImage : public QObject
{
    Q_OBJECT
private slots:
    void freshObjectIsEmpty();
    void allocateIndexesKeepsSizeAndBufferTogether_data();
    void allocateIndexesKeepsSizeAndBufferTogether();
    void tableFollowsFirstAppearance_data();
    void tableFollowsFirstAppearance();
    void scanOrderIsTopDownNotStorageOrder();
    void pixelBytesRoundTrip();
    void rebuildReplacesTable();
    void indexOfColorComparesAllBits();
    void setColorAtIgnoresOutOfRange();
    void renderPaintsOutOfRangeIndexesBlack();
    void renderIsRepeatable();
    void buildRejectsShortBuffer();
    void buildReadsASharedSourceWithoutCopyingIt();
    void shippedTemplateTable();
    void shippedTemplateRecolouring();
};

void TestIndexedImage::freshObjectIsEmpty()
{
    IndexedImage image;
    QVERIFY(image.Table().colors.empty());
    QCOMPARE(image.Width(), 0);
    QCOMPARE(image.Height(), 0);
    QVERIFY(std::as_const(image).Indexes().empty());
    QVERIFY(std::as_const(image).Indexes().data() != nullptr); // the placeholder
    QVERIFY(image.Bitmap().Empty());
    QCOMPARE(image.Render().Width(), 0);
}

void TestIndexedImage::allocateIndexesKeepsSizeAndBufferTogether_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("valid");
    // Zero columns or rows are valid sizes; only negative ones must throw.
    QTest::newRow("template") << 330 << 290 << true;
    QTest::newRow("one pixel") << 1 << 1 << true;
    QTest::newRow("no columns") << 0 << 7 << true;
    QTest::newRow("no rows") << 7 << 0 << true;
    QTest::newRow("negative width") << -1 << 5 << false;
    QTest::newRow("negative height") << 5 << -3 << false;
}

// The size and the index buffer change together, the buffer never null, and a size that
// cannot be leaves both as they were.
void TestIndexedImage::allocateIndexesKeepsSizeAndBufferTogether()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, valid);
    IndexedImage image;
    TBitmap before = MakeBitmap(3, 2, {1, 2, 3, 4, 5, 6});
    Load(image, before);
    const std::vector<std::int32_t> indexesBefore = IndexesOf(image);
    if (!valid) {
        // A refused size throws Exception and leaves the 3 × 2 size and its six indexes as they
        // were.
        QVERIFY_THROWS_EXCEPTION(Exception, image.AllocateIndexes(width, height));
        QCOMPARE(image.Width(), 3);
        QCOMPARE(image.Height(), 2);
        QCOMPARE(IndexesOf(image), indexesBefore);
        return;
    }
    image.AllocateIndexes(width, height);
    QCOMPARE(image.Width(), width);
    QCOMPARE(image.Height(), height);
    // The const and non-const Indexes both span width × height entries.
    QCOMPARE(std::as_const(image).Indexes().size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    QVERIFY(std::as_const(image).Indexes().data() != nullptr);
    QCOMPARE(image.Indexes().size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Zeros are valid indexes into the six-colour table loaded above, so Render has something to
    // draw.
    std::ranges::fill(image.Indexes(), 0);
    const TBitmap &out = image.Render();
    // A size with no pixels renders an empty bitmap, so 0 × 7 renders as 0 × 0.
    QCOMPARE(out.Width(), width == 0 || height == 0 ? 0 : width);
    QCOMPARE(out.Height(), width == 0 || height == 0 ? 0 : height);
}

void TestIndexedImage::tableFollowsFirstAppearance_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<std::vector<TColor>>("pixels");
    QTest::addColumn<std::vector<TColor>>("table");
    QTest::addColumn<std::vector<std::int32_t>>("indexes");
    QTest::newRow("white left of black") << 2 << 1 << std::vector<TColor>{0xFFFFFF, 0x000000}
                                         << std::vector<TColor>{0xFFFFFF, 0x000000} << std::vector<std::int32_t>{0, 1};
    QTest::newRow("one colour") << 3 << 2 << std::vector<TColor>(6, 0x123456) << std::vector<TColor>{0x123456}
                                << std::vector<std::int32_t>(6, 0);
    // The table keeps first-appearance order rather than sorting, and a repeated colour maps to
    // the index of its first appearance.
    QTest::newRow("not by colour value") << 3 << 2 << std::vector<TColor>{0x00FF00, 0x000001, 0x00FF00,
                                                                          0xFF0000, 0x000001, 0x000000}
                                         << std::vector<TColor>{0x00FF00, 0x000001, 0xFF0000, 0x000000}
                                         << std::vector<std::int32_t>{0, 1, 0, 2, 1, 3};
}

void TestIndexedImage::tableFollowsFirstAppearance()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(std::vector<TColor>, pixels);
    QFETCH(std::vector<TColor>, table);
    QFETCH(std::vector<std::int32_t>, indexes);
    IndexedImage image;
    TBitmap bitmap = MakeBitmap(width, height, pixels);
    Load(image, bitmap);
    QCOMPARE(image.Table().colors, table);
    QCOMPARE(IndexesOf(image), indexes);
}

void TestIndexedImage::scanOrderIsTopDownNotStorageOrder()
{
    // The file stores the black bottom row first; the white top pixel still comes first.
    TBitmap bitmap = BitmapOf(QImage::fromData(BottomUpBmp(1, 2, {0xFFFFFF, 0x000000}), "BMP"));
    QCOMPARE(bitmap.Height(), 2);
    IndexedImage image;
    Load(image, bitmap);
    QCOMPARE(image.Table().colors, (std::vector<TColor>{0xFFFFFF, 0x000000}));
    QCOMPARE(IndexesOf(image), (std::vector<std::int32_t>{0, 1}));
}

void TestIndexedImage::pixelBytesRoundTrip()
{
    QImage source(1, 1, QImage::Format_BGR888);
    // The stored bytes go in as 0x94, 0, 0, come out of the table as TColor 0x940000, and render
    // back as 0x94, 0, 0.
    source.scanLine(0)[0] = 0x94; // blue
    source.scanLine(0)[1] = 0x00;
    source.scanLine(0)[2] = 0x00;
    TBitmap bitmap = BitmapOf(source);
    IndexedImage image;
    Load(image, bitmap);
    QCOMPARE(image.Table().colors, std::vector<TColor>{0x940000});
    const TBitmap &out = image.Render();
    QCOMPARE(out.ScanLine(0)[0], std::uint8_t{0x94});
    QCOMPARE(out.ScanLine(0)[1], std::uint8_t{0x00});
    QCOMPARE(out.ScanLine(0)[2], std::uint8_t{0x00});
}

void TestIndexedImage::rebuildReplacesTable()
{
    IndexedImage image;
    TBitmap first = MakeBitmap(2, 1, {0x111111, 0x222222});
    Load(image, first);
    TBitmap second = MakeBitmap(1, 1, {0x333333});
    // A second build replaces the table rather than adding to it, so the first picture's colours
    // are no longer found.
    Load(image, second);
    QCOMPARE(image.Table().colors, std::vector<TColor>{0x333333});
    QCOMPARE(image.IndexOfColor(0x111111), -1);
}

void TestIndexedImage::indexOfColorComparesAllBits()
{
    IndexedImage image;
    // The duplicate 0x00BD00 gives the index of its first entry, and 0x002000 is not found, so the
    // high byte of 0x01002000 takes part in the comparison.
    image.SetColors({0x00BD00, 0x006A00, 0x00BD00, 0x01002000});
    QCOMPARE(image.IndexOfColor(0x00BD00), 0);
    QCOMPARE(image.IndexOfColor(0x006A00), 1);
    QCOMPARE(image.IndexOfColor(0x002000), -1);
    QCOMPARE(image.IndexOfColor(0x01002000), 3);
}

void TestIndexedImage::setColorAtIgnoresOutOfRange()
{
    IndexedImage image;
    image.SetColors({1, 2, 3});
    // The table has three entries, so 3 is the first index past the end; none of these positions
    // changes it.
    for (std::int32_t index : {-1, 3, 100, std::numeric_limits<std::int32_t>::min()}) {
        image.SetColorAt(index, 0xABCDEF);
        QCOMPARE(image.Table().colors, (std::vector<TColor>{1, 2, 3}));
    }
    image.SetColorAt(2, 0xABCDEF);
    QCOMPARE(image.Table().colors, (std::vector<TColor>{1, 2, 0xABCDEF}));
}

void TestIndexedImage::renderPaintsOutOfRangeIndexesBlack()
{
    IndexedImage image;
    TBitmap bitmap = MakeBitmap(4, 1, {0xFFFFFF, 0xFFFFFF, 0x0000FF, 0x0000FF});
    Load(image, bitmap);
    const std::span<std::int32_t> indexes = image.Indexes();
    // Both -1 and 2 lie outside the two-entry table and render black.
    indexes[0] = -1;
    indexes[1] = 2; // equal to the table size
    indexes[2] = 1;
    indexes[3] = 0;
    const QImage out = Snapshot(image.Render());
    QCOMPARE(out.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(out.pixel(1, 0), qRgb(0, 0, 0));
    QCOMPARE(out.pixel(2, 0), qRgb(255, 0, 0));
    QCOMPARE(out.pixel(3, 0), qRgb(255, 255, 255));
}

void TestIndexedImage::renderIsRepeatable()
{
    IndexedImage image;
    TBitmap bitmap = MakeBitmap(3, 2, {1, 2, 3, 4, 5, 6});
    Load(image, bitmap);
    const QImage first = Snapshot(image.Render());
    const QImage second = Snapshot(image.Render());
    QCOMPARE(first.size(), QSize(3, 2));
    QCOMPARE(first, second);
}

// A 2 × 2 bitmap needs four indexes; a three-entry buffer must throw.
void TestIndexedImage::buildRejectsShortBuffer()
{
    IndexedImage image;
    TBitmap bitmap = MakeBitmap(2, 2, {1, 2, 3, 4});
    std::array<std::int32_t, 3> small{};
    QVERIFY_THROWS_EXCEPTION(Exception, image.BuildFromBitmap(bitmap, small));
}

// Building only reads the source: a picture shared with another holder stays shared,
// its pixels neither copied nor marked as written.
void TestIndexedImage::buildReadsASharedSourceWithoutCopyingIt()
{
    TBitmap source = MakeBitmap(4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // A second holder makes the pixels shared before the build.
    const TBitmap holder = source;
    const std::uint8_t *pixels = source.Bits();
    const std::uint64_t key = source.Key();
    IndexedImage image;
    Load(image, source);
    QCOMPARE(image.Table().colors.size(), std::size_t{12});
    // The pixel address, the key and the sharing of both holders are unchanged, so building
    // neither detached nor marked the source.
    QCOMPARE(source.Bits(), pixels);
    QCOMPARE(source.Key(), key);
    QVERIFY(source.IsShared() && holder.IsShared());
}

namespace {
// The shipped template's colours in order of first appearance.
constexpr std::array<TColor, 20> kTemplateTable{
    0x000000, 0x200000, 0x6A0000, 0x940000, 0x4A0000, 0xBD0000, 0x002000, 0x006A00, 0x00BD00, 0xFFFFFF,
    0xBDBDBD, 0x4A4A4A, 0x202020, 0x0000BD, 0x000094, 0x0000DE, 0x00006A, 0x0000FF, 0x000020, 0x00004A,
};
} // namespace

void TestIndexedImage::shippedTemplateTable()
{
    TBitmap bitmap;
    // The shipped template is 330 × 290 and must yield exactly the 20 colours of kTemplateTable in
    // order.
    bitmap = LoadResourceBitmap(QStringLiteral("bitmap_1"));
    QCOMPARE(bitmap.Width(), 330);
    QCOMPARE(bitmap.Height(), 290);
    IndexedImage image;
    Load(image, bitmap);
    QCOMPARE(image.Table().colors, std::vector<TColor>(kTemplateTable.begin(), kTemplateTable.end()));
    // These are the table positions of those colours in kTemplateTable; 0x00FF00 is not in it.
    QCOMPARE(image.IndexOfColor(0x00BD00), 8);
    QCOMPARE(image.IndexOfColor(0x006A00), 7);
    QCOMPARE(image.IndexOfColor(0x002000), 6);
    QCOMPARE(image.IndexOfColor(0x00FF00), -1);

    // The bottom-right cell stays black: the export prints the codes there.
    for (int y = 144; y < 290; ++y)
        for (int x = 218; x < 330; ++x)
            QCOMPARE(std::as_const(image).Indexes()[static_cast<std::size_t>(y * 330 + x)], 0);
}

void TestIndexedImage::shippedTemplateRecolouring()
{
    TBitmap bitmap;
    bitmap = LoadResourceBitmap(QStringLiteral("Bitmap_1"));
    IndexedImage image;
    Load(image, bitmap);
    const QImage before = Snapshot(image.Render());
    // A fresh load renders back exactly the source picture.
    QCOMPARE(before, ImageOf(bitmap));

    // Entry 8 holds 0x00BD00, drawn as qRgb(0, 189, 0); every such pixel must become qRgb(0x56,
    // 0x34, 0x12) and every other pixel keep its colour.
    image.SetColorAt(8, 0x123456);
    const QImage after = Snapshot(image.Render());
    int changed = 0;
    for (int y = 0; y < 290; ++y)
        for (int x = 0; x < 330; ++x) {
            const bool wasMarker = before.pixel(x, y) == qRgb(0, 189, 0);
            QCOMPARE(after.pixel(x, y), wasMarker ? qRgb(0x56, 0x34, 0x12) : before.pixel(x, y));
            changed += wasMarker;
        }
    QVERIFY(changed > 0);

    // Out-of-range entries change nothing.
    image.SetColorAt(-1, 0xFFFFFF);
    // 20 equals the table size, so it is one past the last entry.
    image.SetColorAt(20, 0xFFFFFF);
    QCOMPARE(Snapshot(image.Render()), after);
}

// The image is tested without creating a QApplication.
QTEST_APPLESS_MAIN(TestIndexedImage)
#include "tst_indexed_image.moc"
