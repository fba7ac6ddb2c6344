// Render paints four pixels a step and patches runs sixteen bytes a store, so its faults
// would hide at the ends of rows and runs. Every case here is checked pixel by pixel
// against the table, and the display pictures against Qt's own conversion.

#include "model/IndexedImage.h"
#include "model/PaintIndexedRows.h"
#include "widgets/BitmapImage.h"
#include "widgets/DisplayPicture.h"

#include <QTest>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr int kHeight = 3;
constexpr std::uint8_t kSentinel = 0x5A;

// Widths around the step sizes, the template's width, and widths whose rows have no
// padding (three bytes a pixel, a multiple of four), where the last row ends the buffer.
const std::vector<int> kWidths{1, 4, 5, 15, 16, 17, 21, 22, 23, 37, 64, 330};

// Entry k: three different bytes, and a top byte that must not show.
TColor EntryColour(std::size_t k)
{
    const auto n = static_cast<TColor>(k);
    return 0xAB000000u
        | RgbToColor(static_cast<std::uint8_t>(3 * n + 1), static_cast<std::uint8_t>(5 * n + 2),
                     static_cast<std::uint8_t>(7 * n + 3));
}

// In range, out of range on both sides, and values whose low bits alias a real entry.
std::int32_t IndexAt(std::size_t pixel, std::int32_t entries)
{
    const std::int32_t tricky[] = {-1, std::numeric_limits<std::int32_t>::min(), entries, entries + 1, entries + 32, 32,
                                   48, std::numeric_limits<std::int32_t>::max()};
    const std::size_t pick = (pixel * 2654435761u) % 23;
    if (pick < std::size(tricky))
        return tricky[pick];
    return entries == 0 ? 0 : static_cast<std::int32_t>((pixel * 40503u) % static_cast<std::size_t>(entries));
}

std::vector<TColor> EntryColours(int entries)
{
    std::vector<TColor> colours;
    for (std::size_t k = 0; k < static_cast<std::size_t>(entries); ++k)
        colours.push_back(EntryColour(k));
    return colours;
}

IndexedImage MakeImage(int width, int entries)
{
    IndexedImage image;
    image.AllocateIndexes(width, kHeight);
    image.SetColors(EntryColours(entries));
    const std::span<std::int32_t> indexes = image.Indexes();
    for (std::size_t p = 0; p < indexes.size(); ++p)
        indexes[p] = IndexAt(p, entries);
    return image;
}

// Compares every pixel's three bytes with its table entry, or with black.
void VerifyRows(const std::vector<TColor> &table, std::span<const std::int32_t> indexes, int width, int height,
                const std::uint8_t *out, std::ptrdiff_t stride)
{
    const auto entries = static_cast<std::int64_t>(table.size());
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *row = out + y * stride;
        for (int x = 0; x < width; ++x) {
            const std::int32_t i = indexes[static_cast<std::size_t>(y * width + x)];
            const TColor want = i >= 0 && i < entries ? table[static_cast<std::size_t>(i)] : clBlack;
            const std::uint8_t *pixel = row + 3 * x;
            if (pixel[0] != BlueOf(want) || pixel[1] != GreenOf(want) || pixel[2] != RedOf(want))
                QFAIL(qPrintable(QStringLiteral("width %1, pixel (%2, %3), index %4: got %5 %6 %7, want %8 %9 %10")
                                     .arg(width)
                                     .arg(x)
                                     .arg(y)
                                     .arg(i)
                                     .arg(pixel[0])
                                     .arg(pixel[1])
                                     .arg(pixel[2])
                                     .arg(BlueOf(want))
                                     .arg(GreenOf(want))
                                     .arg(RedOf(want))));
        }
    }
}

void VerifyPixels(const IndexedImage &image, const TBitmap &out)
{
    QCOMPARE(out.Width(), image.Width());
    QCOMPARE(out.Height(), image.Height());
    VerifyRows(image.Table().colors, image.Indexes(), image.Width(), image.Height(), out.Bits(), out.BytesPerLine());
}

// A picture whose pixels use few entries in long runs, like the template: a row keeps
// its index for a random stretch. Some pixels get an index outside the table.
void FillRandomIndexes(IndexedImage &image, std::int32_t entries, std::mt19937 &random)
{
    std::uniform_int_distribution<std::int32_t> pick(-1, entries);
    std::uniform_int_distribution<int> stretch(1, 12);
    std::int32_t current = 0;
    const std::span<std::int32_t> indexes = image.Indexes();
    for (std::size_t p = 0, left = 0; p < indexes.size(); ++p) {
        if (left == 0) {
            current = pick(random);
            left = static_cast<std::size_t>(stretch(random));
        }
        --left;
        indexes[p] = current;
    }
}

// One random step of what callers may do to the picture model between renders.
enum class Step {
    SetMarker,
    SetAny,
    SetOutside,
    Render,
    WriteIndex,
    GrowTable,
    ShrinkTable,
    KeepPicture,
    ScribblePicture,
    Resize,
    SetMany
};

} // namespace

class TestRenderRows : public QObject
{
    Q_OBJECT
private slots:
    void everyPixelThroughTheTable_data();
    void everyPixelThroughTheTable();
    void rowPaddingIsNotWritten();
    void repaintedEntriesMatchAFullRender();
    void heldPictureIsPatchedInACopy();
    void displayPictureKeepsEveryPixel();
    void displayPictureIsWrittenInPlaceOnlyWhenUnshared();
};

void TestRenderRows::everyPixelThroughTheTable_data()
{
    QTest::addColumn<int>("entries");
    // Empty, small, around the template's 20, and tables longer than a byte can index.
    for (int entries : {0, 1, 16, 17, 20, 31, 32, 33, 256, 257})
        QTest::addRow("%d entries", entries) << entries;
}

void TestRenderRows::everyPixelThroughTheTable()
{
    QFETCH(int, entries);
    for (int width : kWidths) {
        IndexedImage image = MakeImage(width, entries);
        VerifyPixels(image, image.Render());
        if (QTest::currentTestFailed())
            return;
        // A changed entry shows in the very next render.
        if (entries > 0) {
            image.SetColorAt(0, 0x00C0FFEE);
            VerifyPixels(image, image.Render());
            if (QTest::currentTestFailed())
                return;
        }
    }
}

// Each row's padding, and whatever follows the last row, stays as it was: rows of every
// width above, packed and with a step's worth of padding, among bytes that must not change.
void TestRenderRows::rowPaddingIsNotWritten()
{
    for (int entries : {20, 40}) {
        const std::vector<TColor> table = EntryColours(entries);
        std::vector<std::uint32_t> words(table.size());
        std::transform(table.begin(), table.end(), words.begin(), PixelWord);
        for (int width : kWidths) {
            for (const std::ptrdiff_t stride : {std::ptrdiff_t{3} * width, std::ptrdiff_t{3} * width + 12}) {
                std::vector<std::int32_t> indexes(static_cast<std::size_t>(width) * kHeight);
                for (std::size_t p = 0; p < indexes.size(); ++p)
                    indexes[p] = IndexAt(p, entries);
                constexpr std::size_t kTail = 64;
                std::vector<std::uint8_t> out(static_cast<std::size_t>(stride) * kHeight + kTail, kSentinel);
                PaintIndexedRows(words, indexes.data(), width, kHeight, out.data(), stride);
                VerifyRows(table, indexes, width, kHeight, out.data(), stride);
                for (int y = 0; y < kHeight; ++y)
                    for (std::ptrdiff_t at = 3 * width; at < stride; ++at)
                        QCOMPARE(out[static_cast<std::size_t>(y * stride + at)], kSentinel);
                for (std::size_t at = out.size() - kTail; at < out.size(); ++at)
                    QCOMPARE(out[at], kSentinel);
            }
        }
    }
}

// Render repaints only the pixels of changed entries when nothing else changed. Random
// tables, pictures and sequences of changes, each render checked against the table:
// the patch must never differ from a whole render, whatever changed in between. The
// changes it reports, applied to the picture before, give the new picture, and a
// display picture kept up to date from them equals one widened afresh.
void TestRenderRows::repaintedEntriesMatchAFullRender()
{
    std::mt19937 random(20261214);
    int patchedRenders = 0;
    for (int round = 0; round < 40; ++round) {
        const int entries = std::uniform_int_distribution<int>(1, 40)(random);
        IndexedImage image = MakeImage(kWidths[static_cast<std::size_t>(round) % kWidths.size()], entries);
        image.AllocateIndexes(image.Width(), std::uniform_int_distribution<int>(1, 9)(random));
        FillRandomIndexes(image, entries, random);
        // Three entries play the marker greens: most changes go to them, as in a refresh.
        std::array<std::int32_t, 3> markers{};
        for (auto &marker : markers)
            marker = std::uniform_int_distribution<std::int32_t>(0, entries - 1)(random);
        // The picture kept by a caller: as the window's widgets see it (a QImage onto its
        // pixels) or as a view hands it on (a TBitmap sharing them).
        QImage kept;
        TBitmap keptBitmap;
        QImage keptCopy;
        QImage lastRendered; // a copy of the last render's picture, as it was then
        QImage display;
        auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        for (int stepNumber = 0; stepNumber < 150; ++stepNumber) {
            const auto step = static_cast<Step>(std::uniform_int_distribution<int>(0, 14)(random) % 11);
            const auto colour = static_cast<TColor>(random());
            std::vector<TColor> table = image.Table().colors;
            const auto size = static_cast<std::int32_t>(table.size());
            switch (step) {
            case Step::SetMarker:
                image.SetColorAt(markers[below(3)], colour);
                break;
            case Step::SetAny:
                image.SetColorAt(std::uniform_int_distribution<std::int32_t>(0, std::max(0, size - 1))(random), colour);
                break;
            case Step::SetOutside:
                image.SetColorAt(below(2) ? -1 : size, colour);
                break;
            case Step::Render:
                break;
            case Step::WriteIndex:
                image.Indexes()[below(static_cast<std::size_t>(image.Width() * image.Height()))] =
                    std::uniform_int_distribution<std::int32_t>(-1, size)(random);
                break;
            case Step::GrowTable:
                table.push_back(colour);
                image.SetColors(table);
                break;
            case Step::ShrinkTable:
                if (!table.empty())
                    table.pop_back();
                image.SetColors(table);
                break;
            case Step::KeepPicture:
                if (below(2)) {
                    kept = ImageOf(image.Bitmap());
                    keptBitmap = TBitmap();
                } else {
                    kept = QImage();
                    keptBitmap = image.Bitmap();
                }
                keptCopy = ImageOf(image.Bitmap()).copy();
                break;
            case Step::ScribblePicture:
                // A caller writes to its copy of the picture: never to the one Render patches.
                kept = QImage();
                keptBitmap = image.Bitmap();
                if (!keptBitmap.Empty())
                    keptBitmap.WritableScanLine(
                        static_cast<int>(below(static_cast<std::size_t>(keptBitmap.Height()))))[0] ^= 0xFF;
                keptCopy = ImageOf(keptBitmap).copy();
                break;
            case Step::Resize:
                image.AllocateIndexes(kWidths[below(kWidths.size())], image.Height());
                FillRandomIndexes(image, size, random);
                break;
            case Step::SetMany:
                for (std::size_t i = 0; i < table.size(); ++i)
                    image.SetColorAt(static_cast<std::int32_t>(i), colour + static_cast<TColor>(i));
                break;
            }
            const QImage rendered = ImageOf(image.Render());
            VerifyPixels(image, image.Bitmap());
            // A picture kept by a caller is never written by a later render.
            QCOMPARE(keptBitmap.Empty() ? kept : ImageOf(keptBitmap), keptCopy);

            const PictureChanges &changes = image.LastRenderChanges();
            if (!changes.everyPixel) {
                ++patchedRenders;
                QVERIFY(!lastRendered.isNull());
                QCOMPARE(lastRendered.size(), rendered.size());
                QImage patched = lastRendered.copy();
                for (const PictureChanges::Run &run : changes.runs) {
                    QVERIFY(run.y >= 0 && run.y < rendered.height() && run.x >= 0 && run.length > 0
                            && run.x + run.length <= rendered.width());
                    std::memcpy(patched.scanLine(run.y) + 3 * run.x, rendered.constScanLine(run.y) + 3 * run.x,
                                3 * static_cast<std::size_t>(run.length));
                }
                QCOMPARE(patched, rendered);
                QVERIFY(UpdateDisplayRuns(rendered, changes.runs, display));
            } else {
                QVERIFY(changes.runs.empty());
                UpdateDisplayPicture(rendered, display);
            }
            QCOMPARE(display, DisplayPicture(rendered));
            lastRendered = rendered.copy();
            if (QTest::currentTestFailed()) {
                qWarning("round %d, step %d (kind %d)", round, stepNumber, static_cast<int>(step));
                return;
            }
        }
    }
    // Most renders patch: the reported changes were really used.
    QVERIFY2(patchedRenders > 1000, qPrintable(QString::number(patchedRenders)));
}

// A caller that still holds the last picture (a view the window keeps, a picture being
// saved) keeps it as it was: the next render patches a copy of it, one copy and the runs
// instead of every pixel painted again. With nothing changed, nothing is copied.
void TestRenderRows::heldPictureIsPatchedInACopy()
{
    IndexedImage image = MakeImage(37, 20);
    image.Render();
    image.SetColorAt(5, 0x00123456);
    image.Render(); // every pixel, and where entry 5 lies, for its next change
    const TBitmap held = image.Bitmap();
    const QImage heldBefore = ImageOf(held).copy();
    image.SetColorAt(5, 0x00654321);
    const TBitmap &patched = image.Render();
    QVERIFY(!image.LastRenderChanges().everyPixel);
    QVERIFY(!image.LastRenderChanges().runs.empty());
    QVERIFY(patched.Bits() != held.Bits());
    QCOMPARE(ImageOf(held), heldBefore);
    VerifyPixels(image, patched);

    const TBitmap again = image.Bitmap();
    image.Render();
    QCOMPARE(image.Bitmap().Bits(), again.Bits());
    QVERIFY(!image.LastRenderChanges().everyPixel);
    QVERIFY(image.LastRenderChanges().runs.empty());
}

// The window's pixmaps take the picture widened to 32 bits: the same pixels as Qt's own
// conversion gives, at every row length around the four-pixel steps.
void TestRenderRows::displayPictureKeepsEveryPixel()
{
    std::mt19937 random(7);
    for (int width : {1, 2, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19, 20, 33, 330}) {
        QImage picture(width, 3, QImage::Format_BGR888);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < 3 * width; ++x)
                picture.scanLine(y)[x] = static_cast<std::uint8_t>(random());
        const QImage wide = DisplayPicture(picture);
        QCOMPARE(wide.format(), QImage::Format_RGB32);
        QCOMPARE(wide, picture.convertToFormat(QImage::Format_RGB32));
        for (int y = 0; y < wide.height(); ++y)
            for (int x = 0; x < width; ++x)
                QCOMPARE(qAlpha(wide.pixel(x, y)), 255);
    }
    // Other formats pass through untouched.
    const QImage swatch(4, 4, QImage::Format_RGB32);
    QCOMPARE(DisplayPicture(swatch).constBits(), swatch.constBits());
}

namespace {

QImage RandomPicture(int width, int height, std::mt19937 &random)
{
    QImage picture(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 3 * width; ++x)
            picture.scanLine(y)[x] = static_cast<std::uint8_t>(random());
    return picture;
}

// Paints each run's colour into a 24-bit picture, as a render does.
void PaintRuns(QImage &picture, const std::vector<PictureChanges::Run> &runs)
{
    for (const PictureChanges::Run &run : runs)
        for (int x = run.x; x < run.x + run.length; ++x)
            for (int k = 0; k < 3; ++k)
                picture.scanLine(run.y)[3 * x + k] = static_cast<std::uint8_t>(run.pixel >> (8 * k));
}

} // namespace

// The window keeps one display picture and writes each new picture into it. Someone
// still holding the old one must keep it as it was, and runs that do not fit the
// picture must not be written anywhere.
void TestRenderRows::displayPictureIsWrittenInPlaceOnlyWhenUnshared()
{
    std::mt19937 random(99);
    const QImage first = RandomPicture(37, 5, random);
    const QImage second = RandomPicture(37, 5, random);
    QImage display;
    UpdateDisplayPicture(first, display);
    const uchar *buffer = display.constBits();

    UpdateDisplayPicture(second, display);
    QCOMPARE(display.constBits(), buffer); // the same memory, written over
    QCOMPARE(display, DisplayPicture(second));

    // Shared: a new buffer, and the holder's picture untouched, by either way of updating.
    const QImage holder = display;
    const QImage holderBefore = holder.copy();
    UpdateDisplayPicture(first, display);
    QVERIFY(display.constBits() != holder.constBits());
    QCOMPARE(display, DisplayPicture(first));
    QCOMPARE(holder, holderBefore);
    QImage sharedDisplay = holder;
    QVERIFY(!UpdateDisplayRuns(first, {{0, 0, 37, 0}}, sharedDisplay));
    QCOMPARE(holder, holderBefore);

    // Runs paint exactly their pixels, in their own colour: the display then shows the
    // picture the runs were painted into. A run's colour has no fourth byte to show.
    const std::vector<PictureChanges::Run> painted{{2, 9, 21, 0x00C0FFEEu}, {4, 36, 1, 0xAB102030u}, {0, 0, 3, 0}};
    QImage changed = second.copy();
    PaintRuns(changed, painted);
    QImage patched = DisplayPicture(second);
    QVERIFY(UpdateDisplayRuns(changed, painted, patched));
    QCOMPARE(patched, DisplayPicture(changed));
    QCOMPARE(patched.pixel(9, 2), 0xFFC0FFEEu);
    QCOMPARE(patched.pixel(36, 4), 0xFF102030u);
    // A picture narrower than the four pixels widened at a time.
    const QImage narrow = RandomPicture(3, 2, random);
    const std::vector<PictureChanges::Run> narrowRuns{{1, 2, 1, 0x00345678u}};
    QImage narrowChanged = narrow.copy();
    PaintRuns(narrowChanged, narrowRuns);
    QImage narrowPatched = DisplayPicture(narrow);
    QVERIFY(UpdateDisplayRuns(narrowChanged, narrowRuns, narrowPatched));
    QCOMPARE(narrowPatched, DisplayPicture(narrowChanged));

    // What cannot be patched: runs outside the picture, another size, another format.
    const std::vector<std::vector<PictureChanges::Run>> outside{{{5, 0, 1, 0}},  {{-1, 0, 1, 0}}, {{0, -1, 2, 0}},
                                                                {{0, 30, 8, 0}}, {{0, 0, 0, 0}},  {{0, 36, 2, 0}}};
    for (const auto &runs : outside) {
        QImage target = DisplayPicture(second);
        QVERIFY(!UpdateDisplayRuns(changed, runs, target));
    }
    QImage otherSize = DisplayPicture(RandomPicture(36, 5, random));
    QVERIFY(!UpdateDisplayRuns(changed, {{0, 0, 1, 0}}, otherSize));
    QImage target = DisplayPicture(second);
    QVERIFY(!UpdateDisplayRuns(changed.convertToFormat(QImage::Format_RGB32), {{0, 0, 1, 0}}, target));
}

QTEST_APPLESS_MAIN(TestRenderRows)
#include "tst_render_rows.moc"
