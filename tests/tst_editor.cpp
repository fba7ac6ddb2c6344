/*
 * Tests Editor through a started fixture whose view keeps, in order, every EditorView the editor
 * shows. Its colour dialog answers from a list the test fills, and its random source hands out set
 * draws. Each test drives commands such as LoadPreset, PickColor, CopyColor, RandomPalette,
 * UndoChange, RedoChange and PreviewColors. It then reads editor.state (current colours, template
 * indexes, history) and the last view's colours, codes, swatches, picture and redo flag. Pictures
 * and swatches are compared as QImages through ImageOf. The start colours equal the Red palette,
 * so several expected values repeat kStartColours.
 */
#include "editor/Editor.h"
#include "editor/PresetPalettes.h"
#include "editor/Preview.h"
#include "model/ConsoleColor.h"
#include "support/EditorFacts.h"
#include "support/EditorFixtures.h"
#include "widgets/BitmapImage.h"

#include <QTest>

using Colors = std::array<TColor, 3>;
// Registered so that Colors can serve as a QTest data column.
Q_DECLARE_METATYPE(Colors)

namespace {

using EditorFacts::kStartColours;

// The shared started editor, with what these tests read of it.
struct EditorUnderTest : StartedEditor<>
{
    using StartedEditor::StartedEditor;
    Colors colors() const { return editor.state.currentColors; }
    // History entries are stored per colour slot, so the palette at position i is gathered from
    // the three rows. As presets() and randomDraws() check, position 0 holds the colours that the
    // latest recorded change replaced.
    Colors historyAt(std::size_t i) const
    {
        const auto &h = editor.state.history.entries;
        return {h[0][i], h[1][i], h[2][i]};
    }
};

// Swatch pixels are either the one-pixel black outline or the colour.
void VerifySwatch(const TBitmap &bitmap, TColor colour)
{
    const QImage swatch = ImageOf(bitmap);
    QCOMPARE(swatch.size(), QSize(26, 13));
    const QRgb inside = qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 26; ++x) {
            const bool outline = x == 0 || y == 0 || x == 25 || y == 12;
            QCOMPARE(swatch.pixel(x, y), outline ? qRgb(0, 0, 0) : inside);
        }
}

// Counts pixels exactly equal to the colour's RGB, so a count of 0 proves the colour absent from
// the picture.
int CountPixels(const TBitmap &bitmap, TColor colour)
{
    const QImage picture = ImageOf(bitmap);
    const QRgb wanted = qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixel(x, y) == wanted;
    return count;
}

} // namespace

class TestEditor : public QObject
{
    Q_OBJECT
private slots:
    void startUpState();
    void previewIsWhatTheWindowShows();
    void startUpViewShowsStartColours();
    void refreshWithoutChangeIsIdentical();
    void viewKeepsItsOwnPicture();
    void swatchesCarryNoEarlierColour();
    void templateWithoutMarkerGreen();
    void presets_data();
    void presets();
    void undo_data();
    void undo();
    void tenDeepHistoryRepeatsOldestState();
    void pickColorOpensOnCurrentColourAndSnaps();
    void pickColorReadsTheDialogAsTheSwatchesShow_data();
    void pickColorReadsTheDialogAsTheSwatchesShow();
    void previewShowsWithoutTaking();
    void redoTakesBackUndos_data();
    void redoTakesBackUndos();
    void redoEndsWithTheNextChange_data();
    void redoEndsWithTheNextChange();
    void randomDraws_data();
    void randomDraws();
    void randomSeededFromClockInWholeSeconds();
};

void TestEditor::startUpState()
{
    EditorUnderTest s;
    QCOMPARE(s.colors(), kStartColours);
    // These are indexes into the picture's colour table, which templateWithoutMarkerGreen reads
    // through them.
    QCOMPARE(s.editor.state.templateIndex, (std::array<std::int32_t, 3>{8, 7, 6}));
    // The history starts full: each of its kHistoryDepth positions already holds the start
    // colours.
    for (std::size_t i = 0; i < kHistoryDepth; ++i)
        QCOMPARE(s.historyAt(i), kStartColours);
    QCOMPARE(s.random.seed, 1'700'000'000u);
    QCOMPARE(s.view.views.size(), std::size_t{1});
}

void TestEditor::startUpViewShowsStartColours()
{
    EditorUnderTest s;
    const EditorView &view = s.view.Last();
    // Each code reads blue, green, red, and each digit is twice the channel's level. 0x4924DB has
    // red 0xDB (level 6, C), green 0x24 (level 1, 2) and blue 0x49 (level 2, 4), giving 042C.
    QCOMPARE(view.codes, (std::array<QString, 3>{"042C", "000A", "0008"}));
    for (std::size_t k = 0; k < 3; ++k)
        VerifySwatch(view.swatches[k], kStartColours[k]);
    QCOMPARE(ImageOf(view.picture).size(), QSize(330, 290));
    // The marker greens are gone; the car bodies show the three colours.
    for (TColor green : Editor::MarkerGreens)
        QCOMPARE(CountPixels(view.picture, green), 0);
    for (TColor colour : kStartColours)
        QVERIFY(CountPixels(view.picture, colour) > 0);
}

void TestEditor::refreshWithoutChangeIsIdentical()
{
    EditorUnderTest s;
    // The start-up view is 0, so these two refreshes add views 1 and 2. With nothing changed
    // between them, they must render equal pictures, codes and swatches.
    s.editor.RefreshView();
    s.editor.RefreshView();
    const EditorView &a = s.view.views[1];
    const EditorView &b = s.view.views[2];
    QCOMPARE(ImageOf(a.picture), ImageOf(b.picture));
    QCOMPARE(a.codes, b.codes);
    for (std::size_t k = 0; k < 3; ++k)
        QCOMPARE(ImageOf(a.swatches[k]), ImageOf(b.swatches[k]));
}

void TestEditor::viewKeepsItsOwnPicture()
{
    // A viewer that keeps the picture it was given without copying it.
    struct SharingView : EditorViewSink
    {
        void ShowView(const EditorView &view) override { kept.push_back(view.picture); }
        std::vector<TBitmap> kept;
    } view;
    ScriptedColorDialog dialog;
    ScriptedRandom random;
    Editor editor(view, dialog, random);
    editor.InitEditor();
    // copy() detaches the snapshot, so any later write into the bitmap the sink kept would show as
    // a difference.
    const QImage first = ImageOf(view.kept.back()).copy();
    editor.LoadPreset(1);
    // The next refresh must leave the first kept picture as it was while showing a different one,
    // so the editor may not draw over a picture it has already shown.
    QCOMPARE(ImageOf(view.kept.front()), first);
    QVERIFY(ImageOf(view.kept.back()) != first);
}

void TestEditor::swatchesCarryNoEarlierColour()
{
    EditorUnderTest s;
    // After preset 5 and then preset 1, the swatches must show only preset 1's colours, with no
    // pixel of preset 5 left.
    s.editor.LoadPreset(5);
    s.editor.LoadPreset(1);
    for (std::size_t k = 0; k < 3; ++k)
        VerifySwatch(s.view.Last().swatches[k], PresetPalettes[0].colors[k]);
}

void TestEditor::templateWithoutMarkerGreen()
{
    RecordingView view;
    ScriptedColorDialog dialog;
    ScriptedRandom random;
    Editor editor(view, dialog, random);
    // The shipped template with colour 2's green painted over in colour 3's.
    editor.loadTemplate = [](TBitmap &bitmap) {
        Editor::LoadShippedTemplate(bitmap);
        QImage image = ImageOf(bitmap);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(0, 0x6A, 0))
                    image.setPixel(x, y, qRgb(0, 0x20, 0));
        bitmap = BitmapOf(image);
    };
    editor.InitEditor();
    // No pixel of colour 2's green is left in the template, so its index is -1.
    QCOMPARE(editor.state.templateIndex[1], -1);
    const std::vector<TColor> tableBefore = editor.picture.Table().colors;
    const QImage pictureBefore = ImageOf(view.Last().picture);

    editor.LoadPreset(1);
    const EditorView &after = view.Last();
    // Colour 2 still gets its code and swatch, but nothing in the picture takes the Black
    // palette's 0x242424.
    QCOMPARE(after.codes[1], QStringLiteral("0222"));
    VerifySwatch(after.swatches[1], 0x242424);
    QCOMPARE(CountPixels(after.picture, 0x242424), 0);
    // Only the two entries that exist were written.
    QCOMPARE(editor.picture.Table().colors.size(), tableBefore.size());
    // Black palette colours 1 and 3 land in the table at their template indexes.
    QCOMPARE(editor.picture.Table().colors[static_cast<std::size_t>(editor.state.templateIndex[0])], TColor{0x494949});
    QCOMPARE(editor.picture.Table().colors[static_cast<std::size_t>(editor.state.templateIndex[2])], TColor{0x000000});

    // With colour 2 changed alone, the picture does not change at all.
    editor.LoadPreset(3);
    // Preset 3 is the start colours, so this picture must equal the one shown at start-up, which
    // is checked last.
    const QImage restored = ImageOf(view.Last().picture);
    // Colour 2 is set directly and then refreshed. With no pixel of its own, only its code
    // changes: white is level 7 in each channel, so the code is 0EEE.
    editor.state.currentColors[1] = 0xFFFFFF;
    editor.RefreshView();
    QCOMPARE(ImageOf(view.Last().picture), restored);
    QCOMPARE(view.Last().codes[1], QStringLiteral("0EEE"));
    QCOMPARE(restored, pictureBefore);
}

void TestEditor::presets_data()
{
    // Rows are numbered as LoadPreset takes them, from 1. Each tag must match the caption of
    // PresetPalettes[preset - 1].
    QTest::addColumn<int>("preset");
    QTest::addColumn<Colors>("colors");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("Black palette") << 1 << Colors{0x494949, 0x242424, 0x000000} << QStringList{"0444", "0222", "0000"};
    QTest::newRow("Blue palette") << 2 << Colors{0xDB926D, 0xDB4949, 0xB62424} << QStringList{"0C86", "0C44", "0A22"};
    QTest::newRow("Red palette") << 3 << Colors{0x4924DB, 0x0000B6, 0x000092} << QStringList{"042C", "000A", "0008"};
    QTest::newRow("Green palette") << 4 << Colors{0x00B600, 0x006D00, 0x002400} << QStringList{"00A0", "0060", "0020"};
    QTest::newRow("Yellow palette") << 5 << Colors{0x00DBFF, 0x006DB6, 0x002492} << QStringList{"00CE", "006A", "0028"};
    QTest::newRow("Opp 1 palette") << 6 << Colors{0x6D0092, 0x49006D, 0x240049} << QStringList{"0608", "0406", "0204"};
    QTest::newRow("Opp 2 palette") << 7 << Colors{0x929292, 0x6D6D6D, 0x494949} << QStringList{"0888", "0666", "0444"};
    QTest::newRow("Opp 3 palette") << 8 << Colors{0x9249DB, 0x9249B6, 0x6D2492} << QStringList{"084C", "084A", "0628"};
}

void TestEditor::presets()
{
    QFETCH(int, preset);
    QFETCH(Colors, colors);
    QFETCH(QStringList, codes);
    EditorUnderTest s;
    s.editor.LoadPreset(preset);
    QCOMPARE(s.colors(), colors);
    // A preset is a recorded change, so history position 0 holds the start colours it replaced.
    QCOMPARE(s.historyAt(0), kStartColours);
    const EditorView &view = s.view.Last();
    for (std::size_t k = 0; k < 3; ++k) {
        QCOMPARE(view.codes[k], codes[static_cast<qsizetype>(k)]);
        VerifySwatch(view.swatches[k], colors[k]);
    }
    QCOMPARE(QString(PresetPalettes[static_cast<std::size_t>(preset - 1)].caption), QString(QTest::currentDataTag()));
}

// A step of an undo scenario: a command, then the colours expected afterwards.
enum class Step { Preset1, Preset3, Preset5, CopyColor2Into1, PickOk, PickSameOk, PickCancel, Undo };
using Steps = std::vector<std::pair<Step, Colors>>;
Q_DECLARE_METATYPE(Steps)

void TestEditor::undo_data()
{
    constexpr Colors black{0x494949, 0x242424, 0x000000};
    constexpr Colors yellow{0x00DBFF, 0x006DB6, 0x002492};
    QTest::addColumn<Steps>("steps");
    // The history starts full of the start colours, so an undo at once stays on them.
    QTest::newRow("undo after start-up") << Steps{{Step::Undo, kStartColours}};
    // The copy is not recorded, so the undo after it returns to the start colours rather than to
    // Black.
    QTest::newRow("copy is not recorded")
        << Steps{{Step::Preset1, black}, {Step::CopyColor2Into1, {0x242424, 0x242424, 0}}, {Step::Undo, kStartColours}};
    QTest::newRow("copy before any change")
        << Steps{{Step::CopyColor2Into1, {0x0000B6, 0x0000B6, 0x000092}}, {Step::Undo, kStartColours}};
    // A cancelled pick leaves Yellow and records nothing, so the undo goes back to Black.
    QTest::newRow("cancelled dialog records nothing")
        << Steps{{Step::Preset1, black}, {Step::Preset5, yellow}, {Step::PickCancel, yellow}, {Step::Undo, black}};
    // 0x0000BD is snapped to 0x0000B6 in colour 1, and the undo returns to Black.
    QTest::newRow("confirmed dialog records")
        << Steps{{Step::Preset1, black}, {Step::PickOk, {0x0000B6, 0x242424, 0}}, {Step::Undo, black}};
    // Confirming Black's own colour 1 records Black again. The first undo therefore stays on
    // Black, and the second reaches the start colours.
    QTest::newRow("confirming the same colour still records")
        << Steps{{Step::Preset1, black}, {Step::PickSameOk, black}, {Step::Undo, black}, {Step::Undo, kStartColours}};
    // Preset 3 equals the start colours but is still recorded, so the first undo gives Yellow.
    QTest::newRow("red palette after start-up is recorded") << Steps{{Step::Preset5, yellow},
                                                                     {Step::Preset3, kStartColours},
                                                                     {Step::Undo, yellow},
                                                                     {Step::Undo, kStartColours}};
}

void TestEditor::undo()
{
    // The Preset steps load presets 1, 3 and 5. The pick steps queue an answer of 0x0000BD, an
    // answer of colour 1's current value, or a cancel.
    QFETCH(Steps, steps);
    EditorUnderTest s;
    for (const auto &[step, expected] : steps) {
        switch (step) {
        case Step::Preset1:
            s.editor.LoadPreset(1);
            break;
        case Step::Preset3:
            s.editor.LoadPreset(3);
            break;
        case Step::Preset5:
            s.editor.LoadPreset(5);
            break;
        case Step::CopyColor2Into1:
            s.editor.CopyColor(2, 1);
            break;
        case Step::PickOk:
            s.dialog.answers.push_back(TColor{0x0000BD});
            s.editor.PickColor(1);
            break;
        case Step::PickSameOk:
            s.dialog.answers.push_back(s.colors()[0]);
            s.editor.PickColor(1);
            break;
        case Step::PickCancel:
            s.dialog.answers.push_back(std::nullopt);
            s.editor.PickColor(2);
            break;
        case Step::Undo:
            s.editor.UndoChange();
            break;
        }
        // Each step is checked in the editor's state and in the view it last produced.
        QCOMPARE(s.colors(), expected);
        QCOMPARE(s.view.Last().colors, expected);
    }
}

void TestEditor::tenDeepHistoryRepeatsOldestState()
{
    // S0 is the start-up state; eleven recorded changes give S1 to S11.
    EditorUnderTest s;
    std::vector<Colors> states{s.colors()};
    for (int i = 1; i <= 11; ++i) {
        // Draws scaled by i give each of the eleven palettes its own colours, so every state can
        // be told apart.
        s.random.draws = {i, 1000 * i, 70000 * i};
        s.editor.RandomPalette();
        states.push_back(s.colors());
    }
    // Ten undos walk back from S10 to S1. S0 dropped out of the ten kept states when S11 was
    // recorded.
    for (int i = 10; i >= 1; --i) {
        s.editor.UndoChange();
        QCOMPARE(s.colors(), states[static_cast<std::size_t>(i)]);
    }
    // S0 is gone: the oldest kept state repeats.
    s.editor.UndoChange();
    QCOMPARE(s.colors(), states[1]);
    s.editor.UndoChange();
    QCOMPARE(s.colors(), states[1]);
}

void TestEditor::pickColorOpensOnCurrentColourAndSnaps()
{
    EditorUnderTest s;
    const std::size_t viewsBefore = s.view.views.size();
    // Colour 3 is 0x000092 at start, and the dialog opens on it. A cancel produces no refresh.
    s.dialog.answers = {std::nullopt};
    s.editor.PickColor(3);
    QCOMPARE(s.dialog.shownWith.back(), TColor{0x000092});
    QCOMPARE(s.view.views.size(), viewsBefore); // a cancel refreshes nothing

    // Colour 2 is already 0x0000B6, and 0x0000BD snaps onto it. So confirming leaves colour 2 as
    // it was, yet still adds a view.
    s.dialog.answers = {TColor{0x0000BD}};
    s.editor.PickColor(2);
    QCOMPARE(s.dialog.shownWith.back(), TColor{0x0000B6});
    s.dialog.answers = {TColor{0x0000BD}};
    s.editor.PickColor(1);
    // 0x0000BD (189) lies nearest level 5, which is 0xB6 (182), so colour 1 becomes 0x0000B6 with
    // code 000A.
    QCOMPARE(s.colors()[0], TColor{0x0000B6});
    QCOMPARE(s.view.Last().codes[0], QStringLiteral("000A"));
    QCOMPARE(s.view.views.size(), viewsBefore + 2);
}

void TestEditor::pickColorReadsTheDialogAsTheSwatchesShow_data()
{
    QTest::addColumn<bool>("measured"); // "Show colours as on the console"
    QTest::addColumn<TColor>("answer"); // the colour OK gives back
    QTest::addColumn<TColor>("taken");
    // Linear: the colour snapped, as ever.
    QTest::newRow("linear, snapped") << false << TColor{0x0000BD} << TColor{0x0000B6};
    // 156 (0x9C) lies nearer 146 (0x92) than 182, so it takes level 4.
    QTest::newRow("linear, a measured value") << false << TColor{0x00009C} << TColor{0x000092};
    // Measured: each channel to the level whose measured value is nearest.
    QTest::newRow("measured, exact levels") << true << RgbToColor(206, 87, 0) << ColorOfLevels({6, 2, 0});
    // The rows give measured levels: 206 is level 6, 87 is level 2 and 144 is level 4. A value
    // exactly between two levels, such as 130 or 158, goes to the upper one.
    QTest::newRow("measured 144 is level 4 (linear 146)")
        << true << RgbToColor(144, 144, 144) << ColorOfLevels({4, 4, 4});
    QTest::newRow("measured 158, halfway, is level 5 (linear 4)")
        << true << RgbToColor(158, 0, 0) << ColorOfLevels({5, 0, 0});
    QTest::newRow("measured 157 is level 4") << true << RgbToColor(157, 0, 0) << ColorOfLevels({4, 0, 0});
    QTest::newRow("measured halfway 130 goes up") << true << RgbToColor(0, 130, 0) << ColorOfLevels({0, 4, 0});
    QTest::newRow("measured 129 stays down") << true << RgbToColor(0, 129, 0) << ColorOfLevels({0, 3, 0});
    QTest::newRow("measured 26 goes up, 25 stays") << true << RgbToColor(26, 25, 255) << ColorOfLevels({1, 0, 7});
}

void TestEditor::pickColorReadsTheDialogAsTheSwatchesShow()
{
    QFETCH(bool, measured);
    QFETCH(TColor, answer);
    QFETCH(TColor, taken);
    EditorUnderTest s;
    const ConsoleLevels levels = measured ? ConsoleLevels::Measured : ConsoleLevels::Linear;
    s.editor.SetDisplayLevels(levels);
    s.dialog.answers = {answer};
    s.editor.PickColor(3);
    // It opened on colour 3 as its swatch shows it: 0008 at 146 linear, 144 measured.
    QCOMPARE(s.dialog.shownWith.back(), measured ? TColor{0x000090} : TColor{0x000092});
    QCOMPARE(s.colors(), (Colors{kStartColours[0], kStartColours[1], taken}));
    // Opening again on the colour taken and confirming it as shown changes nothing.
    s.dialog.answers = {std::nullopt};
    // Cancelling and then confirming exactly what the dialog showed must read back the same level,
    // so repeated opening does not drift the colour.
    s.editor.PickColor(3);
    s.dialog.answers = {s.dialog.shownWith.back()};
    s.editor.PickColor(3);
    QCOMPARE(s.colors()[2], taken);
    // The dialog opens on the taken colour passed through DisplayColor at the current levels.
    QCOMPARE(s.dialog.shownWith.back(), DisplayColor(taken, levels));
}

void TestEditor::previewShowsWithoutTaking()
{
    EditorUnderTest s;
    s.editor.LoadPreset(5); // a recorded change, so that the history is not all one state
    const EditorState before = s.editor.state;
    const EditorView shownBefore = s.view.Last();
    const Colors candidate{0x4A23DC, 0xDB926D, 0x123456}; // the first and last not console colours

    s.editor.PreviewColors(candidate);
    const EditorView preview = s.view.Last();
    // Shown as that palette taken would show it, snapped ...
    EditorUnderTest taken;
    // A second editor that really takes the candidate supplies the expected snapped colours,
    // codes, picture and swatches.
    taken.editor.LoadColors(candidate);
    QCOMPARE(preview.colors, taken.colors());
    QCOMPARE(preview.codes, taken.view.Last().codes);
    QCOMPARE(ImageOf(preview.picture), ImageOf(taken.view.Last().picture));
    for (std::size_t k = 0; k < 3; ++k)
        QCOMPARE(ImageOf(preview.swatches[k]), ImageOf(taken.view.Last().swatches[k]));
    // ... and only shown: the colours and every position of the history are as they were.
    QCOMPARE(s.editor.state.currentColors, before.currentColors);
    QCOMPARE(s.editor.state.history.entries, before.history.entries);

    // The next refresh shows exactly what was there before.
    s.editor.PreviewColors({0, 0, 0});
    // After a preview of black, a plain refresh must bring back exactly the view shown before
    // either preview.
    s.editor.RefreshView();
    const EditorView back = s.view.Last();
    QCOMPARE(back.codes, shownBefore.codes);
    QCOMPARE(ImageOf(back.picture), ImageOf(shownBefore.picture));
    for (std::size_t k = 0; k < 3; ++k)
        QCOMPARE(ImageOf(back.swatches[k]), ImageOf(shownBefore.swatches[k]));
    // Undo steps back from the colours, not from what was previewed.
    s.editor.PreviewColors(candidate);
    // The undo starts from Yellow, the real colours, and so reaches the start colours.
    s.editor.UndoChange();
    QCOMPARE(s.colors(), kStartColours);
}

void TestEditor::redoTakesBackUndos_data()
{
    // The test makes this many random-palette changes, then this many undos. Each redo must
    // restore the state saved before the matching undo.
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("undos");
    QTest::newRow("one change, one undo") << 1 << 1;
    QTest::newRow("three changes, two undos") << 3 << 2;
    // Past the ten kept states: undos that repeat the oldest one are taken back too.
    QTest::newRow("eleven changes, thirteen undos") << 11 << 13;
    // Undos straight after start-up change nothing shown, yet each is still taken back by a redo.
    QTest::newRow("undos straight after start-up") << 0 << 3;
}

void TestEditor::redoTakesBackUndos()
{
    QFETCH(int, changes);
    QFETCH(int, undos);
    EditorUnderTest s;
    for (int i = 1; i <= changes; ++i) {
        s.random.draws = {i, 1000 * i, 70000 * i};
        s.editor.RandomPalette();
    }
    QVERIFY(!s.editor.CanRedo());
    QVERIFY(!s.view.Last().canRedo);
    // What each undo starts from: the colours and the whole history.
    std::vector<EditorState> before;
    // The state after the first undo; the final undo after a full redo must land on exactly this.
    EditorState firstUndo;
    for (int i = 0; i < undos; ++i) {
        before.push_back(s.editor.state);
        s.editor.UndoChange();
        if (i == 0)
            firstUndo = s.editor.state;
        QVERIFY(s.view.Last().canRedo);
    }
    // Redo runs in reverse, so the last undo is taken back first, restoring before[undos - 1].
    for (int i = undos - 1; i >= 0; --i) {
        QVERIFY(s.editor.CanRedo());
        s.editor.RedoChange();
        const EditorState &expected = before[static_cast<std::size_t>(i)];
        QCOMPARE(s.colors(), expected.currentColors);
        QCOMPARE(s.view.Last().colors, expected.currentColors);
        QCOMPARE(s.editor.state.history.entries, expected.history.entries);
    }
    QVERIFY(!s.editor.CanRedo());
    QVERIFY(!s.view.Last().canRedo);
    // Nothing left to take back: Redo changes and shows nothing.
    const EditorState end = s.editor.state;
    const std::size_t views = s.view.views.size();
    s.editor.RedoChange();
    QCOMPARE(s.editor.state.currentColors, end.currentColors);
    QCOMPARE(s.editor.state.history.entries, end.history.entries);
    QCOMPARE(s.view.views.size(), views);
    // Undo works on as if nothing had been undone and redone.
    s.editor.UndoChange();
    QCOMPARE(s.colors(), firstUndo.currentColors);
    QCOMPARE(s.editor.state.history.entries, firstUndo.history.entries);
}

void TestEditor::redoEndsWithTheNextChange_data()
{
    // A recorded change, the copy, a confirmed pick or loading colours must end redo. A cancel, a
    // preview or a levels switch must keep it.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("redoKept");
    QTest::newRow("preset") << "preset" << false;
    QTest::newRow("random palette") << "random" << false;
    QTest::newRow("copy between colours") << "copy" << false;
    QTest::newRow("colour dialog confirmed") << "pick" << false;
    QTest::newRow("colours loaded") << "load" << false;
    QTest::newRow("colour dialog cancelled") << "cancel" << true;
    QTest::newRow("a preview") << "preview" << true;
    QTest::newRow("levels switched") << "levels" << true;
}

void TestEditor::redoEndsWithTheNextChange()
{
    QFETCH(QString, change);
    QFETCH(bool, redoKept);
    EditorUnderTest s;
    // The steps go to Black, then Yellow, then undo back to Black, leaving Yellow waiting to be
    // redone.
    s.editor.LoadPreset(1);
    s.editor.LoadPreset(5);
    s.editor.UndoChange();
    QVERIFY(s.editor.CanRedo());
    if (change == QLatin1String("preset"))
        s.editor.LoadPreset(2);
    else if (change == QLatin1String("random"))
        s.editor.RandomPalette();
    else if (change == QLatin1String("copy"))
        s.editor.CopyColor(2, 1);
    else if (change == QLatin1String("pick") || change == QLatin1String("cancel")) {
        s.dialog.answers = {change == QLatin1String("pick") ? std::optional<TColor>(0x0000BD) : std::nullopt};
        s.editor.PickColor(2);
    } else if (change == QLatin1String("load"))
        s.editor.LoadColors({0, 0, 0});
    else if (change == QLatin1String("preview"))
        s.editor.PreviewColors({0, 0, 0});
    else
        s.editor.SetDisplayLevels(ConsoleLevels::Measured);
    // The view's redo flag must agree with CanRedo.
    QCOMPARE(s.editor.CanRedo(), redoKept);
    QCOMPARE(s.view.Last().canRedo, redoKept);
    const Colors changed = s.colors();
    s.editor.RedoChange();
    const Colors yellow{0x00DBFF, 0x006DB6, 0x002492}; // the colours the undo stepped back from
    // When redo was cleared, RedoChange does nothing and the changed colours remain.
    QCOMPARE(s.colors(), redoKept ? yellow : changed);
}

void TestEditor::randomDraws_data()
{
    // Each draw's low 24 bits are taken as a colour, with red in bits 0-7 and blue in bits 16-23,
    // then snapped. For example, 0x7F800000 keeps 0x800000, a blue of 128, which lies nearer 146
    // (0x92) than 109.
    QTest::addColumn<std::int32_t>("draw");
    QTest::addColumn<TColor>("colour");
    QTest::newRow("0 is black") << 0 << TColor{0x000000};
    QTest::newRow("largest is white") << 2147483647 << TColor{0xFFFFFF};
    QTest::newRow("low 24 bits only") << 0x0000BD + 16777216 << TColor{0x0000B6};
    QTest::newRow("bits 0-7 are red") << 0x000080 << TColor{0x000092};
    QTest::newRow("bits 16-23 are blue") << 0x7F800000 << TColor{0x920000};
}

void TestEditor::randomDraws()
{
    QFETCH(std::int32_t, draw);
    QFETCH(TColor, colour);
    EditorUnderTest s;
    s.random.draws = {draw, draw, draw};
    s.editor.RandomPalette();
    // One draw is taken per colour, three per palette.
    QCOMPARE(s.random.drawn, 3);
    QCOMPARE(s.colors(), (Colors{colour, colour, colour}));
    // A random palette is a recorded change.
    QCOMPARE(s.historyAt(0), kStartColours);
    QCOMPARE(s.view.Last().codes[0], ColorCode(colour));
}

void TestEditor::randomSeededFromClockInWholeSeconds()
{
    // Two starts in the same second draw the same palettes; another second draws others.
    auto palettes = [](std::time_t now) {
        RecordingView view;
        ScriptedColorDialog dialog;
        StandardRandom random;
        // The clock is passed to the editor, so each run with the same time gets StandardRandom
        // drawing the same five palettes.
        Editor editor(view, dialog, random, [now] { return now; });
        editor.InitEditor();
        std::vector<Colors> drawn;
        for (int i = 0; i < 5; ++i) {
            editor.RandomPalette();
            drawn.push_back(editor.state.currentColors);
        }
        return drawn;
    };
    QCOMPARE(palettes(1'765'000'000), palettes(1'765'000'000));
    QVERIFY(palettes(1'765'000'000) != palettes(1'765'000'001));
}

// The preview rendered without a window is the picture the window shows once the user
// has picked the same colours through the colour dialogs, at either levels.
void TestEditor::previewIsWhatTheWindowShows()
{
    // None of the three is a console colour, so both routes must snap them the same way.
    const Colors unsnapped{0x4A23DC, 0x00FF01, 0x123456};
    for (ConsoleLevels levels : {ConsoleLevels::Linear, ConsoleLevels::Measured}) {
        EditorUnderTest started;
        started.editor.SetDisplayLevels(levels);
        // The dialog shows colours as the swatches do: at the measured levels, the
        // user picks the colour as the screen shows it.
        for (int k = 1; k <= 3; ++k) {
            const TColor picked = unsnapped[static_cast<std::size_t>(k - 1)];
            started.dialog.answers.push_back(levels == ConsoleLevels::Linear ? picked : DisplayColor(picked, levels));
            started.editor.PickColor(k);
        }
        // RenderPreview needs no editor or window, yet its colours and picture must equal those
        // the editor ended on.
        const Preview preview = RenderPreview(unsnapped, levels);
        QCOMPARE(preview.colours, started.colors());
        QCOMPARE(ImageOf(preview.picture), ImageOf(started.view.Last().picture));
    }
}

// Runs with a QCoreApplication, as these tests show no widgets.
QTEST_GUILESS_MAIN(TestEditor)
#include "tst_editor.moc"
