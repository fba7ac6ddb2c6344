#include "editor/Editor.h"
#include "model/CodeFont.h"
#include "model/ConsoleColor.h"
#include "model/PictureExport.h"
#include "model/PngWriter.h"
#include "platform/Exception.h"
#include "support/ChildProcess.h"
#include "support/CodeArt.h"
#include "support/EditorFacts.h"
#include "support/EditorFixtures.h"
#include "support/FileSizeCap.h"
#include "support/ScratchFiles.h"
#include "support/ScriptedFileDialog.h"
#include "widgets/BitmapImage.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using Colors = std::array<TColor, 3>;
Q_DECLARE_METATYPE(Colors)

namespace {

using EditorFacts::kStartColours;

QRgb Rgb(TColor c)
{
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

// A stand-in for the template: sky with grey poles, a road, car bodies in the three
// marker greens, a white line (so white exists outside the codes), and the empty
// black cell at the bottom right (x 218-329, y 144-289).
QImage SyntheticTemplate()
{
    QImage image(330, 290, QImage::Format_BGR888);
    for (int y = 0; y < 290; ++y)
        for (int x = 0; x < 330; ++x) {
            QRgb c = y < 100 ? (x % 40 < 5 ? qRgb(128, 128, 128) : qRgb(88, 144, 216)) : qRgb(109, 109, 109);
            if (y == 60)
                c = qRgb(255, 255, 255);
            if (y >= 110 && y < 130 && x >= 20 && x < 80)
                c = Rgb(Editor::MarkerGreens[0]);
            if (y >= 110 && y < 130 && x >= 100 && x < 160)
                c = Rgb(Editor::MarkerGreens[1]);
            if (y >= 200 && y < 230 && x >= 20 && x < 80)
                c = Rgb(Editor::MarkerGreens[2]);
            if (y >= 200 && y < 230 && x >= 100 && x < 140)
                c = Rgb(Editor::MarkerGreens[0]);
            if (x >= 218 && y >= 144)
                c = qRgb(0, 0, 0);
            image.setPixel(x, y, c);
        }
    return image;
}

// The shown picture as the tests hold it, with the codes printed by the core, in the
// 24-bit red, green, blue format CodeArt and the decoded files come in.
QImage WithCodes(const QImage &shown, const Colors &colours)
{
    return ImageOf(PictureWithCodes(BitmapOf(shown), colours)).convertToFormat(QImage::Format_RGB888);
}

int CountPixels(const QImage &picture, TColor colour)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixel(x, y) == Rgb(colour);
    return count;
}

// Every entry below dir (hidden ones too), relative and sorted: what an export left behind.
QStringList Tree(const QString &dir)
{
    QStringList entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(dir).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

// A PNG file taken apart: its chunk list walked here from the bytes, its pixels
// decoded by libpng. problem names the first thing wrong, if any.
struct DecodedPng
{
    QStringList chunks;
    // IHDR's fields: width, height, bit depth, colour type, compression, filter, interlace.
    QList<quint32> header;
    QImage image;
    QString problem;
};

DecodedPng ReadPng(const QByteArray &bytes)
{
    DecodedPng png;
    const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(signature)) {
        png.problem = QStringLiteral("no PNG signature");
        return png;
    }
    qsizetype at = signature.size();
    while (at < bytes.size()) {
        if (bytes.size() - at < 12) {
            png.problem = QStringLiteral("truncated chunk at %1").arg(at);
            return png;
        }
        const auto length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (length > bytes.size() - at - 12) {
            png.problem = QStringLiteral("chunk %1 runs past the end").arg(QString::fromLatin1(type));
            return png;
        }
        const QByteArray typeAndData = bytes.mid(at + 4, 4 + length);
        const auto crc = qFromBigEndian<quint32>(bytes.constData() + at + 8 + length);
        const auto expectedCrc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(typeAndData.constData()),
                                       static_cast<uInt>(typeAndData.size()));
        if (crc != expectedCrc) {
            png.problem = QStringLiteral("bad CRC on chunk %1").arg(QString::fromLatin1(type));
            return png;
        }
        png.chunks << QString::fromLatin1(type);
        if (type == "IHDR" && length == 13) {
            const char *d = bytes.constData() + at + 8;
            png.header = {qFromBigEndian<quint32>(d), qFromBigEndian<quint32>(d + 4)};
            for (int i = 8; i < 13; ++i)
                png.header << static_cast<quint8>(d[i]);
        }
        at += 12 + static_cast<qsizetype>(length);
        if (type == "IEND")
            break;
    }
    if (at != bytes.size()) {
        png.problem = QStringLiteral("%1 bytes after IEND").arg(bytes.size() - at);
        return png;
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.constData(), static_cast<std::size_t>(bytes.size()))) {
        png.problem = QString::fromUtf8(image.message);
        return png;
    }
    image.format = PNG_FORMAT_RGB;
    png.image = QImage(static_cast<int>(image.width), static_cast<int>(image.height), QImage::Format_RGB888);
    if (!png_image_finish_read(&image, nullptr, png.image.bits(), static_cast<png_int_32>(png.image.bytesPerLine()),
                               nullptr))
        png.problem = QString::fromUtf8(image.message);
    return png;
}

#define READ_PNG(name, bytes)                                                                                          \
    const DecodedPng name = ReadPng(bytes);                                                                            \
    QVERIFY2(name.problem.isEmpty(), qPrintable(name.problem))

void VerifyTruecolourFile(const DecodedPng &png, int width, int height)
{
    // IHDR, one or more IDAT, IEND: nothing else.
    QVERIFY2(QRegularExpression(QStringLiteral("^IHDR( IDAT)+ IEND$")).match(png.chunks.join(' ')).hasMatch(),
             qPrintable(png.chunks.join(' ')));
    const QList<quint32> header{quint32(width), quint32(height), 8, 2, 0, 0, 0};
    QCOMPARE(png.header, header);
}

// Pixels where the export differs from the shown picture, top row first.
QList<QPoint> ChangedPixels(const QImage &exported, const QImage &shown)
{
    QList<QPoint> changed;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (exported.pixel(x, y) != shown.pixel(x, y))
                changed << QPoint(x, y);
    return changed;
}

// The export is the shown picture plus pure white glyph pixels, all of them in the
// black bottom-right cell at x 265 and beyond, y 200 and beyond.
void VerifyOnlyCodesAdded(const QImage &exported, const QImage &shown)
{
    QCOMPARE(exported.size(), shown.size());
    const QList<QPoint> changed = ChangedPixels(exported, shown);
    QVERIFY(!changed.isEmpty());
    for (const QPoint &p : changed) {
        QVERIFY2(p.x() >= 265 && p.x() <= 329 && p.y() >= 200 && p.y() <= 289,
                 qPrintable(QStringLiteral("glyph pixel at %1,%2").arg(p.x()).arg(p.y())));
        QCOMPARE(shown.pixel(p), qRgb(0, 0, 0));
        QCOMPARE(exported.pixel(p), qRgb(255, 255, 255));
    }
}

// The glyph pixels of the code line whose character cells start at y = top,
// relative to (265, top).
QList<QPoint> LineGlyphs(const QImage &exported, const QImage &shown, int top)
{
    QList<QPoint> glyphs;
    for (const QPoint &p : ChangedPixels(exported, shown))
        if (p.y() >= top && p.y() < top + 12)
            glyphs << p - QPoint(265, top);
    return glyphs;
}

// Runs of consecutive rows that hold glyph pixels: (first row, last row).
QList<std::pair<int, int>> RowBands(const QList<QPoint> &glyphs)
{
    QList<std::pair<int, int>> bands;
    for (const QPoint &p : glyphs) {
        if (!bands.isEmpty() && p.y() <= bands.last().second + 1)
            bands.last().second = std::max(bands.last().second, p.y());
        else
            bands.append({p.y(), p.y()});
    }
    return bands;
}

// Exports as a user choosing path in the save dialog would; returns the file written.
QByteArray ExportToFile(const QString &path, const TBitmap &shown, const Colors &colours)
{
    ScriptedFileDialog dialog;
    dialog.answers = {path};
    ExportPicture(dialog, shown, colours);
    return ScratchFiles::ReadFile(path);
}

QByteArray ExportToFile(const QString &path, const QImage &shown, const Colors &colours)
{
    return ExportToFile(path, BitmapOf(shown), colours);
}

QImage Filled(QSize size, QImage::Format format)
{
    QImage image(size, format);
    // Distinct red, green and blue everywhere: a swapped channel or shifted row shows.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 71 + 90) % 256, (x * y + 200) % 256));
    return image;
}

// Rows repeated in threes, so the encoder meets runs of equal rows between changes.
QImage RepeatedRows(QSize size, QImage::Format format)
{
    QImage image = Filled(size, format);
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(image.scanLine(y), image.constScanLine(y - y % 3), static_cast<std::size_t>(image.bytesPerLine()));
    return image;
}

// Exports shown to path in a child process, as nobody when asked (permission bits do
// not stop root) and under a file-size cap when one is given. Reports the message of
// the export's exception, what went wrong before it, or whenDone.
std::optional<QByteArray> ExportInChild(const QString &path, const QImage &shown, bool asNobody, int sizeLimit,
                                        const QByteArray &whenDone)
{
    const auto exportPicture = [&]() -> QByteArray {
        ScriptedFileDialog dialog;
        dialog.answers = {path};
        try {
            ExportPicture(dialog, BitmapOf(shown), kStartColours);
        } catch (const Exception &e) {
            return e.what();
        }
        return whenDone;
    };
#ifdef Q_OS_WIN
    // No fork and no root there: in this process, the size limit through the file calls' seam.
    Q_UNUSED(asNobody);
    std::optional<FileSizeCap> cap;
    if (sizeLimit != 0)
        cap.emplace(sizeLimit);
    return exportPicture();
#else
    return ChildProcess::Run([&]() -> QByteArray {
        if (asNobody && !ChildProcess::BecomeNobody())
            return "cannot become nobody";
        if (sizeLimit != 0 && !ChildProcess::LimitFileSize(sizeLimit))
            return "cannot limit the file size";
        return exportPicture();
    });
#endif
}

} // namespace

class TestPictureExport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void encoderKeepsEveryPixel_data();
    void encoderKeepsEveryPixel();
    void encoderReportsLibpngError();
    void exportWritesTruecolourPngOfShownPicture();
    void codesStackedInColourOrder();
    void codesInOwnPixelFont_data();
    void codesInOwnPixelFont();
    void everyCodeDrawnApart();
    void sameAtEveryDisplayScale();
    void fontSkipsWhatItCannotDraw();
    void nextExportShowsChangedColour();
    void shownPictureUnchanged_data();
    void shownPictureUnchanged();
    void cancelWritesNothing();
    void existingFileReplacedWhole();
    void failureKeepsFolderAsItWas_data();
    void failureKeepsFolderAsItWas();
    void nonFilesRefused_data();
    void nonFilesRefused();
    void replacementKeepsTheFile_data();
    void replacementKeepsTheFile();
    void systemReasons_data();
    void systemReasons();
    void nameNotUtf8OnDisk();
    void linkToANameNotUtf8();
    void shippedTemplate();
};

void TestPictureExport::initTestCase()
{
    // The codes are pixels of our own: exporting needs no GUI application, so the
    // command line can export without one.
    QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
}

void TestPictureExport::encoderKeepsEveryPixel_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::newRow("BGR888, the editor's pictures") << Filled({330, 290}, QImage::Format_BGR888);
    QTest::newRow("RGB888, padded rows") << Filled({7, 3}, QImage::Format_RGB888);
    QTest::newRow("RGB32") << Filled({33, 5}, QImage::Format_RGB32);
    QTest::newRow("ARGB32, opaque") << Filled({5, 4}, QImage::Format_ARGB32);
    QTest::newRow("single pixel") << Filled({1, 1}, QImage::Format_BGR888);
    QTest::newRow("BGR888, equal rows in runs") << RepeatedRows({330, 290}, QImage::Format_BGR888);
    QTest::newRow("RGB888, one row high") << RepeatedRows({9, 1}, QImage::Format_RGB888);
    QTest::newRow("RGB32, one column wide") << RepeatedRows({1, 8}, QImage::Format_RGB32);
}

void TestPictureExport::encoderKeepsEveryPixel()
{
    QFETCH(QImage, picture);
    READ_PNG(png, EncodePng(BitmapOf(picture)));
    VerifyTruecolourFile(png, picture.width(), picture.height());
    QCOMPARE(png.image, picture.convertToFormat(QImage::Format_RGB888));
}

void TestPictureExport::encoderReportsLibpngError()
{
    // An empty picture has no width: libpng refuses its header and the error comes
    // back as an Exception, by way of the longjmp.
    try {
        EncodePng(TBitmap());
        QFAIL("no exception");
    } catch (const Exception &e) {
        QVERIFY2(e.Message().startsWith("Cannot encode the picture as PNG. ") && e.Message().size() > 34,
                 qPrintable(e.Message()));
    }
    // The export then creates no file.
    QTemporaryDir tmp;
    ScriptedFileDialog dialog;
    dialog.answers = {tmp.filePath("KVZpal.png")};
    QVERIFY_THROWS_EXCEPTION(Exception, ExportPicture(dialog, TBitmap(), kStartColours));
    QCOMPARE(Tree(tmp.path()), QStringList());
}

void TestPictureExport::exportWritesTruecolourPngOfShownPicture()
{
    QTemporaryDir tmp;
    const QImage shown = SyntheticTemplate();
    ScriptedFileDialog dialog;
    dialog.FileName = QStringLiteral("KVZpal");
    dialog.answers = {tmp.filePath("KVZpal.png")};
    ExportPicture(dialog, BitmapOf(shown), kStartColours);
    QCOMPARE(dialog.shownWith, QStringList{"KVZpal"});
    QCOMPARE(Tree(tmp.path()), QStringList{"KVZpal.png"});

    READ_PNG(png, ScratchFiles::ReadFile(tmp.filePath("KVZpal.png")));
    VerifyTruecolourFile(png, 330, 290);
    VerifyOnlyCodesAdded(png.image, shown);
}

void TestPictureExport::codesStackedInColourOrder()
{
    const QImage shown = SyntheticTemplate();
    const Colors colours{0xFFFFFF, 0x000000, 0x4924DB}; // 0EEE, 0000, 042C
    QTemporaryDir tmp;
    READ_PNG(png, ExportToFile(tmp.filePath("codes.png"), shown, colours));

    // Three bands of glyph rows, one per line, each starting at or just below its
    // line's top and ending before the next line.
    const QList<std::pair<int, int>> bands = RowBands(ChangedPixels(png.image, shown));
    QCOMPARE(bands.size(), 3);
    for (int k = 0; k < 3; ++k) {
        const int top = 200 + 12 * k;
        QVERIFY2(bands[k].first >= top && bands[k].first <= top + 4, qPrintable(QString::number(bands[k].first)));
        QVERIFY2(bands[k].second < top + 12, qPrintable(QString::number(bands[k].second)));
        // Each line starts at x 265: its first glyph column is there or a pixel or two right.
        const QList<QPoint> glyphs = LineGlyphs(png.image, shown, top);
        const int left =
            std::min_element(glyphs.begin(), glyphs.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); })->x();
        QVERIFY2(left >= 0 && left <= 2, qPrintable(QString::number(left)));
    }

    // Line k shows the code of colour k: the same glyphs as a picture printed with
    // that colour alone, which shows them on all three lines alike.
    QList<QList<QPoint>> alone;
    for (std::size_t k = 0; k < 3; ++k) {
        const TColor c = colours[k];
        const QImage reference = WithCodes(shown, {c, c, c});
        alone << LineGlyphs(reference, shown, 200);
        QCOMPARE(LineGlyphs(reference, shown, 212), alone.last());
        QCOMPARE(LineGlyphs(reference, shown, 224), alone.last());
    }
    QVERIFY(alone[0] != alone[1] && alone[1] != alone[2] && alone[0] != alone[2]);
    for (int k = 0; k < 3; ++k)
        QCOMPARE(LineGlyphs(png.image, shown, 200 + 12 * k), alone[k]);
}

void TestPictureExport::codesInOwnPixelFont_data()
{
    QTest::addColumn<Colors>("colours");
    QTest::addColumn<QStringList>("codes");
    // Each character on its own, three times in a line after the leading 0: a grey
    // whose three levels all show that digit.
    const QString digits = QStringLiteral("02468ACE");
    for (int level = 0; level < 8; ++level) {
        const TColor grey = RgbToColor(LevelValue(level), LevelValue(level), LevelValue(level));
        const QString code = QStringLiteral("0") + QString(3, digits[level]);
        QTest::addRow("%s", qPrintable(code)) << Colors{grey, grey, grey} << QStringList{code, code, code};
    }
    // Mixed lines: zeros beside zeros, 8 beside 0, every character somewhere.
    QTest::newRow("00CE 0008 0A68") << Colors{0x00DBFF, 0x000092, 0xB66D92} << QStringList{"00CE", "0008", "0A68"};
    QTest::newRow("0EEE 0000 042C") << Colors{0xFFFFFF, 0x000000, 0x4924DB} << QStringList{"0EEE", "0000", "042C"};
}

void TestPictureExport::codesInOwnPixelFont()
{
    QFETCH(Colors, colours);
    QFETCH(QStringList, codes);
    const QImage shown = SyntheticTemplate();
    const QImage exported = WithCodes(shown, colours);
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(ColorCode(colours[std::size_t(k)]), codes[k]);
        QCOMPARE(CodeArt::Drawn(exported, shown, k), CodeArt::Expected(codes[k]));
    }
    // Nothing else changed anywhere.
    QCOMPARE(exported, CodeArt::WithCodes(shown, codes));
    VerifyOnlyCodesAdded(exported, shown);

    // A picture handed over for good (as the command line does) gets the same codes,
    // written where it lies; the shown one above was left as it was.
    TBitmap handedOver = BitmapOf(shown);
    const std::uint8_t *pixels = handedOver.Bits();
    const TBitmap inPlace = PictureWithCodes(std::move(handedOver), colours);
    QCOMPARE(inPlace.Bits(), pixels);
    QCOMPARE(ImageOf(inPlace).convertToFormat(QImage::Format_RGB888), exported);
    QCOMPARE(shown, SyntheticTemplate());

    // One still held elsewhere, as a bitmap or through a QImage onto its pixels, is not
    // written: the codes go onto a copy.
    const TBitmap held = BitmapOf(shown);
    const QImage screen = ImageOf(held);
    for (const TBitmap &holder : {held, TBitmap(held)}) {
        const TBitmap copy = PictureWithCodes(holder, colours);
        QVERIFY(copy.Bits() != held.Bits());
        QCOMPARE(ImageOf(copy).convertToFormat(QImage::Format_RGB888), exported);
    }
    QCOMPARE(screen.constBits(), held.Bits());
    QCOMPARE(screen, shown.convertToFormat(QImage::Format_BGR888));
}

void TestPictureExport::everyCodeDrawnApart()
{
    // All 512 codes, three to a picture: each exactly as drawn out in CodeArt, and
    // no two characters touching: the column after each is blank.
    const QImage shown = SyntheticTemplate();
    for (TColor first = 0; first < 512; first += 3) {
        Colors colours{};
        QStringList codes;
        for (std::size_t k = 0; k < 3; ++k) {
            const TColor index = std::min<TColor>(first + TColor(k), 511);
            colours[k] = RgbToColor(LevelValue(int(index & 7)), LevelValue(int(index >> 3 & 7)),
                                    LevelValue(int(index >> 6)));
            codes << ColorCode(colours[k]);
        }
        const QImage exported = WithCodes(shown, colours);
        for (int k = 0; k < 3; ++k) {
            const QStringList drawn = CodeArt::Drawn(exported, shown, k);
            QCOMPARE(drawn, CodeArt::Expected(codes[k]));
            for (const QString &row : drawn)
                for (int gap = CodeFont::GlyphWidth; gap < row.size(); gap += CodeFont::Advance)
                    QVERIFY2(row[gap] == u'.', qPrintable(codes[k] + ": " + drawn.join('|')));
        }
    }
}

void TestPictureExport::sameAtEveryDisplayScale()
{
    // A picture taken from a scaled screen carries its scale; the file must not.
    const QImage shown = SyntheticTemplate();
    const QByteArray reference = EncodePng(PictureWithCodes(BitmapOf(shown), kStartColours));
    QCOMPARE(WithCodes(shown, kStartColours), CodeArt::WithCodes(shown, {"042C", "000A", "0008"}));
    for (qreal scale : {1.25, 1.5, 2.0, 3.0}) {
        QImage scaled = shown;
        scaled.setDevicePixelRatio(scale);
        QCOMPARE(EncodePng(PictureWithCodes(BitmapOf(scaled), kStartColours)), reference);
    }
}

void TestPictureExport::fontSkipsWhatItCannotDraw()
{
    // A character outside the font keeps its cell blank and the next one in place;
    // glyph pixels past the picture's edge are left out.
    // Drawn at top, on a black picture 20 x 11: the rows as '#' white, '.' black.
    auto draw = [](int top) {
        TBitmap bitmap;
        bitmap.SetSize(20, 11);
        for (int y = 0; y < 11; ++y)
            std::memset(bitmap.WritableScanLine(y), 0, 3 * 20);
        CodeFont::DrawText(bitmap, -3, top, u"8B0", clWhite);
        const QImage picture = ImageOf(bitmap);
        QStringList rows;
        for (int y = 0; y < 11; ++y) {
            QString row;
            for (int x = 0; x < 20; ++x)
                row += picture.pixel(x, y) == qRgb(255, 255, 255) ? u'#'
                    : picture.pixel(x, y) == qRgb(0, 0, 0)        ? u'.'
                                                                  : u'?';
            rows << row;
        }
        return rows;
    };
    // "8" with its two left columns cut off, a blank cell for "B", then "0".
    QStringList expected;
    for (const QString &row : CodeArt::Expected(QStringLiteral("8?0")))
        expected << row.mid(3).replace(u'?', u'.').leftJustified(20, u'.');
    QCOMPARE(draw(0), expected);
    // Rows above the top edge and below the bottom one are left out too.
    const QStringList blank(11, QString(20, u'.'));
    QCOMPARE(draw(-6), expected.mid(6) + blank.mid(5));
    QCOMPARE(draw(6), blank.mid(5) + expected.mid(0, 5));
    QVERIFY(CodeFont::Glyph(u'B') == nullptr && CodeFont::Glyph(u'8') != nullptr);
}

void TestPictureExport::nextExportShowsChangedColour()
{
    RecordingView view;
    ScriptedColorDialog colourDialog;
    ScriptedRandom random;
    Editor editor(view, colourDialog, random);
    editor.loadTemplate = [](TBitmap &bitmap) { bitmap = BitmapOf(SyntheticTemplate()); };
    editor.InitEditor();
    const int bodies1 = CountPixels(SyntheticTemplate(), Editor::MarkerGreens[0]);

    QTemporaryDir tmp;
    const QImage firstShown = ImageOf(view.Last().picture);
    READ_PNG(first, ExportToFile(tmp.filePath("first.png"), firstShown, editor.state.currentColors));

    colourDialog.answers = {TColor{0x00FF00}}; // code 00E0
    editor.PickColor(1);
    QCOMPARE(view.Last().codes[0], QStringLiteral("00E0"));
    const QImage secondShown = ImageOf(view.Last().picture);
    READ_PNG(second, ExportToFile(tmp.filePath("second.png"), secondShown, editor.state.currentColors));
    VerifyOnlyCodesAdded(second.image, secondShown);

    // The car bodies of colour 1 show the new colour, and nothing shows the old one.
    QCOMPARE(CountPixels(first.image, kStartColours[0]), bodies1);
    QCOMPARE(CountPixels(second.image, 0x00FF00), bodies1);
    QCOMPARE(CountPixels(second.image, kStartColours[0]), 0);

    // The top line changed to the new code; the other two lines stayed.
    const QImage alone = WithCodes(secondShown, {0x00FF00, 0x00FF00, 0x00FF00});
    QVERIFY(LineGlyphs(first.image, firstShown, 200) != LineGlyphs(second.image, secondShown, 200));
    QCOMPARE(LineGlyphs(second.image, secondShown, 200), LineGlyphs(alone, secondShown, 200));
    for (int top : {212, 224})
        QCOMPARE(LineGlyphs(second.image, secondShown, top), LineGlyphs(first.image, firstShown, top));
}

void TestPictureExport::shownPictureUnchanged_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("BGR888, as rendered") << QImage::Format_BGR888;
    QTest::newRow("RGB888") << QImage::Format_RGB888;
    QTest::newRow("RGB32, as the window shows it") << QImage::Format_RGB32;
}

// The picture handed to the export shares its pixels with the caller's, which the
// screen may be showing through a QImage: the codes must reach neither.
void TestPictureExport::shownPictureUnchanged()
{
    QFETCH(QImage::Format, format);
    const TBitmap shown = BitmapOf(SyntheticTemplate().convertToFormat(format));
    const QImage screen = ImageOf(shown);
    const QImage before = screen.copy();
    QTemporaryDir tmp;
    READ_PNG(png, ExportToFile(tmp.filePath("KVZpal.png"), shown, kStartColours));
    VerifyOnlyCodesAdded(png.image, before);
    QCOMPARE(screen, before);
    QCOMPARE(ImageOf(shown), before);
    QCOMPARE(ImageOf(PictureWithCodes(shown, kStartColours)).convertToFormat(QImage::Format_RGB888), png.image);
    QCOMPARE(ImageOf(shown), before);
    QCOMPARE(screen.constBits(), shown.Bits());
}

void TestPictureExport::cancelWritesNothing()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("KVZpal.png");
    QVERIFY(ScratchFiles::WriteFile(path, "an older picture"));
    // Cancel on a proposal of an existing file, then on a new name.
    ScriptedFileDialog dialog;
    dialog.answers = {std::nullopt, std::nullopt};
    dialog.FileName = path;
    ExportPicture(dialog, BitmapOf(SyntheticTemplate()), kStartColours);
    dialog.FileName = tmp.filePath("new.png");
    ExportPicture(dialog, BitmapOf(SyntheticTemplate()), kStartColours);
    QCOMPARE(dialog.shownWith, (QStringList{path, tmp.filePath("new.png")}));
    QCOMPARE(Tree(tmp.path()), QStringList{"KVZpal.png"});
    QCOMPARE(ScratchFiles::ReadFile(path), QByteArray("an older picture"));
}

void TestPictureExport::existingFileReplacedWhole()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("KVZpal.png");
    QVERIFY(
        ScratchFiles::WriteFile(path, QByteArray(100000, 'x'))); // longer than the new picture: no old tail may remain
    const QImage shown = SyntheticTemplate();
    READ_PNG(png, ExportToFile(path, shown, kStartColours));
    VerifyOnlyCodesAdded(png.image, shown);
    QCOMPARE(Tree(tmp.path()), QStringList{"KVZpal.png"});
}

void TestPictureExport::failureKeepsFolderAsItWas_data()
{
    QTest::addColumn<QString>("folder");   // made before the export, if not empty
    QTest::addColumn<bool>("readOnly");    // folder without write permission, export without root's rights
    QTest::addColumn<QString>("target");   // relative to the scratch folder
    QTest::addColumn<QByteArray>("older"); // a file already at target, if not empty
    QTest::addColumn<int>("sizeLimit");    // largest file the export may write, if not 0
    QTest::addColumn<QString>("message");  // %1: the target's full path

    const QString cannotCreate = QStringLiteral("Cannot create file \"%1\". ");
    const QString cannotWrite = QStringLiteral("Cannot write file \"%1\". ");
    QTest::newRow("missing folder") << "" << false << "missing/KVZpal.png" << QByteArray() << 0
                                    << cannotCreate + "No such file or directory";
    QTest::newRow("name of a folder") << "KVZpal.png" << false << "KVZpal.png" << QByteArray() << 0
                                      << cannotCreate + "Is a directory";
    QTest::newRow("folder without write permission")
        << "locked" << true << "locked/KVZpal.png" << QByteArray() << 0 << cannotCreate + "Permission denied";
    QTest::newRow("older picture in folder without write permission")
        << "locked" << true << "locked/KVZpal.png" << QByteArray("an older picture") << 0
        << cannotCreate + "Permission denied";
    QTest::newRow("disk full") << "" << false << "KVZpal.png" << QByteArray() << 64 << cannotWrite + "File too large";
    QTest::newRow("disk full over older picture")
        << "" << false << "KVZpal.png" << QByteArray("an older picture") << 64 << cannotWrite + "File too large";
}

void TestPictureExport::failureKeepsFolderAsItWas()
{
    QFETCH(QString, folder);
    QFETCH(bool, readOnly);
    QFETCH(QString, target);
    QFETCH(QByteArray, older);
    QFETCH(int, sizeLimit);
    QFETCH(QString, message);
#ifdef Q_OS_WIN
    if (readOnly)
        QSKIP("folder permissions are Unix's: Windows' read-only attribute on a folder keeps no file out");
#endif

    QTemporaryDir tmp;
    // "nobody" must reach the scratch folder to be refused inside it.
    QVERIFY(QFile::setPermissions(tmp.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    if (!folder.isEmpty())
        QVERIFY(QDir(tmp.path()).mkpath(folder));
    const QString path = tmp.filePath(target);
    if (!older.isEmpty())
        QVERIFY(ScratchFiles::WriteFile(path, older));
    const QString lockedFolder = readOnly ? tmp.filePath(folder) : QString();
    const auto unlock = qScopeGuard([&] {
        if (!lockedFolder.isEmpty())
            QFile::setPermissions(lockedFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (readOnly)
        QVERIFY(QFile::setPermissions(lockedFolder,
                                      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther));
    const QStringList before = Tree(tmp.path());
    const QImage shown = SyntheticTemplate();

    // A read-only row exports as nobody when run as root.
    const std::optional<QByteArray> report = ExportInChild(path, shown, readOnly && ChildProcess::IsRoot(), sizeLimit,
                                                           "no exception");
    QVERIFY(report.has_value());
    QCOMPARE(QString::fromUtf8(*report), message.arg(QDir::toNativeSeparators(path)));
    // No file created, no temporary file left, an older picture intact.
    QCOMPARE(Tree(tmp.path()), before);
    if (!older.isEmpty())
        QCOMPARE(ScratchFiles::ReadFile(path), older);
}

void TestPictureExport::nonFilesRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << "pipe"
                                << "Is a named pipe";
    // With a reader, opening would not block, but writing could once the pipe is full.
    QTest::newRow("named pipe with a reader") << "pipe with a reader"
                                              << "Is a named pipe";
    QTest::newRow("named pipe through a symbolic link") << "pipe through a link"
                                                        << "Is a named pipe";
    QTest::newRow("socket") << "socket"
                            << "Is a socket";
    QTest::newRow("device") << "device"
                            << "Is a device";
}

void TestPictureExport::nonFilesRefused()
{
#ifdef Q_OS_WIN
    QSKIP("named pipes, sockets and /dev are Unix's");
#else
    // Only a regular file is written: a pipe would wait for a reader that may never
    // come, and the editor would freeze with it.
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    const QString path = tmp.filePath("target.png");
    const QByteArray native = QFile::encodeName(path);
    QString named = path;
    int reader = -1;
    int socketFd = -1;
    const auto closeAll = qScopeGuard([&] {
        if (reader >= 0)
            close(reader);
        if (socketFd >= 0)
            close(socketFd);
    });
    if (kind.startsWith("pipe"))
        QVERIFY(mkfifo(native.constData(), 0600) == 0);
    if (kind == "pipe with a reader") {
        reader = open(native.constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
    }
    if (kind == "pipe through a link") {
        named = tmp.filePath("link.png");
        QVERIFY(QFile::link(path, named));
    }
    if (kind == "socket") {
        socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(std::size_t(native.size()) < sizeof address.sun_path);
        std::copy(native.begin(), native.end(), address.sun_path);
        QVERIFY(bind(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0);
    }
    if (kind == "device")
        named = QStringLiteral("/dev/null");
    const QStringList entries = Tree(tmp.path());

    // In a child that an alarm ends: an export that blocks fails the test instead of hanging it.
    const std::optional<QByteArray> report = ChildProcess::Run([&]() -> QByteArray {
        alarm(20);
        ScriptedFileDialog dialog;
        dialog.answers = {named};
        try {
            ExportPicture(dialog, BitmapOf(SyntheticTemplate()), kStartColours);
        } catch (const Exception &e) {
            return e.what();
        }
        return "no exception";
    });
    QVERIFY2(report.has_value(), "the export blocked or crashed");
    QCOMPARE(QString::fromUtf8(*report), QStringLiteral("Cannot create file \"%1\". %2").arg(named, reason));
    QCOMPARE(Tree(tmp.path()), entries);
    if (reader >= 0) {
        char byte;
        QVERIFY(read(reader, &byte, 1) <= 0); // nothing was written into the pipe
    }
    if (kind != "device") {
        struct stat status = {};
        QVERIFY(lstat(native.constData(), &status) == 0);
        QVERIFY(kind == "socket" ? S_ISSOCK(status.st_mode) : S_ISFIFO(status.st_mode));
    }
#endif
}

void TestPictureExport::replacementKeepsTheFile_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("inPlace"); // the file itself is written, not replaced by a new one
    QTest::addColumn<QByteArray>("older");
    QTest::addColumn<int>("sizeLimit");   // largest file the export may write, if not 0
    QTest::addColumn<QString>("message"); // empty when the export succeeds; %1: the full path

    const QByteArray longOlder(100000, 'x'); // longer than the new picture: no old tail may remain
    QTest::newRow("own picture, own folder: renamed over") << "own" << false << longOlder << 0 << QString();
    QTest::newRow("second hard link") << "hard link" << true << longOlder << 0 << QString();
    QTest::newRow("another owner") << "other owner" << true << longOlder << 0 << QString();
    QTest::newRow("another group") << "other group" << true << longOlder << 0 << QString();
    QTest::newRow("folder the user cannot write") << "locked folder" << true << longOlder << 0 << QString();
    // Room is taken before the first byte: the old picture stays whole.
    QTest::newRow("second hard link, disk full") << "hard link" << true << QByteArray("an older picture") << 64
                                                 << QStringLiteral("Cannot write file \"%1\". File too large");
    QTest::newRow("folder the user cannot write, disk full")
        << "locked folder" << true << QByteArray("an older picture") << 64
        << QStringLiteral("Cannot write file \"%1\". File too large");
}

void TestPictureExport::replacementKeepsTheFile()
{
#ifdef Q_OS_WIN
    QSKIP("owners, groups and inodes are Unix's; Windows replaces by a renamed file (tst_whole_file)");
#else
    QFETCH(QString, setup);
    QFETCH(bool, inPlace);
    QFETCH(QByteArray, older);
    QFETCH(int, sizeLimit);
    QFETCH(QString, message);
    const bool root = ChildProcess::IsRoot();
    if ((setup == "other owner" || setup == "other group") && !root)
        QSKIP("only root can give a file to another user or group");

    QTemporaryDir tmp;
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(tmp.path(), open));
    const QString folder = tmp.filePath("pictures");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, open));
    const QString path = folder + "/KVZpal.png";
    const QByteArray native = QFile::encodeName(path);
    QVERIFY(ScratchFiles::WriteFile(path, older));
    const QString linked = folder + "/linked.png";
    if (setup == "hard link")
        QVERIFY(link(native.constData(), QFile::encodeName(linked).constData()) == 0);
    if (setup == "other owner")
        QVERIFY(chown(native.constData(), 65534, getegid()) == 0);
    if (setup == "other group")
        QVERIFY(chown(native.constData(), geteuid(), 65534) == 0);
    // Root exports as nobody, whose picture it is, in root's folder; anyone else locks
    // their own folder.
    const bool asNobody = setup == "locked folder" && root;
    if (asNobody)
        QVERIFY(chown(native.constData(), 65534, 65534) == 0);
    const bool lockFolder = setup == "locked folder" && !root;
    const auto unlock = qScopeGuard([&] {
        if (lockFolder)
            QFile::setPermissions(folder, open | QFile::WriteOwner);
    });
    if (lockFolder)
        QVERIFY(QFile::setPermissions(folder, open & ~QFileDevice::Permissions(QFile::WriteOwner)));
    struct stat before = {};
    QVERIFY(stat(native.constData(), &before) == 0);
    const QStringList entries = Tree(tmp.path());
    const QImage shown = SyntheticTemplate();

    const std::optional<QByteArray> report = ExportInChild(path, shown, asNobody, sizeLimit, "");
    QVERIFY(report.has_value());
    QCOMPARE(QString::fromUtf8(*report), message.isEmpty() ? QString() : message.arg(path));

    struct stat after = {};
    QVERIFY(stat(native.constData(), &after) == 0);
    QCOMPARE(after.st_ino == before.st_ino, inPlace || !message.isEmpty());
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_nlink, before.st_nlink);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(Tree(tmp.path()), entries);
    if (!message.isEmpty()) {
        QCOMPARE(ScratchFiles::ReadFile(path), older);
        return;
    }
    READ_PNG(png, ScratchFiles::ReadFile(path));
    VerifyOnlyCodesAdded(png.image, shown);
    if (setup == "hard link")
        QCOMPARE(ScratchFiles::ReadFile(linked), ScratchFiles::ReadFile(path));
#endif
}

void TestPictureExport::systemReasons_data()
{
    QTest::addColumn<bool>("readOnly"); // else the file system is full
    QTest::addColumn<bool>("older");    // an older picture is there, filling the file system
    QTest::addColumn<bool>("linked");   // it has a second hard link: replaced in place
    QTest::addColumn<QString>("message");

    const QString readOnly = QStringLiteral("Cannot create file \"%1\". Read-only file system");
    const QString full = QStringLiteral("Cannot write file \"%1\". No space left on device");
    QTest::newRow("read-only file system, new picture") << true << false << false << readOnly;
    QTest::newRow("read-only file system, older picture") << true << true << false << readOnly;
    QTest::newRow("read-only file system, hard-linked older picture") << true << true << true << readOnly;
    QTest::newRow("full file system, older picture") << false << true << false << full;
    QTest::newRow("full file system, hard-linked older picture") << false << true << true << full;
}

void TestPictureExport::systemReasons()
{
#ifdef Q_OS_WIN
    QSKIP("needs a tmpfs in a mount namespace (Linux)");
#else
    // The messages carry what the system says, on a real file system of each kind: a
    // small tmpfs, mounted in a mount namespace of the child's own.
    QFETCH(bool, readOnly);
    QFETCH(bool, older);
    QFETCH(bool, linked);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    const QString mountPoint = tmp.filePath("fs");
    QVERIFY(QDir().mkpath(mountPoint));
    const QString path = mountPoint + "/KVZpal.png";
    const QByteArray olderBytes(4096, 'x');                         // the whole of the file system's one page
    const QImage shown = Filled({330, 290}, QImage::Format_BGR888); // far more than a page as PNG

    const std::optional<QByteArray> report = ChildProcess::Run([&]() -> QByteArray {
        const QByteArray point = QFile::encodeName(mountPoint);
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount("kvz-test", point.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4k,mode=0755") != 0)
            return "skip";
        if (older && !ScratchFiles::WriteFile(path, olderBytes))
            return "cannot write the older picture";
        if (linked && link(QFile::encodeName(path).constData(), (point + "/linked.png").constData()) != 0)
            return "cannot link the older picture";
        if (readOnly
            && mount(nullptr, point.constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0)
            return "cannot make the file system read-only";
        const QStringList before = Tree(mountPoint);
        QByteArray outcome = "no exception";
        ScriptedFileDialog dialog;
        dialog.answers = {path};
        try {
            ExportPicture(dialog, BitmapOf(shown), kStartColours);
        } catch (const Exception &e) {
            outcome = e.what();
        }
        if (Tree(mountPoint) != before)
            outcome += " (entries changed)";
        if (older && ScratchFiles::ReadFile(path) != olderBytes)
            outcome += " (older picture changed)";
        return outcome;
    });
    QVERIFY(report.has_value());
    if (*report == "skip")
        QSKIP("no mount namespace here (needs root)");
    QCOMPARE(QString::fromUtf8(*report), message.arg(path));
#endif
}

void TestPictureExport::nameNotUtf8OnDisk()
{
#ifdef Q_OS_WIN
    QSKIP("names that are not UTF-8 exist on Unix only: Windows names files in UTF-16");
#else
    // A file dialog shows the name pic\xFF.png as "pic\uFFFD.png"; written as text that
    // name is another file, pic\xEF\xBF\xBD.png. The picture is refused instead.
    QTemporaryDir tmp;
    const QByteArray folder = QFile::encodeName(tmp.path()) + '/';
    const QByteArray raw = folder + "pic\xFF.png";
    const auto remove = qScopeGuard([&raw] { unlink(raw.constData()); }); // QTemporaryDir cannot name it
    const int fd = open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(write(fd, "an older picture", 16), ssize_t(16));
    close(fd);
    const QString shown = QFile::decodeName(raw);
    QVERIFY(shown.endsWith(QStringLiteral("pic\uFFFD.png")));

    ScriptedFileDialog dialog;
    dialog.answers = {shown};
    try {
        ExportPicture(dialog, BitmapOf(SyntheticTemplate()), kStartColours);
        QFAIL("no exception");
    } catch (const Exception &e) {
        QCOMPARE(e.Message(),
                 QStringLiteral("Cannot create file \"%1\". Invalid or incomplete multibyte or wide character")
                     .arg(shown));
    }
    QVERIFY(!QFileInfo::exists(shown)); // pic\xEF\xBF\xBD.png was not made
    char kept[32] = {};
    const int again = open(raw.constData(), O_RDONLY);
    QVERIFY(again >= 0);
    QCOMPARE(read(again, kept, sizeof kept), ssize_t(16));
    close(again);
    QCOMPARE(QByteArray(kept), QByteArray("an older picture"));

    // The name spelt with U+FFFD itself is a file like any other once nothing else reads as it.
    unlink(raw.constData());
    READ_PNG(png, ExportToFile(shown, SyntheticTemplate(), kStartColours));
    QVERIFY(QFileInfo::exists(shown));
#endif
}

void TestPictureExport::linkToANameNotUtf8()
{
#ifdef Q_OS_WIN
    QSKIP("names that are not UTF-8 exist on Unix only: Windows names files in UTF-16");
#else
    // "Save Image As..." onto a symbolic link to shot\xFF.png replaces that picture, and
    // not shot\xEF\xBF\xBD.png, whose name reads the same.
    QTemporaryDir tmp;
    const QByteArray folder = QFile::encodeName(tmp.path());
    const QByteArray target = folder + "/shot\xFF.png";
    const QByteArray twin = folder + "/shot\xEF\xBF\xBD.png";
    const auto removeBoth = qScopeGuard([&] {
        unlink(target.constData());
        unlink(twin.constData());
    });
    QVERIFY(ScratchFiles::WriteNative(target, "an older picture"));
    QVERIFY(ScratchFiles::WriteNative(twin, "an unrelated file"));
    QVERIFY(symlink("shot\xFF.png", (folder + "/link.png").constData()) == 0);
    ScriptedFileDialog dialog;
    dialog.answers = {tmp.filePath(QStringLiteral("link.png"))};
    ExportPicture(dialog, BitmapOf(SyntheticTemplate()), kStartColours);
    READ_PNG(png, ScratchFiles::ReadNative(target));
    QCOMPARE(ScratchFiles::ReadNative(twin), QByteArray("an unrelated file"));
#endif
}

void TestPictureExport::shippedTemplate()
{
    RecordingView view;
    ScriptedColorDialog colourDialog;
    ScriptedRandom random;
    Editor editor(view, colourDialog, random);
    editor.InitEditor();
    const QImage shown = ImageOf(view.Last().picture);

    QTemporaryDir tmp;
    const QString path = tmp.filePath("KVZpal.png");
    READ_PNG(png, ExportToFile(path, shown, editor.state.currentColors));
    VerifyTruecolourFile(png, 330, 290);
    VerifyOnlyCodesAdded(png.image, shown);

    // KVZ_EXPORT_LOOK=/some/file.png keeps a copy to look at.
    const QString look = qEnvironmentVariable("KVZ_EXPORT_LOOK");
    if (!look.isEmpty()) {
        QFile::remove(look);
        QVERIFY(QFile::copy(path, look));
    }
}

int main(int argc, char *argv[])
{
    // No GUI application: printing the codes must not need one.
    QCoreApplication app(argc, argv);
    TestPictureExport test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_picture_export.moc"
