// The template is read by our own bitmap reader, not Qt's. Every file it takes must give
// exactly the picture Qt's reader gives; every file it does not take must be left to Qt.

#include "platform/BmpReader.h"
#include "platform/Exception.h"
#include "platform/Resources.h"
#include "widgets/BitmapImage.h"
#include "widgets/ResourceImage.h"

#include <QTest>
#include <QtEndian>

#include <cstdint>
#include <random>

namespace {

void Put16(QByteArray &bytes, qsizetype at, std::uint32_t value)
{
    qToLittleEndian<quint16>(static_cast<quint16>(value), bytes.data() + at);
}

void Put32(QByteArray &bytes, qsizetype at, std::uint32_t value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

// What a bitmap file says about itself; the defaults make a valid 24-bit file.
struct BmpShape
{
    int width = 5;
    int height = 3;      // negative: top row first
    int headerSize = 40; // 12 (core), 40, 108 or 124
    int bitsPerPixel = 24;
    std::uint32_t compression = 0;
    int planes = 1;
    int gap = 0; // bytes between the headers and the pixels
    int dotsPerMeter = 2835;
    qsizetype cut = 0; // bytes cut off the end
    bool magic = true;
};

// A bitmap file of random pixels, written field by field from shape.
QByteArray MakeBmp(const BmpShape &shape, std::uint32_t seed)
{
    const int rows = shape.height < 0 ? -shape.height : shape.height;
    // Room for the pixels the header claims, counted from its width's size whatever its sign.
    const qsizetype stride = (3 * qAbs(qsizetype{shape.width}) + 3) / 4 * 4;
    const qsizetype pixelsAt = 14 + shape.headerSize + shape.gap;
    QByteArray bytes(pixelsAt + stride * rows, '\0');
    bytes[0] = shape.magic ? 'B' : 'X';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    Put32(bytes, 10, static_cast<std::uint32_t>(pixelsAt));
    Put32(bytes, 14, static_cast<std::uint32_t>(shape.headerSize));
    if (shape.headerSize == 12) {
        Put16(bytes, 18, static_cast<std::uint32_t>(shape.width));
        Put16(bytes, 20, static_cast<std::uint32_t>(shape.height));
        Put16(bytes, 22, static_cast<std::uint32_t>(shape.planes));
        Put16(bytes, 24, static_cast<std::uint32_t>(shape.bitsPerPixel));
    } else {
        Put32(bytes, 18, static_cast<std::uint32_t>(shape.width));
        Put32(bytes, 22, static_cast<std::uint32_t>(shape.height));
        Put16(bytes, 26, static_cast<std::uint32_t>(shape.planes));
        Put16(bytes, 28, static_cast<std::uint32_t>(shape.bitsPerPixel));
        Put32(bytes, 30, shape.compression);
        Put32(bytes, 34, static_cast<std::uint32_t>(stride * rows));
        Put32(bytes, 38, static_cast<std::uint32_t>(shape.dotsPerMeter));
        Put32(bytes, 42, static_cast<std::uint32_t>(shape.dotsPerMeter + 1));
    }
    std::mt19937 random(seed);
    for (qsizetype at = pixelsAt; at < bytes.size(); ++at)
        bytes[at] = static_cast<char>(random());
    bytes.chop(shape.cut);
    return bytes;
}

QImage QtReading(const QByteArray &bytes)
{
    return QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_BGR888);
}

} // namespace

class TestBmpReader : public QObject
{
    Q_OBJECT
private slots:
    void readsAsQtDoes_data();
    void readsAsQtDoes();
    void leavesOtherFilesToQt_data();
    void leavesOtherFilesToQt();
    void shippedResourcesLoadAsBefore();
};

void TestBmpReader::readsAsQtDoes_data()
{
    QTest::addColumn<BmpShape>("shape");
    // Every row padding (widths 1 to 4 leave 1, 2, 3 and 0 bytes), both row orders,
    // every header Qt knows, pixels after a gap, the template's own size.
    for (int width : {1, 2, 3, 4, 5, 330})
        QTest::addRow("width %d", width) << BmpShape{.width = width};
    QTest::newRow("top row first") << BmpShape{.width = 7, .height = -4};
    QTest::newRow("one row") << BmpShape{.width = 9, .height = 1};
    QTest::newRow("core header") << BmpShape{.width = 6, .height = 5, .headerSize = 12};
    QTest::newRow("V4 header") << BmpShape{.headerSize = 108};
    QTest::newRow("V5 header") << BmpShape{.headerSize = 124};
    QTest::newRow("gap before the pixels") << BmpShape{.gap = 37};
    QTest::newRow("no resolution") << BmpShape{.dotsPerMeter = 0};
    QTest::newRow("template size") << BmpShape{.width = 330, .height = 290};
}

void TestBmpReader::readsAsQtDoes()
{
    QFETCH(BmpShape, shape);
    const QByteArray bytes = MakeBmp(shape, 7);
    BmpResolution resolution;
    QImage ours = ImageOf(ReadBmp24(bytes, &resolution));
    const QImage qts = QtReading(bytes);
    QVERIFY(!qts.isNull());
    QCOMPARE(ours.format(), QImage::Format_BGR888);
    QCOMPARE(ours, qts);
    // The file's own figures; a core header has none.
    const bool core = shape.headerSize == 12;
    QCOMPARE(resolution.dotsPerMeterX, core ? 0 : shape.dotsPerMeter);
    QCOMPARE(resolution.dotsPerMeterY, core ? 0 : shape.dotsPerMeter + 1);
    // Given to the image as LoadResourceImage does (Qt keeps its default for none).
    ours.setDotsPerMeterX(resolution.dotsPerMeterX);
    ours.setDotsPerMeterY(resolution.dotsPerMeterY);
    QCOMPARE(ours.dotsPerMeterX(), qts.dotsPerMeterX());
    QCOMPARE(ours.dotsPerMeterY(), qts.dotsPerMeterY());
}

void TestBmpReader::leavesOtherFilesToQt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("file header only") << MakeBmp({}, 1).left(20);
    QTest::newRow("not a bitmap") << MakeBmp({.magic = false}, 1);
    QTest::newRow("8 bits a pixel") << MakeBmp({.bitsPerPixel = 8}, 1);
    QTest::newRow("32 bits a pixel") << MakeBmp({.bitsPerPixel = 32}, 1);
    QTest::newRow("compressed") << MakeBmp({.compression = 3}, 1);
    QTest::newRow("two planes") << MakeBmp({.planes = 2}, 1);
    QTest::newRow("unknown header") << MakeBmp({.headerSize = 20}, 1);
    QTest::newRow("header longer than the file") << MakeBmp({.headerSize = 124}, 1).left(100);
    QTest::newRow("last row cut short") << MakeBmp({.width = 5, .height = 3, .cut = 2}, 1);
    QTest::newRow("zero width") << MakeBmp({.width = 0}, 1);
    QTest::newRow("zero height") << MakeBmp({.height = 0}, 1);
    QTest::newRow("negative width") << MakeBmp({.width = -5, .height = 1}, 1);
    QByteArray huge = MakeBmp({}, 1);
    Put32(huge, 18, 0x7FFFFFFF);
    Put32(huge, 22, 0x7FFFFFFF);
    QTest::newRow("huge") << huge;
    QByteArray pixelsInsideHeader = MakeBmp({}, 1);
    Put32(pixelsInsideHeader, 10, 20);
    QTest::newRow("pixels said to start inside the header") << pixelsInsideHeader;
    QByteArray pixelsPastEnd = MakeBmp({}, 1);
    Put32(pixelsPastEnd, 10, 0xFFFFFFF0u);
    QTest::newRow("pixels said to start past the end") << pixelsPastEnd;
}

void TestBmpReader::leavesOtherFilesToQt()
{
    QFETCH(QByteArray, bytes);
    BmpResolution resolution{1, 2};
    QVERIFY(ReadBmp24(bytes, &resolution).Empty());
    QCOMPARE(resolution.dotsPerMeterX, 1); // untouched
}

// The template comes out as Qt would read it, and the icon, which is no bitmap, still
// comes through Qt's reader. The core, which has no Qt reader, takes bitmaps only.
void TestBmpReader::shippedResourcesLoadAsBefore()
{
    const QImage bitmap = LoadResourceImage(QStringLiteral("Bitmap_1"));
    QCOMPARE(bitmap.format(), QImage::Format_BGR888);
    const QImage qts = QImage(QStringLiteral(":/resources/BITMAP_1.bmp")).convertToFormat(QImage::Format_BGR888);
    QCOMPARE(bitmap.size(), QSize(330, 290));
    QCOMPARE(bitmap, qts);
    QCOMPARE(bitmap.dotsPerMeterX(), qts.dotsPerMeterX());

    TBitmap core;
    core = LoadResourceBitmap(QStringLiteral("bitmap_1"));
    QCOMPARE(ImageOf(core), qts);

    const QImage icon = LoadResourceImage(QStringLiteral("mainicon"));
    QVERIFY(!icon.isNull());
    QCOMPARE(icon, QImage(QStringLiteral(":/resources/MAINICON.png")));

    const struct
    {
        const char *name;
        const char *message;
    } refused[] = {{"mainicon", "Resource mainicon is not a 24-bit bitmap"},
                   {"Bitmap_9", "Resource Bitmap_9 not found"}};
    for (const auto &r : refused) {
        TBitmap kept = core;
        try {
            kept = LoadResourceBitmap(QString::fromLatin1(r.name));
            QFAIL(r.name);
        } catch (const Exception &e) {
            QCOMPARE(e.Message(), QString::fromLatin1(r.message));
        }
        QCOMPARE(ImageOf(kept), qts); // a failed load leaves the picture as it was
    }
}

QTEST_APPLESS_MAIN(TestBmpReader)
#include "tst_bmp_reader.moc"
