// The editor's pictures share their pixels until one is written to, and the window
// sees them through QImages that wrap the same memory. A fault here would let a render
// or the export's codes reach a picture someone else still shows, or let the editor
// patch a picture it no longer owns.

#include "platform/TBitmap.h"
#include "widgets/BitmapImage.h"

#include <QTest>

#include <cstring>
#include <vector>

namespace {

// Width 5 leaves a byte of padding at each row's end (15 bytes in 16).
TBitmap Numbered(int width, int height, std::uint8_t first)
{
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 3 * width; ++x)
            bitmap.WritableScanLine(y)[x] = static_cast<std::uint8_t>(first + 3 * width * y + x);
    return bitmap;
}

std::vector<std::uint8_t> PixelBytes(const TBitmap &bitmap)
{
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < bitmap.Height(); ++y)
        bytes.insert(bytes.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + 3 * bitmap.Width());
    return bytes;
}

} // namespace

class TestBitmap : public QObject
{
    Q_OBJECT
private slots:
    void rowsAreTopDownAndPadded();
    void copiesShareUntilWritten();
    void keyChangesOnEveryWrite();
    void setSizeReusesOnlyUnsharedPixels();
    void imageOfWrapsTheSamePixels();
    void imageOutlivesItsBitmap();
    void bitmapOfCopiesAndConverts_data();
    void bitmapOfCopiesAndConverts();
};

void TestBitmap::rowsAreTopDownAndPadded()
{
    const TBitmap empty;
    QCOMPARE(empty.Width(), 0);
    QCOMPARE(empty.Height(), 0);
    QVERIFY(empty.Empty() && !empty.IsShared());
    QCOMPARE(empty.Key(), std::uint64_t{0});
    QCOMPARE(empty.PixelFormat(), pf24bit);

    for (int width : {1, 2, 3, 4, 5, 330}) {
        const TBitmap bitmap = Numbered(width, 3, 0);
        QCOMPARE(bitmap.Width(), width);
        QCOMPARE(bitmap.Height(), 3);
        QCOMPARE(bitmap.BytesPerLine(), std::ptrdiff_t{(3 * width + 3) / 4 * 4});
        QCOMPARE(bitmap.ScanLine(0), bitmap.Bits());
        for (int y = 1; y < 3; ++y)
            QCOMPARE(bitmap.ScanLine(y), bitmap.Bits() + y * bitmap.BytesPerLine());
    }
}

void TestBitmap::copiesShareUntilWritten()
{
    TBitmap original = Numbered(5, 4, 1);
    const std::vector<std::uint8_t> bytes = PixelBytes(original);
    TBitmap copy = original;
    QVERIFY(original.IsShared() && copy.IsShared());
    QCOMPARE(copy.Bits(), original.Bits());
    QCOMPARE(copy.Key(), original.Key());

    // The write goes to fresh pixels that start as a full copy; the other keeps its own.
    copy.WritableScanLine(2)[4] = 0xEE;
    QVERIFY(copy.Bits() != original.Bits());
    QVERIFY(!original.IsShared() && !copy.IsShared());
    QCOMPARE(PixelBytes(original), bytes);
    std::vector<std::uint8_t> changed = bytes;
    changed[2 * 15 + 4] = 0xEE;
    QCOMPARE(PixelBytes(copy), changed);

    // Unshared, a write stays where it is; reading never copies, from a bitmap that
    // could be written as from one that cannot.
    const std::uint8_t *own = copy.Bits();
    copy.WritableScanLine(0)[0] = 0x11;
    QCOMPARE(copy.Bits(), own);
    const TBitmap reader = copy;
    QCOMPARE(copy.ScanLine(3), reader.ScanLine(3));
    QCOMPARE(copy.Bits(), own);
    QVERIFY(copy.IsShared() && reader.IsShared());

    // Moving hands the pixels over without sharing them.
    TBitmap moved = std::move(copy);
    QCOMPARE(moved.Bits(), own);
    QVERIFY(moved.IsShared()); // still with reader
}

void TestBitmap::keyChangesOnEveryWrite()
{
    TBitmap bitmap = Numbered(5, 2, 0);
    std::vector<std::uint64_t> keys{bitmap.Key()};
    const std::uint64_t readKey = bitmap.Key();
    bitmap.ScanLine(1);
    QCOMPARE(bitmap.Key(), readKey); // reading is no write
    // Every write access, even to the same unshared pixels, and new pixels of the same size.
    bitmap.WritableScanLine(0);
    keys.push_back(bitmap.Key());
    bitmap.WritableScanLine(1);
    keys.push_back(bitmap.Key());
    TBitmap other = Numbered(5, 2, 0);
    keys.push_back(other.Key());
    TBitmap shared = bitmap;
    shared.WritableScanLine(0);
    keys.push_back(shared.Key());
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size(); ++j)
            QVERIFY2(keys[i] != keys[j], qPrintable(QStringLiteral("keys %1 and %2").arg(i).arg(j)));
    QCOMPARE(bitmap.Key(), keys[2]); // the copy's write left this one's key
}

void TestBitmap::setSizeReusesOnlyUnsharedPixels()
{
    TBitmap bitmap = Numbered(5, 3, 0);
    const std::uint8_t *pixels = bitmap.Bits();
    const std::uint64_t key = bitmap.Key();
    bitmap.SetSize(5, 3);
    QCOMPARE(bitmap.Bits(), pixels);
    QCOMPARE(bitmap.Key(), key);

    // Shared, even at the same size: fresh pixels, nothing copied, the holder untouched.
    const TBitmap holder = bitmap;
    const std::vector<std::uint8_t> held = PixelBytes(holder);
    bitmap.SetSize(5, 3);
    QVERIFY(bitmap.Bits() != holder.Bits());
    QVERIFY(bitmap.Key() != key);
    QVERIFY(!bitmap.IsShared() && !holder.IsShared());
    QCOMPARE(holder.Bits(), pixels);
    QCOMPARE(PixelBytes(holder), held);

    // Shared through a QImage alike.
    const QImage view = ImageOf(bitmap);
    const std::uint8_t *viewed = bitmap.Bits();
    bitmap.SetSize(5, 3);
    QVERIFY(bitmap.Bits() != viewed);
    QCOMPARE(view.constBits(), viewed);

    // Another size: new pixels; no size: empty.
    bitmap.SetSize(6, 3);
    QCOMPARE(bitmap.Width(), 6);
    QCOMPARE(bitmap.BytesPerLine(), std::ptrdiff_t{20});
    bitmap.SetSize(0, 3);
    QVERIFY(bitmap.Empty());
    QCOMPARE(bitmap.Height(), 0);
}

void TestBitmap::imageOfWrapsTheSamePixels()
{
    TBitmap bitmap = Numbered(5, 4, 7);
    const std::uint64_t key = bitmap.Key();
    {
        const QImage image = ImageOf(bitmap);
        QCOMPARE(image.format(), QImage::Format_BGR888);
        QCOMPARE(image.size(), QSize(5, 4));
        QCOMPARE(image.constBits(), bitmap.Bits()); // no copy
        QCOMPARE(image.bytesPerLine(), qsizetype{bitmap.BytesPerLine()});
        QCOMPARE(image.pixel(1, 2), qRgb(7 + 30 + 5, 7 + 30 + 4, 7 + 30 + 3));
        QVERIFY(bitmap.IsShared());
        QCOMPARE(bitmap.Key(), key);

        // A write to the bitmap while the image lives copies first: the image never changes.
        const QImage before = image.copy();
        bitmap.WritableScanLine(1)[0] ^= 0xFF;
        QVERIFY(bitmap.Bits() != image.constBits());
        QCOMPARE(image, before);

        // A write to the image copies too: the bitmap's pixels are not the image's to change.
        QImage written = ImageOf(bitmap);
        written.setPixel(0, 0, qRgb(1, 2, 3));
        QVERIFY(written.constBits() != bitmap.Bits());
        QCOMPARE(ImageOf(bitmap).pixel(0, 0), qRgb(7 + 2, 7 + 1, 7));
    }
    // The image gone, the bitmap is its pixels' only holder again.
    QVERIFY(!bitmap.IsShared());
    QVERIFY(ImageOf(TBitmap()).isNull());
}

void TestBitmap::imageOutlivesItsBitmap()
{
    QImage image;
    std::vector<std::uint8_t> bytes;
    {
        const TBitmap bitmap = Numbered(330, 290, 3);
        bytes = PixelBytes(bitmap);
        image = ImageOf(bitmap);
    }
    // The bitmap is gone; its pixels stay with the image (the sanitizer build would
    // report a read of freed memory here) and go when the last copy of the image does.
    QImage copy = image;
    image = QImage();
    QCOMPARE(copy.size(), QSize(330, 290));
    for (int y = 0; y < 290; ++y)
        QVERIFY(std::memcmp(copy.constScanLine(y), bytes.data() + 3 * 330 * y, 3 * 330) == 0);
    QCOMPARE(PixelBytes(BitmapOf(copy)), bytes);
}

void TestBitmap::bitmapOfCopiesAndConverts_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("BGR888") << QImage::Format_BGR888;
    QTest::newRow("RGB888") << QImage::Format_RGB888;
    QTest::newRow("RGB32, as the window shows pictures") << QImage::Format_RGB32;
    QTest::newRow("ARGB32, alpha dropped") << QImage::Format_ARGB32;
}

void TestBitmap::bitmapOfCopiesAndConverts()
{
    QFETCH(QImage::Format, format);
    QImage image(7, 3, format);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixel(x, y,
                           qRgba(10 * x + 1, 20 * y + 2, 30 + x + y, format == QImage::Format_ARGB32 ? 0x80 : 0xFF));
    TBitmap bitmap = BitmapOf(image);
    QCOMPARE(bitmap.Width(), 7);
    QCOMPARE(bitmap.Height(), 3);
    QVERIFY(!bitmap.IsShared());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) {
            const std::uint8_t *pixel = bitmap.ScanLine(y) + 3 * x;
            const QRgb want = image.pixel(x, y);
            QCOMPARE(pixel[0], std::uint8_t(qBlue(want)));
            QCOMPARE(pixel[1], std::uint8_t(qGreen(want)));
            QCOMPARE(pixel[2], std::uint8_t(qRed(want)));
        }
    // A copy: the image's pixels stay as they were when the bitmap is written.
    const QImage before = image.copy();
    bitmap.WritableScanLine(0)[0] ^= 0xFF;
    QCOMPARE(image, before);
    QVERIFY(BitmapOf(QImage()).Empty());
}

QTEST_APPLESS_MAIN(TestBitmap)
#include "tst_bitmap.moc"
