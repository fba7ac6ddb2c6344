#include "model/ConsoleColor.h"
#include "model/ConsoleGrid.h"
#include "platform/Resources.h"
#include "platform/TBitmap.h"
#include "support/EditorFacts.h"
#include "support/EditorFixtures.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"
#include "support/PreviewChecks.h"
#include "support/QuietOffscreen.h"
#include "support/ScreenChecks.h"
#include "ui/ConsoleColorsDialog.h"
#include "ui/Unit1.h"
#include "widgets/BitmapImage.h"
#include "widgets/TApplication.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using Colors = std::array<TColor, 3>;
using KeyList = QList<int>;
Q_DECLARE_METATYPE(KeyList)

namespace {

using EditorFacts::kStartColours;
// What the console's video output measures per level, written out here.
constexpr std::array<int, 8> kMeasured{0, 52, 87, 116, 144, 172, 206, 255};

QRgb Rgb(TColor c)
{
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

// A console colour as the console's output shows it.
QRgb Measured(TColor c)
{
    auto at = [](std::uint8_t channel) { return kMeasured[static_cast<std::size_t>(ChannelLevel(channel))]; };
    return qRgb(at(RedOf(c)), at(GreenOf(c)), at(BlueOf(c)));
}

// For each pixel of the shipped template: the colour number - 1 of the car body
// it belongs to, or -1.
std::vector<int> CarPixels()
{
    TBitmap bitmap;
    bitmap = LoadResourceBitmap(QStringLiteral("Bitmap_1"));
    return EditorFacts::MarkerMap(bitmap);
}

// Checks picture against what it should show: the car bodies in carColour(k), every
// other pixel as in other. Returns the first wrong pixel, or an empty text.
QString Mismatch(const QImage &picture, const QImage &other, const std::function<QRgb(int)> &carColour)
{
    static const std::vector<int> cars = CarPixels();
    std::size_t i = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x, ++i) {
            const QRgb want = cars[i] < 0 ? other.pixel(x, y) : carColour(cars[i]);
            if (picture.pixel(x, y) != want)
                return QStringLiteral("pixel %1,%2 is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(picture.pixel(x, y), 0, 16)
                    .arg(want, 0, 16);
        }
    return {};
}

} // namespace

class TestConsoleColoursWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallQuietOffscreenMessages(); }
    void init();
    void cleanup();

    void toolsMenuItems();
    void dialogOpensOnColourOne();
    void arrowsAndEnter_data();
    void arrowsAndEnter();
    void levelControls();
    void typedColours_data();
    void typedColours();
    void badTextIsExplainedAndRefused_data();
    void badTextIsExplainedAndRefused();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void clickSelectsDoubleClickAccepts();
    void anotherColourChosenInTheDialog();
    void targetChangedAfterAPickKeepsThePick_data();
    void targetChangedAfterAPickKeepsThePick();
    void opensOnTheColourLastChanged();
    void tabStartsAtTheGridWithAVisibleFocus();
    void tabEntersTheTargetChecked();

    void candidateShowsOnTheCarsAndCancelPutsBack_data();
    void candidateShowsOnTheCarsAndCancelPutsBack();
    void okTakesOneChangeWhateverWasShown();
    void carsStayInView_data();
    void carsStayInView();
    void fitsTheScreen();

    void toggleRedrawsCarsAndSwatchesBothWays();
    void dialogDrawsWithTheShownLevels_data();
    void dialogDrawsWithTheShownLevels();
    void saveImageUsesTheShownLevels();

private:
    TForm1 &form() { return m_window->Form(); }
    Colors colors() { return form().editor().state.currentColors; }
    QStringList codes() { return {form().Label4->text(), form().Label5->text(), form().Label6->text()}; }
    QImage shownPicture() { return form().Image1->Picture(); }
    // Opens "Console colours...", hands the dialog to action, and closes it with
    // Cancel if action left it open. False when the dialog did not come.
    bool RunDialog(const std::function<void(ConsoleColorsDialog &)> &action);
    void ToggleLevels() { form().Showcolorsasontheconsole1->trigger(); }
    // The swatches, codes and picture of the main window as they are.
    struct Shown
    {
        QImage picture;
        std::array<QImage, 3> swatches;
        QStringList codes;
        friend bool operator==(const Shown &, const Shown &) = default;
    };
    Shown shown()
    {
        return {shownPicture(),
                {form().Image2->Picture(), form().Image3->Picture(), form().Image4->Picture()},
                codes()};
    }

    ScriptedRandom m_random;
    std::unique_ptr<MainWindowFixture> m_window;
};

void TestConsoleColoursWindow::init()
{
    m_window = std::make_unique<MainWindowFixture>(&m_random);
    QVERIFY(m_window->IsActive());
}

void TestConsoleColoursWindow::cleanup()
{
    m_window.reset();
}

bool TestConsoleColoursWindow::RunDialog(const std::function<void(ConsoleColorsDialog &)> &action)
{
    return ModalDriver::InDialog(action, [this] { form().Consolecolors1->trigger(); });
}

void TestConsoleColoursWindow::toolsMenuItems()
{
    QMenu *tools = form().findChild<QMenu *>(QStringLiteral("Tools1"));
    QVERIFY(tools);
    QStringList items;
    for (QAction *action : tools->actions())
        if (!action->isSeparator())
            items << action->objectName() + u'=' + action->text();
    QVERIFY(items.contains(QStringLiteral("Consolecolors1=Console colours...")));
    QVERIFY(items.contains(QStringLiteral("Showcolorsasontheconsole1=Show colours as on the console")));
    QVERIFY(items.indexOf(QStringLiteral("Consolecolors1=Console colours..."))
            < items.indexOf(QStringLiteral("Showcolorsasontheconsole1=Show colours as on the console")));
    // Off at every start.
    QVERIFY(form().Showcolorsasontheconsole1->isCheckable());
    QVERIFY(!form().Showcolorsasontheconsole1->isChecked());
    QCOMPARE(form().editor().DisplayLevels(), ConsoleLevels::Linear);
}

void TestConsoleColoursWindow::dialogOpensOnColourOne()
{
    QVERIFY(RunDialog([](ConsoleColorsDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Console colours"));
        QVERIFY(dialog.Target1->isChecked());
        QCOMPARE(dialog.CurrentCode->text(), QStringLiteral("042C"));
        QCOMPARE(dialog.NewCode->text(), QStringLiteral("042C"));
        QCOMPARE(dialog.CodeEdit->text(), QStringLiteral("042C"));
        QCOMPARE(dialog.Grid->Selected(), ConsoleGrid::CellOf({6, 1, 2}));
        QCOMPARE((QList<int>{dialog.RedLevel->value(), dialog.GreenLevel->value(), dialog.BlueLevel->value()}),
                 (QList<int>{6, 1, 2}));
        QTRY_VERIFY(dialog.Grid->hasFocus());
    }));
}

void TestConsoleColoursWindow::arrowsAndEnter_data()
{
    QTest::addColumn<KeyList>("keys");
    QTest::addColumn<QString>("code"); // colour 1 after Enter; it starts as 042C (red 6, green 1, blue 2)
    QTest::newRow("right") << KeyList{Qt::Key_Right} << "042E";
    QTest::newRow("down and back up") << KeyList{Qt::Key_Down, Qt::Key_Up} << "042C";
    QTest::newRow("right into the blue 3 block") << KeyList{Qt::Key_Right, Qt::Key_Right} << "0620";
    QTest::newRow("up stops at the top") << KeyList{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up} << "040C";
    QTest::newRow("left twice, down") << KeyList{Qt::Key_Left, Qt::Key_Left, Qt::Key_Down} << "0448";
    // Page Up and Page Down: the same cell in the block drawn above or below (blue 4 apart).
    QTest::newRow("page down to the block below") << KeyList{Qt::Key_PageDown} << "0C2C";
    QTest::newRow("page down stops at the bottom") << KeyList{Qt::Key_PageDown, Qt::Key_PageDown} << "0C2C";
    QTest::newRow("page up stops at the top") << KeyList{Qt::Key_PageUp} << "042C";
    QTest::newRow("page down and back up") << KeyList{Qt::Key_Right, Qt::Key_PageDown, Qt::Key_PageUp} << "042E";
    QTest::newRow("nothing moved") << KeyList{} << "042C";
}

void TestConsoleColoursWindow::arrowsAndEnter()
{
    QFETCH(KeyList, keys);
    QFETCH(QString, code);
    QVERIFY(RunDialog([&](ConsoleColorsDialog &dialog) {
        for (int key : keys)
            QTest::keyClick(dialog.Grid, Qt::Key(key));
        QCOMPARE(dialog.NewCode->text(), code);
        QCOMPARE(dialog.CodeEdit->text(), code);
        QCOMPARE(dialog.CurrentCode->text(), QStringLiteral("042C"));
        QTest::keyClick(dialog.Grid, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
    }));
    QCOMPARE(codes(), (QStringList{code, "000A", "0008"}));
    // One recorded change, even when the colour stayed the same; Undo takes it back.
    QCOMPARE(form().editor().state.history.entries[0][0], kStartColours[0]);
    QCOMPARE(form().editor().state.history.entries[0][1], kStartColours[0]);
    QTest::mouseClick(form().Button2, Qt::LeftButton); // "Blue palette": 0C86 0C44 0A22
    QTest::mouseClick(form().Button10, Qt::LeftButton);
    QCOMPARE(codes(), (QStringList{code, "000A", "0008"}));
    QTest::mouseClick(form().Button10, Qt::LeftButton);
    QCOMPARE(colors(), kStartColours);
}

void TestConsoleColoursWindow::levelControls()
{
    QVERIFY(RunDialog([](ConsoleColorsDialog &dialog) {
        // Stepped with the keyboard, as a user would: blue up to its top level and beyond.
        dialog.BlueLevel->setFocus();
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(dialog.BlueLevel, Qt::Key_Up);
        QCOMPARE(dialog.BlueLevel->value(), 7);
        dialog.RedLevel->setFocus();
        QTest::keyClick(dialog.RedLevel, Qt::Key_Down);
        QCOMPARE(dialog.NewCode->text(), QStringLiteral("0E2A"));
        QCOMPARE(dialog.CodeEdit->text(), QStringLiteral("0E2A"));
        QCOMPARE(dialog.Grid->Selected(), ConsoleGrid::CellOf({5, 1, 7}));
        QTest::mouseClick(dialog.ButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }));
    QCOMPARE(colors()[0], TColor{0xFF24B6});
}

void TestConsoleColoursWindow::typedColours_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");
    QTest::newRow("code") << "0C86"
                          << "0C86";
    QTest::newRow("code in lower case") << "0c86"
                                        << "0C86";
    QTest::newRow("web colour, snapped") << "#DC2548"
                                         << "042C";
    QTest::newRow("web colour, snapped 2") << "#0A0BFE"
                                           << "0E00";
    QTest::newRow("spaces around") << "  0EEE "
                                   << "0EEE";
}

void TestConsoleColoursWindow::typedColours()
{
    QFETCH(QString, typed);
    QFETCH(QString, code);
    QVERIFY(RunDialog([&](ConsoleColorsDialog &dialog) {
        dialog.CodeEdit->setFocus();
        dialog.CodeEdit->selectAll();
        QTest::keyClicks(dialog.CodeEdit, typed);
        QCOMPARE(dialog.NewCode->text(), code);
        QCOMPARE(dialog.ProblemLabel->text(), QString());
        // The field keeps what was typed; grid and levels follow it.
        QCOMPARE(dialog.CodeEdit->text(), typed);
        QCOMPARE(ColorCode(ColorOfLevels(ConsoleGrid::LevelsAt(dialog.Grid->Selected()))), code);
        QTest::keyClick(dialog.CodeEdit, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
    }));
    QCOMPARE(codes().first(), code);
}

void TestConsoleColoursWindow::badTextIsExplainedAndRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("odd digit") << "042D"
                               << "\"042D\" is not a console colour: digit D is odd\n"
                                  "(the console's digits are 0 2 4 6 8 A C E).";
    QTest::newRow("first digit not 0") << "142C"
                                       << "\"142C\" is not a console colour: a colour code starts with 0.";
    QTest::newRow("short web colour") << "#DB244"
                                      << "\"#DB244\" is malformed: a web colour is # and six hexadecimal digits.";
    QTest::newRow("a word") << "red"
                            << "\"red\" is malformed: use a colour code (042C) or #RRGGBB.";
    QTest::newRow("emptied") << ""
                             << "Type a colour code such as 042C, or #RRGGBB.";
}

void TestConsoleColoursWindow::badTextIsExplainedAndRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QVERIFY(RunDialog([&](ConsoleColorsDialog &dialog) {
        QTest::keyClick(dialog.Grid, Qt::Key_Right); // 042E chosen before the typing
        dialog.CodeEdit->setFocus();
        dialog.CodeEdit->selectAll();
        QTest::keyClick(dialog.CodeEdit, Qt::Key_Backspace);
        QTest::keyClicks(dialog.CodeEdit, typed);
        QCOMPARE(dialog.ProblemLabel->text(), message);
        QVERIFY(!dialog.ButtonBox->button(QDialogButtonBox::Ok)->isEnabled());
        // Enter takes nothing while the text is no colour.
        QTest::keyClick(dialog.CodeEdit, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.NewCode->text(), QStringLiteral("042E"));
        // Choosing in the grid replaces the text and the complaint.
        QTest::keyClick(dialog.Grid, Qt::Key_Down);
        QCOMPARE(dialog.CodeEdit->text(), QStringLiteral("044E"));
        QCOMPARE(dialog.ProblemLabel->text(), QString());
        QVERIFY(dialog.ButtonBox->button(QDialogButtonBox::Ok)->isEnabled());
        QTest::keyClick(dialog.Grid, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }));
    QCOMPARE(colors(), kStartColours);
}

void TestConsoleColoursWindow::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("escape"); // else the Cancel button
    QTest::newRow("Escape") << true;
    QTest::newRow("Cancel button") << false;
}

void TestConsoleColoursWindow::cancelChangesNothing()
{
    QFETCH(bool, escape);
    QTest::mouseClick(form().Button2, Qt::LeftButton); // a recorded change before the dialog
    const EditorState before = form().editor().state;
    const QImage picture = shownPicture();
    QVERIFY(RunDialog([&](ConsoleColorsDialog &dialog) {
        QTest::keyClick(dialog.Grid, Qt::Key_Down);
        QTest::keyClick(dialog.Grid, Qt::Key_PageUp);
        if (escape)
            QTest::keyClick(dialog.Grid, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.ButtonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }));
    QCOMPARE(colors(), before.currentColors);
    QCOMPARE(form().editor().state.history.entries, before.history.entries);
    QCOMPARE(shownPicture(), picture);
    // The next undo restores what the last change before the dialog recorded.
    QTest::mouseClick(form().Button10, Qt::LeftButton);
    QCOMPARE(colors(), kStartColours);
}

void TestConsoleColoursWindow::clickSelectsDoubleClickAccepts()
{
    QVERIFY(RunDialog([](ConsoleColorsDialog &dialog) {
        const QRect white = dialog.Grid->CellRect(ConsoleGrid::CellOf({7, 7, 7}));
        QTest::mouseClick(dialog.Grid, Qt::LeftButton, {}, white.center());
        QCOMPARE(dialog.NewCode->text(), QStringLiteral("0EEE"));
        QVERIFY(dialog.isVisible());
        // A click between two blocks selects nothing.
        const QRect gap = dialog.Grid->CellRect(ConsoleGrid::CellOf({7, 3, 0}));
        QTest::mouseClick(dialog.Grid, Qt::LeftButton, {}, QPoint(gap.right() + 4, gap.center().y()));
        QCOMPARE(dialog.NewCode->text(), QStringLiteral("0EEE"));
        const QRect target = dialog.Grid->CellRect(ConsoleGrid::CellOf({3, 4, 6}));
        QTest::mouseDClick(dialog.Grid, Qt::LeftButton, {}, target.center());
        QVERIFY(!dialog.isVisible());
    }));
    QCOMPARE(codes(), (QStringList{"0C86", "000A", "0008"}));
    QCOMPARE(colors()[0], TColor{0xDB926D});
}

void TestConsoleColoursWindow::anotherColourChosenInTheDialog()
{
    QVERIFY(RunDialog([](ConsoleColorsDialog &dialog) {
        // Before any pick, colour 3 starts from its own colour.
        QTest::mouseClick(dialog.Target3, Qt::LeftButton);
        QCOMPARE(dialog.Target(), 3);
        QCOMPARE(dialog.CurrentCode->text(), QStringLiteral("0008"));
        QCOMPARE(dialog.NewCode->text(), QStringLiteral("0008"));
        QCOMPARE(dialog.Grid->Selected(), ConsoleGrid::CellOf({4, 0, 0}));
        dialog.Grid->setFocus();
        QTest::keyClick(dialog.Grid, Qt::Key_Down);
        QTest::keyClick(dialog.Grid, Qt::Key_Return);
    }));
    QCOMPARE(codes(), (QStringList{"042C", "000A", "0028"}));
    QTest::mouseClick(form().Button10, Qt::LeftButton);
    QCOMPARE(colors(), kStartColours);
}

void TestConsoleColoursWindow::targetChangedAfterAPickKeepsThePick_data()
{
    QTest::addColumn<QString>("how"); // how the colour is picked before the target changes
    QTest::newRow("grid") << "grid";
    QTest::newRow("levels") << "levels";
    QTest::newRow("typed code") << "text";
}

void TestConsoleColoursWindow::targetChangedAfterAPickKeepsThePick()
{
    QFETCH(QString, how);
    QVERIFY(RunDialog([&](ConsoleColorsDialog &dialog) {
        if (how == QLatin1String("grid")) {
            QTest::keyClick(dialog.Grid, Qt::Key_Right); // 042E
        } else if (how == QLatin1String("levels")) {
            dialog.RedLevel->setFocus();
            QTest::keyClick(dialog.RedLevel, Qt::Key_Up); // 042E
        } else {
            dialog.CodeEdit->setFocus();
            dialog.CodeEdit->selectAll();
            QTest::keyClicks(dialog.CodeEdit, QStringLiteral("042E"));
        }
        QCOMPARE(dialog.NewCode->text(), QStringLiteral("042E"));
        // The pick stays; only what it replaces changes, and the mark moves with it.
        QTest::mouseClick(dialog.Target2, Qt::LeftButton);
        QCOMPARE(dialog.Target(), 2);
        QCOMPARE(dialog.CurrentCode->text(), QStringLiteral("000A"));
        QCOMPARE(dialog.NewCode->text(), QStringLiteral("042E"));
        QCOMPARE(dialog.Grid->Selected(), ConsoleGrid::CellOf({7, 1, 2}));
        QVERIFY(dialog.ButtonBox->button(QDialogButtonBox::Ok)->isEnabled());
        QTest::mouseClick(dialog.ButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }));
    QCOMPARE(codes(), (QStringList{"042C", "042E", "0008"}));
}

void TestConsoleColoursWindow::opensOnTheColourLastChanged()
{
    // Colour 3 changed in the dialog: the next opening is for colour 3, on its new colour.
    QVERIFY(RunDialog([](ConsoleColorsDialog &dialog) {
        QTest::mouseClick(dialog.Target3, Qt::LeftButton);
        dialog.Grid->setFocus();
        QTest::keyClick(dialog.Grid, Qt::Key_Down);
        QTest::keyClick(dialog.Grid, Qt::Key_Return);
    }));
    QVERIFY(RunDialog([](ConsoleColorsDialog &dialog) {
        QVERIFY(dialog.Target3->isChecked());
        QCOMPARE(dialog.Target(), 3);
        QCOMPARE(dialog.CurrentCode->text(), QStringLiteral("0028"));
        QCOMPARE(dialog.NewCode->text(), QStringLiteral("0028"));
        // Cancelled after choosing colour 2: the choice of colour is not taken either.
        QTest::mouseClick(dialog.Target2, Qt::LeftButton);
        dialog.reject();
    }));
    QVERIFY(RunDialog([](ConsoleColorsDialog &dialog) { QCOMPARE(dialog.Target(), 3); }));
    // A new window (a new run) starts on colour 1.
    m_window.reset();
    m_window = std::make_unique<MainWindowFixture>(&m_random);
    QVERIFY(m_window->IsActive());
    QVERIFY(RunDialog([](ConsoleColorsDialog &dialog) { QCOMPARE(dialog.Target(), 1); }));
}

void TestConsoleColoursWindow::tabStartsAtTheGridWithAVisibleFocus()
{
    QVERIFY(RunDialog([](ConsoleColorsDialog &dialog) {
        QTRY_VERIFY(dialog.Grid->hasFocus());
        // The focus shows from the start: a ring in the highlight colour around the selection.
        const QColor highlight = dialog.Grid->palette().color(QPalette::Highlight);
        auto ringShown = [&] {
            const QImage grid = dialog.Grid->grab().toImage();
            const QRect selected = dialog.Grid->CellRect(dialog.Grid->Selected());
            return grid.pixel(selected.left() - 2, selected.center().y()) == highlight.rgb();
        };
        QVERIFY(ringShown());
        // Tab goes round the controls in reading order and comes back to the grid.
        QList<QWidget *> order;
        for (int i = 0; i < 12 && (order.isEmpty() || QApplication::focusWidget() != dialog.Grid); ++i) {
            order << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        const QList<QWidget *> expected{dialog.Grid,
                                        dialog.RedLevel,
                                        dialog.GreenLevel,
                                        dialog.BlueLevel,
                                        dialog.CodeEdit,
                                        dialog.Target1,
                                        dialog.ButtonBox->button(QDialogButtonBox::Ok),
                                        dialog.ButtonBox->button(QDialogButtonBox::Cancel)};
        QStringList names;
        for (QWidget *widget : order)
            names << (widget ? widget->objectName() + u':' + QLatin1String(widget->metaObject()->className())
                             : QStringLiteral("none"));
        QVERIFY2(order == expected, qPrintable(names.join(QStringLiteral(", "))));
        QVERIFY(dialog.Grid->hasFocus());
        // Elsewhere, the ring goes.
        QTest::keyClick(dialog.Grid, Qt::Key_Tab);
        QVERIFY(!ringShown());
    }));
}

void TestConsoleColoursWindow::tabEntersTheTargetChecked()
{
    // Colour 3 changed in the dialog: it opens on colour 3 next time, its button checked.
    QVERIFY(RunDialog([](ConsoleColorsDialog &dialog) {
        QTest::mouseClick(dialog.Target3, Qt::LeftButton);
        QTest::mouseClick(dialog.ButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }));
    QVERIFY(RunDialog([](ConsoleColorsDialog &dialog) {
        QVERIFY(dialog.Target3->isChecked());
        QTRY_VERIFY(dialog.Grid->hasFocus());
        // Tab from the code field enters the three at the one checked ...
        dialog.CodeEdit->setFocus();
        QTest::keyClick(dialog.CodeEdit, Qt::Key_Tab);
        QVERIFY2(dialog.Target3->hasFocus(), qPrintable(QApplication::focusWidget()->objectName()));
        // ... so that Space there changes nothing, and Shift+Tab comes back.
        QTest::keyClick(dialog.Target3, Qt::Key_Space);
        QCOMPARE(dialog.Target(), 3);
        QTest::keyClick(dialog.Target3, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog.ButtonBox->button(QDialogButtonBox::Ok));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(dialog.Target3->hasFocus());
        // The arrow keys move to another, which then is where Tab enters.
        QTest::keyClick(dialog.Target3, Qt::Key_Left);
        QCOMPARE(dialog.Target(), 2);
        dialog.CodeEdit->setFocus();
        QTest::keyClick(dialog.CodeEdit, Qt::Key_Tab);
        QVERIFY(dialog.Target2->hasFocus());
    }));
}

void TestConsoleColoursWindow::candidateShowsOnTheCarsAndCancelPutsBack_data()
{
    QTest::addColumn<QString>("how"); // how the dialog is left without taking anything
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Cancel button") << "cancel";
    QTest::newRow("window closed") << "close";
}

void TestConsoleColoursWindow::candidateShowsOnTheCarsAndCancelPutsBack()
{
    QFETCH(QString, how);
    QTest::mouseClick(form().Button2, Qt::LeftButton); // "Blue palette": 0C86 0C44 0A22
    const EditorState before = form().editor().state;
    const Shown shownBefore = shown();
    const Colors blue = colors();
    QStringList wrong;
    auto check = [&](const QString &step, const Colors &candidate) {
        const QString problem = PreviewChecks::WindowShows(form(), candidate);
        if (!problem.isEmpty())
            wrong << step + QStringLiteral(": ") + problem;
        // Nothing shown in passing is taken, nor recorded.
        if (colors() != before.currentColors || form().editor().state.history.entries != before.history.entries)
            wrong << step + QStringLiteral(": the colours or the history changed");
    };
    QVERIFY(RunDialog([&](ConsoleColorsDialog &dialog) {
        QTest::keyClick(dialog.Grid, Qt::Key_Right);
        check(QStringLiteral("right in the grid"), {ColorOfLevels({4, 4, 6}), blue[1], blue[2]});
        QTest::keyClick(dialog.Grid, Qt::Key_PageUp);
        check(QStringLiteral("page up"), {ColorOfLevels({4, 4, 2}), blue[1], blue[2]});
        // The pick moves to colour 2; colour 1 is itself again.
        QTest::mouseClick(dialog.Target2, Qt::LeftButton);
        check(QStringLiteral("colour 2 chosen"), {blue[0], ColorOfLevels({4, 4, 2}), blue[2]});
        dialog.GreenLevel->setFocus();
        QTest::keyClick(dialog.GreenLevel, Qt::Key_Up);
        check(QStringLiteral("green up"), {blue[0], ColorOfLevels({4, 5, 2}), blue[2]});
        dialog.CodeEdit->setFocus();
        dialog.CodeEdit->selectAll();
        QTest::keyClicks(dialog.CodeEdit, QStringLiteral("#FFFFFE"));
        check(QStringLiteral("typed"), {blue[0], 0xFFFFFF, blue[2]});
        // Text that is no colour shows nothing new.
        QTest::keyClick(dialog.CodeEdit, Qt::Key_Backspace);
        check(QStringLiteral("no colour typed"), {blue[0], 0xFFFFFF, blue[2]});
        if (how == QLatin1String("escape"))
            QTest::keyClick(dialog.CodeEdit, Qt::Key_Escape);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(dialog.ButtonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        else
            dialog.close();
        QVERIFY(!dialog.isVisible());
    }));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    // Exactly what was there before, and the colours and history as they were.
    QVERIFY(shown() == shownBefore);
    QCOMPARE(colors(), before.currentColors);
    QCOMPARE(form().editor().state.history.entries, before.history.entries);
}

void TestConsoleColoursWindow::okTakesOneChangeWhateverWasShown()
{
    QTest::mouseClick(form().Button5, Qt::LeftButton); // "Yellow palette": 00CE 006A 0028
    const EditorState before = form().editor().state;
    const Shown shownBefore = shown();
    QVERIFY(RunDialog([](ConsoleColorsDialog &dialog) {
        for (int key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Up})
            QTest::keyClick(dialog.Grid, Qt::Key(key));
        QTest::mouseClick(dialog.Target3, Qt::LeftButton);
        QTest::mouseClick(dialog.ButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }));
    // Yellow's colour 1 (r7 g6 b0) moved right, down, a block down, left and up: r7 g6 b4.
    const Colors taken{before.currentColors[0], before.currentColors[1], ColorOfLevels({7, 6, 4})};
    QCOMPARE(colors(), taken);
    QVERIFY2(PreviewChecks::WindowShows(form(), taken).isEmpty(),
             qPrintable(PreviewChecks::WindowShows(form(), taken)));
    // One recorded state: the colours before the dialog, over the history as it was.
    const auto &history = form().editor().state.history.entries;
    for (std::size_t k = 0; k < 3; ++k) {
        QCOMPARE(history[k][0], before.currentColors[k]);
        for (std::size_t i = 1; i < kHistoryDepth; ++i)
            QCOMPARE(history[k][i], before.history.entries[k][i - 1]);
    }
    QTest::mouseClick(form().Button10, Qt::LeftButton);
    QCOMPARE(colors(), before.currentColors);
    QVERIFY(shown() == shownBefore);
}

void TestConsoleColoursWindow::carsStayInView_data()
{
    QTest::addColumn<QPoint>("windowAt"); // where the main window stands on the 800 x 800 screen
    QTest::addColumn<bool>("ownPicture");
    // Room below the window: the dialog stands there, clear of the whole window.
    QTest::newRow("window at the top") << QPoint(0, 0) << false;
    // No room on any side of the window or of its picture: the cars go into the dialog.
    QTest::newRow("window in the middle") << QPoint(170, 237) << true;
}

void TestConsoleColoursWindow::carsStayInView()
{
    QFETCH(QPoint, windowAt);
    QFETCH(bool, ownPicture);
    form().move(windowAt);
    QVERIFY(RunDialog([&](ConsoleColorsDialog &dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.OwnPicture->isVisible(), ownPicture);
        QString problem = PreviewChecks::CarsInView(form(), &dialog, dialog.OwnPicture);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The dialog stays on the screen, OK and Cancel with it.
        const QRect available = dialog.screen()->availableGeometry();
        QVERIFY(available.contains(dialog.frameGeometry()));
        // The candidate shows wherever the cars are seen.
        QTest::keyClick(dialog.Grid, Qt::Key_Down);
        const Colors candidate{ColorOfLevels({6, 2, 2}), kStartColours[1], kStartColours[2]};
        problem = PreviewChecks::WindowShows(form(), candidate)
            + PreviewChecks::CarsInView(form(), &dialog, dialog.OwnPicture);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }));
}

void TestConsoleColoursWindow::fitsTheScreen()
{
    // Run once more by CTest on a small screen scaled by two (tst_console_colours_window_small_screen).
    QVERIFY(RunDialog([this](ConsoleColorsDialog &dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList off = ScreenChecks::OffTheScreen(&dialog,
                                                           {dialog.ButtonBox->button(QDialogButtonBox::Ok),
                                                            dialog.ButtonBox->button(QDialogButtonBox::Cancel),
                                                            dialog.NewSwatch});
        QVERIFY2(off.isEmpty(), qPrintable(off.join(QStringLiteral("; "))));
        // The cars are seen, in the window or in the dialog, the candidate on them.
        QString problem = PreviewChecks::CarsInView(form(), &dialog, dialog.OwnPicture);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // What does not fit scrolls, and the cell selected stays in view wherever the keys
        // take it, into every corner of the grid.
        QStringList unseen;
        auto checkSeen = [&](const QString &after) {
            const QRect cell = dialog.Grid->CellRect(dialog.Grid->Selected());
            if (dialog.Grid->visibleRegion().intersected(cell) != QRegion(cell))
                unseen << after;
        };
        checkSeen(QStringLiteral("opening"));
        const std::pair<Qt::Key, int> moves[] = {{Qt::Key_PageDown, 1}, {Qt::Key_Right, 31}, {Qt::Key_Down, 15},
                                                 {Qt::Key_Left, 31},    {Qt::Key_Up, 15},    {Qt::Key_PageUp, 1}};
        for (const auto &[key, times] : moves)
            for (int i = 0; i < times; ++i) {
                QTest::keyClick(dialog.Grid, key);
                checkSeen(QStringLiteral("%1 x%2").arg(QKeySequence(key).toString()).arg(i + 1));
            }
        QVERIFY2(unseen.isEmpty(), qPrintable(QStringLiteral("selected cell out of view after ") + unseen.join(u',')));
    }));
}

void TestConsoleColoursWindow::toggleRedrawsCarsAndSwatchesBothWays()
{
    QTest::mouseClick(form().Button2, Qt::LeftButton); // "Blue palette": every level in the middle range
    const Colors colours = colors();
    const EditorState before = form().editor().state;
    const QImage linear = shownPicture();
    TImage *const swatches[] = {form().Image2, form().Image3, form().Image4};

    ToggleLevels();
    QVERIFY(form().Showcolorsasontheconsole1->isChecked());
    const QImage measured = shownPicture();
    // Only the car bodies change, each to its colour at the measured levels.
    const QString wrong = Mismatch(measured, linear, [&](int k) { return Measured(colours[std::size_t(k)]); });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY(measured != linear);
    for (std::size_t k = 0; k < 3; ++k) {
        const QImage swatch = swatches[k]->Picture();
        QCOMPARE(swatch.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(swatch.pixel(12, 6), Measured(colours[k]));
        QVERIFY(swatch.pixel(12, 6) != Rgb(colours[k]));
    }
    // Codes, colours and history are the same as before.
    QCOMPARE(codes(), (QStringList{"0C86", "0C44", "0A22"}));
    QCOMPARE(colors(), before.currentColors);
    QCOMPARE(form().editor().state.history.entries, before.history.entries);

    // A change made meanwhile is shown at the measured levels too.
    QTest::mouseClick(form().Button4, Qt::LeftButton); // "Green palette": 00A0 0060 0020
    const QString green = Mismatch(shownPicture(), linear,
                                   [this](int k) { return Measured(colors()[std::size_t(k)]); });
    QVERIFY2(green.isEmpty(), qPrintable(green));
    QTest::mouseClick(form().Button10, Qt::LeftButton);

    ToggleLevels();
    QVERIFY(!form().Showcolorsasontheconsole1->isChecked());
    // Off again: every pixel as before.
    QCOMPARE(shownPicture(), linear);
    for (std::size_t k = 0; k < 3; ++k)
        QCOMPARE(swatches[k]->Picture().pixel(12, 6), Rgb(colours[k]));
}

void TestConsoleColoursWindow::dialogDrawsWithTheShownLevels_data()
{
    QTest::addColumn<bool>("measured");
    QTest::newRow("linear") << false;
    QTest::newRow("measured") << true;
}

void TestConsoleColoursWindow::dialogDrawsWithTheShownLevels()
{
    QFETCH(bool, measured);
    if (measured)
        ToggleLevels();
    QVERIFY(RunDialog([&](ConsoleColorsDialog &dialog) {
        // A sign of the levels in the caption, as in the main window's.
        QCOMPARE(dialog.windowTitle(),
                 measured ? QStringLiteral("Console colours \u2013 colours as on the console")
                          : QStringLiteral("Console colours"));
        const QImage grid = dialog.Grid->grab().toImage();
        // Cells away from the selection and the mark: a corner of each.
        for (const ColorLevels levels : {ColorLevels{3, 4, 6}, ColorLevels{1, 5, 0}, ColorLevels{7, 7, 7}}) {
            const TColor colour = ColorOfLevels(levels);
            const QPoint corner = dialog.Grid->CellRect(ConsoleGrid::CellOf(levels)).topLeft() + QPoint(1, 1);
            QCOMPARE(grid.pixel(corner), measured ? Measured(colour) : Rgb(colour));
        }
        const QImage current = dialog.CurrentSwatch->pixmap().toImage();
        QCOMPARE(current.pixel(10, 10), measured ? Measured(kStartColours[0]) : Rgb(kStartColours[0]));
    }));
}

void TestConsoleColoursWindow::saveImageUsesTheShownLevels()
{
    QTemporaryDir dir;
    auto save = [this, &dir](const QString &name) {
        const QString path = dir.filePath(name);
        ModalDriver::WhenModal([path](QWidget *modal) { ModalDriver::AnswerFileDialog(modal, path); });
        form().SaveImageAs2->trigger();
        ModalDriver::DropPendingAnswers();
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    };
    const QImage linearFile = save(QStringLiteral("linear.png"));
    ToggleLevels();
    const QImage measuredFile = save(QStringLiteral("measured.png"));
    QCOMPARE(measuredFile.size(), QSize(330, 290));
    // The two files differ exactly at the car bodies; the codes are the same.
    const QString wrong = Mismatch(measuredFile, linearFile,
                                   [](int k) { return Measured(kStartColours[std::size_t(k)]); });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    const QString carsLinear = Mismatch(linearFile, measuredFile,
                                        [](int k) { return Rgb(kStartColours[std::size_t(k)]); });
    QVERIFY2(carsLinear.isEmpty(), qPrintable(carsLinear));
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    Application->Initialize();
    TestConsoleColoursWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_console_colours_window.moc"
