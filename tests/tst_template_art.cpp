/*
 * Tests the generated template picture, the app icon and the BMP and PNG encoders behind them. The
 * picture is drawn once and shared through Picture(). Tests check its size and format, its black
 * gaps and code cell, where the three body greens fall among the five vehicle cells, and the
 * colour table built by indexing it. The encoder tests read BMP header fields and row layout byte
 * by byte and round-trip through Qt's own readers. Generated resources must equal the committed
 * ones byte for byte, and embedded ones the generated pixels. Icon tests cover each listed size,
 * the SVG's shapes and fills, and PixelCanvas clipping, outlining and bad sprite characters.
 */
#include "model/IndexedImage.h"
#include "platform/Resources.h"
#include "platform/TBitmap.h"
#include "templateart/BmpEncoder.h"
#include "templateart/PixelCanvas.h"
#include "templateart/TemplateArt.h"
#include "widgets/BitmapImage.h"
#include "widgets/ResourceImage.h"

#include <QColor>
#include <QFile>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace {

// Reads a file under KVZ_SOURCE_DIR; a file that cannot be opened gives an empty array, which the
// callers report as missing.
QByteArray ReadSourceFile(const QString &relativePath)
{
    QFile file(QStringLiteral(KVZ_SOURCE_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Reads a little-endian field of the BMP header at offset: two bytes when size is 2, four bytes
// for any other size.
quint32 LittleEndian(const QByteArray &bytes, int offset, int size)
{
    const char *at = bytes.constData() + offset;
    return size == 2 ? qFromLittleEndian<quint16>(at) : qFromLittleEndian<quint32>(at);
}

// The template's colours in the order the picture must first show them.
constexpr std::array<TColor, 20> kFirstAppearance{
    0x000000, 0x200000, 0x6A0000, 0x940000, 0x4A0000, 0xBD0000, 0x002000, 0x006A00, 0x00BD00, 0xFFFFFF,
    0xBDBDBD, 0x4A4A4A, 0x202020, 0x0000BD, 0x000094, 0x0000DE, 0x00006A, 0x0000FF, 0x000020, 0x00004A,
};

// Exact opaque values of the three body greens, used both to count each green per cell and to find
// any green outside the cells.
constexpr std::array<QRgb, 3> kBodyGreens{qRgb(0, 189, 0), qRgb(0, 106, 0), qRgb(0, 32, 0)};

// Rebuilding the pixel with qRgb sets its alpha opaque, so only red, green and blue decide the
// match.
bool IsBodyGreen(QRgb pixel)
{
    return std::find(kBodyGreens.begin(), kBodyGreens.end(), qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)))
        != kBodyGreens.end();
}

// The five cells that show a vehicle, as the editor's layout has them.
const std::array<QRect, 5> kVehicleCells{
    QRect(QPoint(0, 0), QPoint(105, 143)),     QRect(QPoint(112, 0), QPoint(217, 143)),
    QRect(QPoint(224, 0), QPoint(329, 143)),   QRect(QPoint(0, 147), QPoint(105, 289)),
    QRect(QPoint(112, 147), QPoint(217, 289)),
};

// The picture as generated, shared by the tests that only read it.
const QImage &Picture()
{
    // Built on first use and kept for the whole run; the stale-resource test draws its own copies
    // instead.
    static const QImage picture = TemplateArt::drawTemplatePicture();
    return picture;
}

} // namespace

class TestTemplateArt : public QObject
{
    Q_OBJECT
private slots:
    void generatorReproducesCommittedResources();
    void embeddedResourcesEqualGeneratedPixels();
    void bmpHeaderFields_data();
    void bmpHeaderFields();
    void bmpStoresRowsBottomUpPadded_data();
    void bmpStoresRowsBottomUpPadded();
    void firstAppearanceOrder();
    void gapsAndCodeCellAreBlack();
    void everyVehicleCellHasAllGreensClearOfItsBorder_data();
    void everyVehicleCellHasAllGreensClearOfItsBorder();
    void greensStayInsideVehicleCells();
    void iconIsSmallPngWithAlpha();
    void iconDrawnForEachSize_data();
    void iconDrawnForEachSize();
    void scalableIconIsTheDesign();
    void canvasOutlineAndClipping();
    void spriteRejectsUnknownCharacter();
};

void TestTemplateArt::generatorReproducesCommittedResources()
{
    const QByteArray bmp = encodeBmp24(TemplateArt::drawTemplatePicture());
    const QByteArray png = TemplateArt::encodePng(TemplateArt::drawAppIcon());
    // Drawing again gives the same bytes: the generator depends on nothing but its code.
    QCOMPARE(encodeBmp24(TemplateArt::drawTemplatePicture()), bmp);
    QCOMPARE(TemplateArt::encodePng(TemplateArt::drawAppIcon()), png);

    const QByteArray committedBmp = ReadSourceFile(QStringLiteral("resources/BITMAP_1.bmp"));
    const QByteArray committedPng = ReadSourceFile(QStringLiteral("resources/MAINICON.png"));
    QVERIFY2(!committedBmp.isEmpty() && !committedPng.isEmpty(), "resources missing from the source tree");
    // The comparison is byte for byte, so any change in the drawing or in the encoder makes the
    // committed file stale.
    QVERIFY2(committedBmp == bmp, "resources/BITMAP_1.bmp is stale: run kvz-template-gen");
    QVERIFY2(committedPng == png, "resources/MAINICON.png is stale: run kvz-template-gen");

    // The larger icons the desktop gets.
    for (const int size : TemplateArt::AppIconSizes) {
        // The IconSize icon is MAINICON.png, already checked above.
        if (size == TemplateArt::IconSize)
            continue;
        // Each larger size has its own committed file, named by its size in pixels.
        const QString path = QStringLiteral("resources/icons/kvz-color-editor-%1.png").arg(size);
        const QByteArray drawn = TemplateArt::encodePng(TemplateArt::drawAppIcon(size));
        QCOMPARE(TemplateArt::encodePng(TemplateArt::drawAppIcon(size)), drawn);
        const QByteArray committed = ReadSourceFile(path);
        QVERIFY2(!committed.isEmpty(), qPrintable(path + " missing from the source tree"));
        QVERIFY2(committed == drawn, qPrintable(path + " is stale: run kvz-template-gen"));
    }
    const QByteArray svg = TemplateArt::drawAppIconSvg();
    QCOMPARE(TemplateArt::drawAppIconSvg(), svg);
    QVERIFY2(ReadSourceFile(QStringLiteral("resources/icons/kvz-color-editor.svg")) == svg,
             "resources/icons/kvz-color-editor.svg is stale or missing: run kvz-template-gen");
}

void TestTemplateArt::embeddedResourcesEqualGeneratedPixels()
{
    TBitmap bitmap;
    // Both sides are converted to RGB32, so only the pixel values are compared, not how each image
    // stores them.
    bitmap = LoadResourceBitmap(QStringLiteral("Bitmap_1"));
    QCOMPARE(ImageOf(bitmap).convertToFormat(QImage::Format_RGB32), Picture().convertToFormat(QImage::Format_RGB32));

    const QImage icon = LoadResourceImage(QStringLiteral("MAINICON"));
    QVERIFY(!icon.isNull());
    // The embedded icon is converted to ARGB32 before being compared with the icon drawn now.
    QCOMPARE(icon.convertToFormat(QImage::Format_ARGB32), TemplateArt::drawAppIcon());
}

void TestTemplateArt::bmpHeaderFields_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("size");
    QTest::addColumn<quint32>("expected");
    // The two bytes 'B' then 'M', read little-endian as one 16-bit number.
    QTest::newRow("bfType") << 0 << 2 << quint32('B' | ('M' << 8));
    // 330 pixels take 990 bytes a row, padded to 992, a multiple of four; 992 × 290 rows gives the
    // 287,680 bytes of biSizeImage, and with the 54-byte header the file is 287,734 bytes.
    QTest::newRow("bfSize") << 2 << 4 << 287'734u;
    QTest::newRow("bfReserved") << 6 << 4 << 0u;
    QTest::newRow("bfOffBits") << 10 << 4 << 54u;
    QTest::newRow("biSize") << 14 << 4 << 40u;
    QTest::newRow("biWidth") << 18 << 4 << 330u;
    // A positive height marks rows stored bottom up.
    QTest::newRow("biHeight positive") << 22 << 4 << 290u;
    QTest::newRow("biPlanes") << 26 << 2 << 1u;
    QTest::newRow("biBitCount") << 28 << 2 << 24u;
    QTest::newRow("biCompression") << 30 << 4 << 0u;
    QTest::newRow("biSizeImage") << 34 << 4 << 287'680u;
    QTest::newRow("biXPelsPerMeter") << 38 << 4 << 0u;
    QTest::newRow("biYPelsPerMeter") << 42 << 4 << 0u;
    QTest::newRow("biClrUsed") << 46 << 4 << 0u;
    QTest::newRow("biClrImportant") << 50 << 4 << 0u;
}

void TestTemplateArt::bmpHeaderFields()
{
    QFETCH(int, offset);
    QFETCH(int, size);
    QFETCH(quint32, expected);
    // Encoded once and shared by every data row.
    static const QByteArray bmp = encodeBmp24(Picture());
    QCOMPARE(bmp.size(), 287'734);
    QCOMPARE(LittleEndian(bmp, offset, size), expected);
}

void TestTemplateArt::bmpStoresRowsBottomUpPadded_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("stride");
    // Stride is 3 × width rounded up to a multiple of four: width 1 needs 3 bytes padded to 4,
    // width 2 six padded to 8, width 3 nine padded to 12, width 4 twelve with no padding.
    QTest::newRow("no padding") << 4 << 2 << 12;
    QTest::newRow("one pad byte") << 1 << 3 << 4;
    QTest::newRow("two pad bytes") << 2 << 2 << 8;
    QTest::newRow("three pad bytes") << 3 << 2 << 12;
}

void TestTemplateArt::bmpStoresRowsBottomUpPadded()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, stride);
    // Every pixel a different colour, so a swapped row, channel or column shows.
    QImage image(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(10 + x, 100 + y, 200 + x + y));

    const QByteArray bmp = encodeBmp24(image);
    QCOMPARE(bmp.size(), 54 + stride * height);
    // biSizeImage counts the padding bytes of every row.
    QCOMPARE(LittleEndian(bmp, 34, 4), quint32(stride * height));
    for (int y = 0; y < height; ++y) {
        // Row y of the image is stored at position height − 1 − y: with height 2 and stride 12,
        // row 0 starts at byte 66 and row 1 at byte 54.
        const int row = 54 + (height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            QCOMPARE(static_cast<quint8>(bmp.at(row + 3 * x)), quint8(200 + x + y)); // blue
            QCOMPARE(static_cast<quint8>(bmp.at(row + 3 * x + 1)), quint8(100 + y)); // green
            QCOMPARE(static_cast<quint8>(bmp.at(row + 3 * x + 2)), quint8(10 + x));  // red
        }
        // Bytes past the 3 × width pixel bytes, up to the stride, must be zero.
        for (int pad = 3 * width; pad < stride; ++pad)
            QCOMPARE(bmp.at(row + pad), '\0');
    }
    // An ordinary reader sees the same picture.
    QCOMPARE(QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32),
             image.convertToFormat(QImage::Format_RGB32));
}

void TestTemplateArt::firstAppearanceOrder()
{
    QCOMPARE(Picture().size(), QSize(330, 290));
    QCOMPARE(Picture().format(), QImage::Format_BGR888);
    // The table built by indexing the picture must equal kFirstAppearance entry for entry, so both
    // which colours appear and their order are checked.
    TBitmap bitmap = BitmapOf(Picture());
    IndexedImage image;
    image.AllocateIndexes(bitmap.Width(), bitmap.Height());
    image.BuildFromBitmap(bitmap, image.Indexes());
    QCOMPARE(image.Table().colors, std::vector<TColor>(kFirstAppearance.begin(), kFirstAppearance.end()));
}

void TestTemplateArt::gapsAndCodeCellAreBlack()
{
    const QRgb black = qRgb(0, 0, 0);
    // Returns the first pixel that is not black, or an empty string, so a failing QCOMPARE names
    // the pixel; bounds are inclusive, as QRect's right() and bottom() are.
    auto blackIn = [&](const QRect &area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (Picture().pixel(x, y) != black)
                    return QStringLiteral("(%1, %2) is not black").arg(x).arg(y);
        return QString();
    };
    // Cells end at x 105 and 217 and at y 143, and the next ones begin at x 112 and 224 and at y
    // 147, which leaves the gaps x 106–111, x 218–223 and y 144–146.
    const std::array<QRect, 4> areas{
        QRect(QPoint(106, 0), QPoint(111, 289)),   // gap between columns 1 and 2
        QRect(QPoint(218, 0), QPoint(223, 289)),   // gap between columns 2 and 3
        QRect(QPoint(0, 144), QPoint(329, 146)),   // gap between the rows
        QRect(QPoint(218, 144), QPoint(329, 289)), // the cell the colour codes go in
    };
    for (const QRect &area : areas)
        QCOMPARE(blackIn(area), QString());
}

void TestTemplateArt::everyVehicleCellHasAllGreensClearOfItsBorder_data()
{
    QTest::addColumn<int>("cell");
    for (int cell = 0; cell < 5; ++cell)
        QTest::addRow("cell %d", cell + 1) << cell;
}

void TestTemplateArt::everyVehicleCellHasAllGreensClearOfItsBorder()
{
    QFETCH(int, cell);
    const QRect area = kVehicleCells[static_cast<std::size_t>(cell)];
    std::array<int, 3> counts{};
    // Starts null; uniting it with one-pixel rectangles grows it to the smallest box around every
    // green found.
    QRect greens;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = Picture().pixel(x, y);
            for (std::size_t k = 0; k < 3; ++k)
                if (pixel == kBodyGreens[k]) {
                    ++counts[k];
                    greens |= QRect(x, y, 1, 1);
                }
        }
    // Each of the three greens must appear at least once; the box around them must then fit in the
    // cell shrunk by one pixel a side, for the first cell x 1 to 104 and y 1 to 142.
    for (std::size_t k = 0; k < 3; ++k)
        QVERIFY2(counts[k] > 0, qPrintable(QStringLiteral("body green %1 missing").arg(k + 1)));
    // The body sits inside the case, with room for its outline.
    QVERIFY2(area.adjusted(1, 1, -1, -1).contains(greens),
             qPrintable(QStringLiteral("greens span %1,%2 to %3,%4")
                            .arg(greens.left())
                            .arg(greens.top())
                            .arg(greens.right())
                            .arg(greens.bottom())));
}

void TestTemplateArt::greensStayInsideVehicleCells()
{
    int outside = 0;
    // Any body-green pixel that no vehicle cell contains counts against the picture.
    for (int y = 0; y < Picture().height(); ++y)
        for (int x = 0; x < Picture().width(); ++x) {
            if (!IsBodyGreen(Picture().pixel(x, y)))
                continue;
            const bool inCell = std::any_of(kVehicleCells.begin(), kVehicleCells.end(),
                                            [x, y](const QRect &cell) { return cell.contains(x, y); });
            outside += !inCell;
        }
    QCOMPARE(outside, 0);
}

void TestTemplateArt::iconIsSmallPngWithAlpha()
{
    const QImage icon = TemplateArt::drawAppIcon();
    QCOMPARE(icon.size(), QSize(32, 32));
    const QByteArray png = TemplateArt::encodePng(icon);
    // After the eight-byte signature comes the first chunk's four-byte length, so its type starts
    // at byte 12, width at 16, height at 20, bit depth at 24 and colour type at 25; 0x20 is 32.
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    // IHDR: width, height, then 8 bits per channel, colour type 6 (RGB with alpha).
    QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(png.mid(16, 4), QByteArray("\0\0\0\x20", 4));
    QCOMPARE(png.mid(20, 4), QByteArray("\0\0\0\x20", 4));
    QCOMPARE(static_cast<int>(png.at(24)), 8);
    QCOMPARE(static_cast<int>(png.at(25)), 6);
    // Decoding the PNG gives back the same pixels.
    QCOMPARE(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32), icon);
    // It shows a picture, not a flat square.
    QVERIFY(icon.convertToFormat(QImage::Format_Indexed8).colorCount() > 4);
}

void TestTemplateArt::iconDrawnForEachSize_data()
{
    QTest::addColumn<int>("size");
    for (const int size : TemplateArt::AppIconSizes)
        QTest::addRow("%d px", size) << size;
}

void TestTemplateArt::iconDrawnForEachSize()
{
    QFETCH(int, size);
    const QImage icon = TemplateArt::drawAppIcon(size);
    // Every size must come out square at that size, in ARGB32, and survive a PNG round trip
    // unchanged.
    QCOMPARE(icon.size(), QSize(size, size));
    QCOMPARE(icon.format(), QImage::Format_ARGB32);
    QCOMPARE(QImage::fromData(TemplateArt::encodePng(icon), "PNG").convertToFormat(QImage::Format_ARGB32), icon);

    // The picture stands on a transparent background, not on a square: the corners
    // and the margin above the tiles are clear, and so is a good part of the icon.
    const int last = size - 1;
    // All four corners must be fully transparent.
    for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
        QVERIFY2(qAlpha(icon.pixel(corner)) == 0,
                 qPrintable(QStringLiteral("corner (%1, %2) is painted").arg(corner.x()).arg(corner.y())));
    int clear = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            clear += qAlpha(icon.pixel(x, y)) == 0;
    // More than a fifth of the pixels must be clear: at 32 px, more than 204 of 1024.
    QVERIFY2(clear > size * size / 5, qPrintable(QStringLiteral("only %1 clear pixels").arg(clear)));

    // Straight edges are sharp: across the middle of the red tile, the clear margin
    // turns into the tile's full red from one pixel to the next. A smooth enlargement
    // of a smaller icon would fade over several pixels.
    const int row = size * 5 / 32;
    // The row scales with the icon, row 5 at 32 px and row 40 at 256 px; the scan moves right over
    // clear pixels, at most to size / 4, and the pixel it stops on must be exactly the BaseLip
    // ink, with no blended step before it.
    int x = 0;
    while (x < size / 4 && qAlpha(icon.pixel(x, row)) == 0)
        ++x;
    QCOMPARE(icon.pixel(x, row), rgbOf(Ink::BaseLip));

    // One look at every size: no size draws a black outline around the tiles or the car
    // that the others lack. Along the picture's edge, where a painted pixel meets the
    // clear background, none is black.
    const auto clearAt = [&](int px, int py) {
        // Pixels outside the icon count as clear, so painted pixels on the icon's own border are
        // checked too.
        return px < 0 || py < 0 || px >= size || py >= size || qAlpha(icon.pixel(px, py)) == 0;
    };
    // Counts black pixels that have a clear pixel above, below, left or right of them.
    int blackEdge = 0;
    for (int y = 0; y < size; ++y)
        for (int col = 0; col < size; ++col)
            if (!clearAt(col, y) && icon.pixel(col, y) == rgbOf(Ink::Black)
                && (clearAt(col - 1, y) || clearAt(col + 1, y) || clearAt(col, y - 1) || clearAt(col, y + 1)))
                ++blackEdge;
    QVERIFY2(blackEdge == 0, qPrintable(QStringLiteral("%1 black pixels edge the picture").arg(blackEdge)));

    // Slanted edges are smoothed on the other sizes: colours between the drawing's
    // inks, or partly clear pixels, show, which the pixel drawing never has.
    int blends = 0;
    for (int y = 0; y < size; ++y)
        for (int col = 0; col < size; ++col) {
            const QRgb pixel = icon.pixel(col, y);
            // A pixel counts as a blend when it is not fully clear and is not exactly one of
            // InkRgb, which takes in partly clear pixels as well.
            const bool ink = std::find(InkRgb.begin(), InkRgb.end(), pixel) != InkRgb.end();
            blends += qAlpha(pixel) != 0 && !ink;
        }
    // At IconSize there must be no blends at all; at every other size more than size / 2, so more
    // than 128 at 256 px.
    if (size == TemplateArt::IconSize)
        QCOMPARE(blends, 0);
    else
        QVERIFY2(blends > size / 2, qPrintable(QStringLiteral("only %1 blended pixels").arg(blends)));
}

// The SVG is well-formed, spans the design's 32-unit grid, and draws the same
// inks as the pixel icons, all inside its box.
void TestTemplateArt::scalableIconIsTheDesign()
{
    QXmlStreamReader xml(TemplateArt::drawAppIconSvg());
    QVERIFY(xml.readNextStartElement());
    // The root must be an svg element in the SVG namespace with a 32 by 32 view box.
    QCOMPARE(xml.name(), QLatin1String("svg"));
    QCOMPARE(xml.namespaceUri(), QLatin1String("http://www.w3.org/2000/svg"));
    QCOMPARE(xml.attributes().value(QLatin1String("viewBox")), QLatin1String("0 0 32 32"));
    int shapes = 0;
    QSet<QString> fills;
    while (xml.readNextStartElement()) {
        const QXmlStreamAttributes attributes = xml.attributes();
        QStringList coordinates;
        // A rect gives its corners as x, y, x + width and y + height; any other element must be a
        // polygon, whose points attribute is split on spaces and commas.
        if (xml.name() == QLatin1String("rect")) {
            const double x = attributes.value(QLatin1String("x")).toDouble();
            const double y = attributes.value(QLatin1String("y")).toDouble();
            coordinates << QString::number(x) << QString::number(y)
                        << QString::number(x + attributes.value(QLatin1String("width")).toDouble())
                        << QString::number(y + attributes.value(QLatin1String("height")).toDouble());
        } else {
            QCOMPARE(xml.name(), QLatin1String("polygon"));
            coordinates =
                attributes.value(QLatin1String("points")).toString().split(QRegularExpression(QStringLiteral("[ ,]")));
        }
        for (const QString &coordinate : coordinates) {
            bool ok = false;
            const double units = coordinate.toDouble(&ok);
            // Each coordinate must parse as a number from 0 to 32.
            QVERIFY2(ok && units >= 0 && units <= 32, qPrintable(coordinate));
        }
        fills.insert(attributes.value(QLatin1String("fill")).toString());
        ++shapes;
        // Skips past the end of the shape so that the next read finds the next shape.
        xml.skipCurrentElement();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(shapes > 20);
    // Fully opaque pixels of the 256 px icon that are exactly an ink, written as #rrggbb by
    // QColor::name(); the SVG's fills must be this very set, in the same form, no more and no
    // fewer.
    const QImage large = TemplateArt::drawAppIcon(256);
    QSet<QString> inksOfLarge;
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            if (qAlpha(large.pixel(x, y)) == 255
                && std::find(InkRgb.begin(), InkRgb.end(), large.pixel(x, y)) != InkRgb.end())
                inksOfLarge.insert(QColor(large.pixel(x, y)).name());
    QCOMPARE(fills, inksOfLarge);
}

void TestTemplateArt::canvasOutlineAndClipping()
{
    PixelCanvas canvas(5, 4);
    // The sprite starts one column left of the canvas, so its first column is dropped and the rest
    // lands in columns 0 and 1 of rows 1 and 2.
    canvas.drawSprite(-1, 1, {"lmW", ".D."});
    // Parts beyond the left edge are dropped, the rest lands where it belongs.
    QCOMPARE(canvas.at(0, 1), Ink::BodyMid);
    QCOMPARE(canvas.at(1, 1), Ink::White);
    QCOMPARE(canvas.at(0, 2), Ink::GreyDark);
    // Coordinates outside the canvas read as Clear.
    QCOMPARE(canvas.at(-1, 1), Ink::Clear);

    // In the expected grid only clear pixels sharing an edge with a painted one change: (2, 0),
    // touching (1, 1) only at a corner, stays clear, and so does (2, 2), though it touches the new
    // outline at (2, 1), so the outline grows from the painted pixels alone.
    canvas.outline(Ink::Black);
    const std::vector<std::string_view> expected{
        "KK...",
        "mWK..",
        "DK...",
        "K....",
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            QCOMPARE(canvas.at(x, y), spriteInk(expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
}

void TestTemplateArt::spriteRejectsUnknownCharacter()
{
    PixelCanvas canvas(4, 1);
    // 'x' is not a sprite character, so drawing the row must throw invalid_argument.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, canvas.drawSprite(0, 0, {"lxl"}));
}

QTEST_APPLESS_MAIN(TestTemplateArt)
#include "tst_template_art.moc"
