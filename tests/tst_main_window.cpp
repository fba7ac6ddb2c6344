/*
 * Drives the editor's real main window through QtTest, with mouse clicks, key presses, menu
 * triggers and clipboard text, and checks what the window then shows and what its editor state
 * holds. Each test gets a fresh MainWindowFixture in init, driven by a ScriptedRandom the test can
 * load with draws or a failure, so every test starts from the start colours and an empty redo.
 * Modal boxes and colour dialogs block until answered, so each test queues its answer with
 * ModalDriver::WhenModal before the step that opens one. Data-driven tests pair a _data method
 * that fills rows with a body that fetches them.
 */
#include "Version.h"
#include "cli/CliError.h"
#include "editor/PresetPalettes.h"
#include "platform/Resources.h"
#include "platform/TBitmap.h"
#include "rom/PatchError.h"
#include "rom/RomError.h"
#include "support/EditorFacts.h"
#include "support/EditorFixtures.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"
#include "support/QuietOffscreen.h"
#include "support/ScratchFiles.h"
#include "support/ScreenChecks.h"
#include "ui/AboutText.h"
#include "ui/Unit1.h"
#include "widgets/BitmapImage.h"
#include "widgets/MessageBoxes.h"
#include "widgets/TApplication.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

using Colors = std::array<TColor, 3>;
// QTest::addColumn and QFETCH need these types registered with the meta-type system; Colors is a
// std::array and the error rows carry a std::function.
Q_DECLARE_METATYPE(Colors)
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

using EditorFacts::kStartColours;

// Converts an editor colour to a QRgb for pixel comparisons. The tests show TColor keeps red in
// its lowest byte: TColor 0x0000B6 opens the dialog as QColor(182, 0, 0).
QRgb Rgb(TColor c)
{
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

// Loads the shipped car picture the editor recolours, so presetButtons can compare every pixel the
// window shows against it.
TBitmap ShippedTemplate()
{
    TBitmap bitmap;
    bitmap = LoadResourceBitmap(QStringLiteral("Bitmap_1"));
    return bitmap;
}

// Answers the colour dialog as a user would, recording the colour it opened on.
void AnswerColorDialog(const QString &html, QColor *openedOn)
{
    // The answer is queued before the click that opens the dialog, because the dialog runs modally
    // and the click only returns once it is closed.
    ModalDriver::WhenModal(
        [html, openedOn](QWidget *modal) { *openedOn = ModalDriver::AnswerColorDialog(modal, html); });
}

// Closes the colour dialog with its Cancel button instead of an answer, still recording the colour
// it opened on, so tests can check that a cancel leaves the colours and the undo history alone.
void CancelColorDialog(QColor *openedOn)
{
    ModalDriver::WhenModal([openedOn](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        QVERIFY2(dialog, "the colour dialog did not open");
        *openedOn = dialog->currentColor();
        auto *box = dialog->findChild<QDialogButtonBox *>();
        // Clicking the button box's own Cancel goes through the same path a user's click takes,
        // rather than calling reject on the dialog.
        QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
}

} // namespace

// Each private slot is one QtTest case; a slot named X_data supplies the rows for the slot X.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallQuietOffscreenMessages(); }
    void init();
    void cleanup();

    void windowFrame();
    void controlsSitWhereDesigned_data();
    void controlsSitWhereDesigned();
    void codeLabelsShowWholeCode();
    void tabOrderAndInitialFocus();
    void menuTree();
    void popupMenusOfferTheOtherTwoColours_data();
    void popupMenusOfferTheOtherTwoColours();
    void dialogSettings();
    void loadDefaultFrameAroundTheButtons();
    void keyboardReachesTheMenu();
    void helpAndAbout();
    void aboutAddressLeadsSomewhere_data();
    void aboutAddressLeadsSomewhere();
    void aboutReadmeLineIsALink();
    void consoleLevelsSign();
    void toolsMenu();

    void startUpView();
    void presetButtons_data();
    void presetButtons();
    void undoThroughTheWindow();
    void colourDialogSnapsOrCancels();
    void randomButtonDrawsThreeValues();
    void ctrlZUndoesAsTheUndoButton();
    void redoTakesBackUndosUntilTheNextChange();
    void copyColourCodes();
    void pasteColourCodes_data();
    void pasteColourCodes();
    void pasteSaysWhatItCannotRead_data();
    void pasteSaysWhatItCannotRead();
    void colourDialogAgreesWithTheSwatches_data();
    void colourDialogAgreesWithTheSwatches();
    void colourDialogFitsTheScreen();

    void handlerExceptionShowsErrorBoxAndGoesOn();
    void everyErrorOfTheProgramShowsItsMessage_data();
    void everyErrorOfTheProgramShowsItsMessage();
    void startUpExceptionLeavesWindowOpen();
    void outermostGuardReturnsZero();

private:
    // Reaches the window through the fixture that init makes, so these helpers are valid only
    // between init and cleanup.
    TForm1 &form() { return m_window->Form(); }
    // The three colours the editor holds now, read from its state rather than from the screen.
    Colors colors() { return form().editor().state.currentColors; }
    // The three console codes as the window's code labels show them, in colour order.
    QStringList codes() { return {form().Label4->text(), form().Label5->text(), form().Label6->text()}; }
    QImage shownPicture() { return form().Image1->Picture(); }
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Kept as a member so a test can set its draws or its failure before clicking; the fixture is
    // handed its address.
    ScriptedRandom m_random;
    std::unique_ptr<MainWindowFixture> m_window;
};

// Both the random source and the window are made anew for every test, so no colours, history, redo
// or scripted draws carry over from the test before.
void TestMainWindow::init()
{
    m_random = ScriptedRandom();
    m_window = std::make_unique<MainWindowFixture>(&m_random);
    // A window that never became active would make every keyboard and focus check below
    // meaningless, so the test stops here.
    QVERIFY(m_window->IsActive());
}

// Destroying the window here, between tests, means the next init starts with no window of the old
// one still alive.
void TestMainWindow::cleanup()
{
    m_window.reset();
}

// The window has a fixed size: a 459 by 305 central area under the menu bar, no maximize button,
// equal minimum and maximum sizes, and a 32 by 32 icon.
void TestMainWindow::windowFrame()
{
    QCOMPARE(form().windowTitle(), QStringLiteral("KVZ [SMD] car color editor v") + QLatin1String(KvzVersion));
    QCOMPARE(form().centralWidget()->size(), QSize(459, 305));
    QCOMPARE(form().centralWidget()->y(), form().menuBar()->height());
    QCOMPARE(form().size(), QSize(459, 305 + form().menuBar()->height()));
    const Qt::WindowFlags flags = form().windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form().minimumSize(), form().maximumSize());
    const QSize before = form().size();
    // A resize request must be refused, which is what equal minimum and maximum sizes give.
    form().resize(800, 600);
    QCOMPARE(form().size(), before);
    QVERIFY(!form().windowIcon().isNull());
    QCOMPARE(form().windowIcon().availableSizes().value(0), QSize(32, 32));
}

// One row per designed control, named by the control's object name; an empty parent means the
// central widget, and a width of -1 means only the position is fixed.
void TestMainWindow::controlsSitWhereDesigned_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    auto row = [](const char *name, const char *parent, int x, int y, int w, int h, const char *caption) {
        QTest::newRow(name) << QString(parent) << QRect(x, y, w, h) << QString(caption);
    };
    row("Image1", "", 8, 8, 330, 290, "");
    row("Image2", "", 393, 8, 26, 13, "");
    row("Image3", "", 393, 23, 26, 13, "");
    row("Image4", "", 393, 38, 26, 13, "");
    row("GroupBox1", "", 349, 60, 102, 196, "Load default:");
    row("Button8", "GroupBox1", 3, 172, 96, 20, "Opp 3 palette");
    row("Button7", "GroupBox1", 3, 151, 96, 20, "Opp 2 palette");
    row("Button6", "GroupBox1", 3, 132, 96, 20, "Opp 1 palette");
    row("Button5", "GroupBox1", 3, 100, 96, 20, "Yellow palette");
    row("Button4", "GroupBox1", 3, 79, 96, 20, "Green palette");
    row("Button3", "GroupBox1", 3, 59, 96, 20, "Red palette");
    row("Button2", "GroupBox1", 3, 38, 96, 20, "Blue palette");
    row("Button1", "GroupBox1", 3, 18, 96, 20, "Black palette");
    row("Button9", "", 352, 262, 96, 20, "Random palette");
    row("Button10", "", 408, 281, 40, 17, "Undo");
    // Labels size themselves to their text: only their top-left corner is fixed.
    row("Label1", "", 349, 8, -1, -1, "Color 1:");
    row("Label2", "", 349, 23, -1, -1, "Color 2:");
    row("Label3", "", 349, 38, -1, -1, "Color 3:");
    row("Label4", "", 425, 8, -1, -1, "042C");
    row("Label5", "", 425, 23, -1, -1, "000A");
    row("Label6", "", 425, 38, -1, -1, "0008");
}

void TestMainWindow::controlsSitWhereDesigned()
{
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    // The row's data tag doubles as the control's object name, so each row's name must match the
    // control exactly.
    auto *control = form().findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    QVERIFY(control->isVisible());
    QVERIFY(control->isEnabled());
    QWidget *expectedParent = parent.isEmpty() ? form().centralWidget() : form().findChild<QWidget *>(parent);
    QCOMPARE(control->parentWidget(), expectedParent);
    QCOMPARE(control->pos(), geometry.topLeft());
    // Labels carry -1 in their rows, so their size is skipped and only their top-left corner is
    // compared.
    if (geometry.width() > 0)
        QCOMPARE(control->size(), geometry.size());
    // Only one of these casts succeeds for a given control, so each control's caption is compared
    // through whichever accessor its type has.
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        QCOMPARE(button->text(), caption);
    if (auto *label = qobject_cast<QLabel *>(control))
        QCOMPARE(label->text(), caption);
    if (auto *group = qobject_cast<QGroupBox *>(control))
        QCOMPARE(group->title(), caption);
}

// The Blue palette gives the widest codes; each code label must then be wide enough for its text
// and still end inside the 459-pixel window, right of the swatches.
void TestMainWindow::codeLabelsShowWholeCode()
{
    click(form().Button2); // "0C86", "0C44": wide digits
    for (QLabel *label : {form().Label4, form().Label5, form().Label6}) {
        QCOMPARE(label->x(), 425);
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
        QVERIFY(label->geometry().right() < 459);
        QVERIFY(label->x() > form().Image2->geometry().right());
    }
    // The captions beside them do not run into the swatches.
    for (QLabel *label : {form().Label1, form().Label2, form().Label3})
        QVERIFY(label->geometry().right() < form().Image2->x());
}

// Focus starts on Button8, and Tab walks the buttons upwards from Button7 to Button1, then
// Button9, Button10 and back round to Button8.
void TestMainWindow::tabOrderAndInitialFocus()
{
    QCOMPARE(QApplication::focusWidget(), form().Button8);
    const QList<QWidget *> order{form().Button7, form().Button6, form().Button5, form().Button4,  form().Button3,
                                 form().Button2, form().Button1, form().Button9, form().Button10, form().Button8};
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Enter presses the focused button, and only that one.
    form().Button1->setFocus();
    // Black palette's codes show that Return pressed the focused Button1 and not a default button.
    QTest::keyClick(form().Button1, Qt::Key_Return);
    QCOMPARE(codes(), (QStringList{"0444", "0222", "0000"}));
}

// Checks the menu bar's structure by object names and captions, so a renamed or reordered item
// fails here.
void TestMainWindow::menuTree()
{
    QMenuBar *bar = form().menuBar();
    QCOMPARE(bar->objectName(), QStringLiteral("MainMenu1"));
    // In the window on every desktop, never moved to a desktop-wide menu (this platform
    // has none, so the application's setting is what shows it).
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_DontUseNativeMenuBar));
    QVERIFY(!bar->isNativeMenuBar());
    // "Menu" first; the second top-level menu, "Tools", holds the additions.
    QCOMPARE(bar->actions().size(), 2);
    QCOMPARE(bar->actions().at(1)->menu()->objectName(), QStringLiteral("Tools1"));
    QCOMPARE(bar->actions().at(1)->text(), QStringLiteral("Tools"));
    QMenu *menu = bar->actions().first()->menu();
    QCOMPARE(menu->objectName(), QStringLiteral("About1"));
    QCOMPARE(menu->title(), QStringLiteral("Menu"));

    // Names and captions of a menu's items, checking that none has a separator,
    // shortcut, check mark or disabled state.
    auto describe = [](QMenu *m) {
        QStringList items;
        for (QAction *action : m->actions()) {
            // An item in any unexpected state adds a marker entry, so the list comparison below
            // fails and shows which menu held it.
            if (action->isSeparator() || !action->shortcut().isEmpty() || action->isCheckable() || !action->isEnabled())
                items << QStringLiteral("<unexpected item state>");
            // A submenu is listed by the submenu's object name, as the expected lists show for
            // ApplynewcolortoROM1.
            const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
            items << name + u'=' + action->text();
        }
        return items;
    };
    QCOMPARE(describe(menu),
             (QStringList{"ApplynewcolortoROM1=Apply new color to ROM", "SaveImageAs2=Save Image As...", "Help1=Help",
                          "About2=About"}));
    // The first item of "Menu" is itself a submenu holding one entry per preset plus a last item;
    // its object names are kept as they stand, typos included.
    QCOMPARE(describe(menu->actions().first()->menu()),
             (QStringList{"Blackpalette1=Black palette", "BluePalette1=Blue palette", "RedPalette1=Red palette",
                          "GreenPAlette1=Green palette", "Yellowpalete1=Yellow palette",
                          "Opponent1palette1=Opponent 1 palette", "Opponent2palette1=Opponent 2 palette",
                          "Oponent3palette1=Opponent 3 palette", "HackbyQe1=Hack by Qe_"}));
}

// Rows give, for each swatch, its popup menu and the two copy items it must offer, and the colours
// after the first item is chosen. From Blue palette colours 0xDB926D, 0xDB4949 and 0xB62424,
// copying colour 2 into colour 1 gives 0xDB4949 twice, as the first row expects.
void TestMainWindow::popupMenusOfferTheOtherTwoColours_data()
{
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<Colors>("afterFirstItem");
    // Start from the "Blue palette", three different colours.
    QTest::newRow("colour 1") << "Image2"
                              << "PopupMenu1"
                              << QStringList{"Copyfromcolor21=Copy from color 2", "Copyfromcolor31=Copy from color 3"}
                              << Colors{0xDB4949, 0xDB4949, 0xB62424};
    QTest::newRow("colour 2") << "Image3"
                              << "PopupMenu2"
                              << QStringList{"Copyfromcolor11=Copy from color 1", "Copyfromcolor32=Copy from color 3"}
                              << Colors{0xDB926D, 0xDB926D, 0xB62424};
    QTest::newRow("colour 3") << "Image4"
                              << "PopupMenu3"
                              << QStringList{"Copyfromcolor12=Copy from color 1", "Copyfromcolor22=Copy from color 2"}
                              << Colors{0xDB926D, 0xDB4949, 0xDB926D};
}

void TestMainWindow::popupMenusOfferTheOtherTwoColours()
{
    QFETCH(QString, swatch);
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QFETCH(Colors, afterFirstItem);
    click(form().Button2);
    auto *image = form().findChild<TImage *>(swatch);
    QVERIFY(image);
    // A right click opens the swatch's own menu at the pointer.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), image->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(image, &event);
    QMenu *popup = image->PopupMenu;
    QVERIFY(popup);
    QCOMPARE(popup->objectName(), menu);
    // The popup may appear only once events are processed, so QTRY_ polls until it shows, and
    // likewise until it hides after the click.
    QTRY_VERIFY(popup->isVisible());
    QStringList shown;
    for (QAction *a : popup->actions())
        shown << a->objectName() + u'=' + a->text();
    QCOMPARE(shown, items);
    // Clicks the centre of the first item's geometry, the way a user picks it.
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(popup->actions().first()).center());
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(colors(), afterFirstItem);
    // A left click does not open the menu; it opens the colour dialog (answered with Cancel).
    QColor openedOn;
    // Queued before the left click, since the colour dialog it opens is modal; a valid openedOn
    // proves the dialog really came.
    CancelColorDialog(&openedOn);
    QTest::mouseClick(image, Qt::LeftButton);
    QVERIFY(openedOn.isValid());
    QCOMPARE(colors(), afterFirstItem);
}

// The save dialogs' settings use Delphi-style properties: Filter pairs a description with a
// pattern, separated by bars, and Options is a bit set of the of* flags.
void TestMainWindow::dialogSettings()
{
    QCOMPARE(form().SaveDialog1->FileName, QStringLiteral("Kavazor_(U)_[!].bin"));
    QCOMPARE(form().SaveDialog1->DefaultExt, QStringLiteral("bin"));
    QCOMPARE(form().SaveDialog1->Filter, QStringLiteral("Kavazor_(U)_[!].bin|Kavazor_(U)_[!].bin|*.bin|*.bin|*.*|*.*"));
    QCOMPARE(form().SaveDialog1->Options,
             unsigned(ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing));
    QCOMPARE(form().SavePictureDialog1->FileName, QStringLiteral("KVZpal"));
    QCOMPARE(form().SavePictureDialog1->DefaultExt, QStringLiteral("png"));
    QCOMPARE(form().SavePictureDialog1->Filter, QStringLiteral("Portable Network Graphics (*.png)|*.png"));
    QCOMPARE(form().SavePictureDialog1->Options, unsigned(ofOverwritePrompt | ofHideReadOnly | ofEnableSizing));
}

// Grabs the group box as an image and checks its drawn frame pixel by pixel against the window
// colour.
void TestMainWindow::loadDefaultFrameAroundTheButtons()
{
    // "Load default:" stands on the frame's top line, and the frame is drawn clear of
    // the buttons, in a colour that stands out from the window's.
    TGroupBox *group = form().GroupBox1;
    // On a scaled screen the grab has more pixels than the box: one per box pixel is enough.
    const QImage shot = group->grab().toImage().scaled(group->size());
    QCOMPARE(shot.size(), QSize(102, 196));
    const int face = qGray(group->palette().color(QPalette::Window).rgb());
    // A pixel stands out when its grey level differs from the window face by at least 48 of 255.
    auto standsOut = [&](int x, int y) { return std::abs(qGray(shot.pixel(x, y)) - face) >= 48; };

    const int top = group->FrameTop();
    const QRect title = group->TitleRect();
    // The frame's top line must pass through the title's rectangle, strictly between its top and
    // bottom rows.
    QVERIFY2(top > title.top() && top < title.bottom(), qPrintable(QString::number(top)));
    // The top line runs above the first button, from the title's end to the right edge.
    QVERIFY(top + 1 < form().Button1->y());
    // The lines' corners may blend with the groove's light inner line; their runs may not.
    for (int x = title.right() + 4; x <= shot.width() - 3; ++x)
        QVERIFY2(standsOut(x, top), qPrintable(QStringLiteral("top line at %1").arg(x)));
    // The sides are read from x 0 and from width minus 2, starting two rows below the top line so
    // the corners are left out.
    for (int y = top + 2; y <= shot.height() - 3; ++y)
        QVERIFY2(standsOut(0, y) && standsOut(shot.width() - 2, y), qPrintable(QStringLiteral("sides at %1").arg(y)));
    for (int x = 2; x <= shot.width() - 3; ++x)
        QVERIFY2(standsOut(x, shot.height() - 2), qPrintable(QStringLiteral("bottom line at %1").arg(x)));
    // Every button stands inside the frame, off its lines.
    for (QPushButton *button : group->findChildren<QPushButton *>())
        QVERIFY2(QRect(2, top + 2, shot.width() - 4, shot.height() - top - 4).contains(button->geometry()),
                 qPrintable(button->objectName()));
    // The title's text crosses the line: dark pixels both above and below it.
    int above = 0;
    int below = 0;
    // Counts dark pixels, grey below 100, in the title's rectangle on each side of the line; text
    // on both sides means the line runs through the title.
    for (int y = title.top(); y <= title.bottom(); ++y)
        for (int x = title.left(); x <= title.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 100)
                ++(y < top ? above : below);
    QVERIFY2(above > 0 && below > 0, qPrintable(QStringLiteral("%1 above, %2 below").arg(above).arg(below)));
}

// Checks keyboard access to the menu bar by comparing grabs of the "Menu" item before and after
// keys, since the highlight is only visible in pixels.
void TestMainWindow::keyboardReachesTheMenu()
{
    QMenuBar *bar = form().MainMenu1;
    QMenu *menu = form().About1;
    const QRect item = bar->actionGeometry(menu->menuAction());
    // The item's look before any key, kept as the reference the lambda compares against.
    const QImage plain = bar->grab().toImage().copy(item);
    // Pixels of the "Menu" item that look different now from before any key.
    auto changedPixels = [&] {
        const QImage now = bar->grab().toImage().copy(item);
        int changed = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                changed += std::abs(qGray(now.pixel(x, y)) - qGray(plain.pixel(x, y))) >= 48;
        return changed;
    };

    // Alt alone: the bar takes the keyboard with "Menu" current, and shows it.
    QTest::keyPress(form().focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(form().focusWidget(), Qt::Key_Alt);
    QTRY_VERIFY(bar->hasFocus());
    QCOMPARE(bar->activeAction(), menu->menuAction());
    // At least a quarter of the item's pixels must change for the highlight to count as shown.
    QVERIFY2(changedPixels() * 4 >= item.width() * item.height(),
             qPrintable(QStringLiteral("%1 of %2 pixels").arg(changedPixels()).arg(item.width() * item.height())));
    // Down then opens it; Escape twice leaves the bar and the look it had.
    QTest::keyClick(bar, Qt::Key_Down);
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    // One Escape may already leave the bar on some styles, so the second Escape is sent only while
    // the bar still has focus.
    if (bar->hasFocus())
        QTest::keyClick(bar, Qt::Key_Escape);
    QTRY_VERIFY(!bar->hasFocus());
    // Polled, because the bar may repaint its plain look only after the focus has gone.
    QTRY_COMPARE(changedPixels(), 0);

    // F10 opens "Menu", from wherever the focus is.
    form().Button9->setFocus();
    QTest::keyClick(form().Button9, Qt::Key_F10);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(bar->activeAction(), menu->menuAction());
    // The keyboard works in it: Down and Enter on "Apply new color to ROM" opens that submenu.
    QTest::keyClick(menu, Qt::Key_Down);
    // Down moves from the first item onto "Apply new color to ROM", so that submenu is the active
    // action before Return.
    QCOMPARE(menu->activeAction(), form().ApplynewcolortoROM1->menuAction());
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(form().ApplynewcolortoROM1->isVisible());
    QTest::keyClick(form().ApplynewcolortoROM1, Qt::Key_Escape);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
}

// Each of the two items must show one text in a plain box titled with the application's title,
// with one button, and leave the colours as they were.
void TestMainWindow::helpAndAbout()
{
    struct Case
    {
        QAction *item;
        QString text;
    };
    // The installed README where there is one beside the program; none in a build.
    const QString readme = AboutText::ReadmeAddress(QCoreApplication::applicationDirPath());
    // With an address the text has seven lines: name, empty, address, two empty lines, the thanks,
    // and an empty last line; without one it has three, name, empty and thanks, as the split count
    // at the end checks.
    const QString about = readme.isEmpty()
        ? QStringLiteral("KVZ [SMD] car color editor\n\nThanks to: Qe_")
        : QStringLiteral("KVZ [SMD] car color editor\n\n%1\n\n\nThanks to: Qe_\n").arg(readme);
    for (const Case &c : {Case{form().Help1, QStringLiteral("Click on colored rectangles to change colors")},
                          Case{form().About2, about}}) {
        QString shown;
        QString title;
        QMessageBox::Icon icon = QMessageBox::Critical;
        int buttons = 0;
        // Records what the box showed before accepting it, so the checks after trigger compare
        // what the user would have seen.
        ModalDriver::WhenModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            title = box->windowTitle();
            icon = box->icon();
            buttons = int(box->buttons().size());
            shown = ModalDriver::AcceptMessageBox(modal);
        });
        const Colors before = colors();
        c.item->trigger();
        QCOMPARE(shown, c.text);
        QCOMPARE(title, TApplication::Title());
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons, 1);
        QCOMPARE(colors(), before);
    }
    QCOMPARE(about.split(u'\n').size(), readme.isEmpty() ? 3 : 7);
}

namespace {

// Opens the About box on the text the program makes for address, then hands it to check.
void ShowAbout(const QString &address, const std::function<void(QMessageBox &, QLabel &)> &check)
{
    // Set only once the box and its text label are found, so a box that never opened fails the
    // test after the call.
    bool came = false;
    ModalDriver::WhenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        auto *label = box ? box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")) : nullptr;
        came = label != nullptr;
        // The check runs only once the box is on screen, because it moves the pointer over the
        // label and clicks.
        if (came && QTest::qWaitForWindowExposed(box))
            check(*box, *label);
        // The check's click on the link may already have closed the box, so it is accepted only if
        // still shown.
        if (modal->isVisible())
            ModalDriver::AcceptMessageBox(modal);
    });
    ShowMessageBoxWithLinks(AboutText::About(address));
    // Any answer still queued because no box came is dropped, so it cannot answer a box in a later
    // test.
    ModalDriver::DropPendingAnswers();
    QVERIFY2(came, "the About box did not come");
}

// Stands in for the desktop: records the addresses it is asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // The addresses in the order the desktop services asked to open them.
    QList<QUrl> opened;
public slots:
    // Named open because setUrlHandler below calls the receiver's method by that name for every
    // file: address.
    void open(const QUrl &url) { opened << url; }
};
} // namespace

// Builds a scratch install with bin/ and the README under share/doc, so ReadmeAddress yields an
// address and the box shows a link.
void TestMainWindow::aboutReadmeLineIsALink()
{
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/doc/kvz-color-editor")));
    QVERIFY(
        ScratchFiles::WriteFile(prefix.filePath(QStringLiteral("share/doc/kvz-color-editor/README.md")), "# KVZ\n"));
    const QString address = AboutText::ReadmeAddress(prefix.filePath(QStringLiteral("bin")));
    QVERIFY(!address.isEmpty());

    UrlRecorder desktop;
    // Routes every file: address to the recorder instead of the real desktop, and the scope guard
    // removes the handler on every exit from the test.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    const auto forget = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    QString shown;
    ShowAbout(address, [&](QMessageBox &box, QLabel &label) {
        QCOMPARE(box.icon(), QMessageBox::NoIcon);
        QCOMPARE(box.windowTitle(), TApplication::Title());
        // The text can be selected with the mouse, to copy the address, and the address followed.
        QVERIFY(label.textInteractionFlags().testFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse));
        shown = QTextDocumentFragment::fromHtml(box.text()).toPlainText();
        // The pointer turns into a hand over the address, and a click there opens it.
        QPoint link(-1, -1);
        // Sweeps the label in 2-pixel rows and 4-pixel columns, sending plain mouse moves until
        // the cursor turns into a hand, which marks the link.
        for (int y = 0; y < label.height() && link.x() < 0; y += 2)
            for (int x = 0; x < label.width() && link.x() < 0; x += 4) {
                // As the window system delivers a move of the pointer with no button held.
                QMouseEvent move(QEvent::MouseMove, QPointF(x, y), label.mapToGlobal(QPointF(x, y)), Qt::NoButton,
                                 Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(&label, &move);
                if (label.cursor().shape() == Qt::PointingHandCursor)
                    link = QPoint(x, y);
            }
        QVERIFY2(link.x() >= 0, "no link under the pointer anywhere in the text");
        QTest::mouseClick(&label, Qt::LeftButton, {}, link);
    });
    QCOMPARE(shown, AboutText::About(address));
    // Exactly one address was opened, and it is the README's.
    QCOMPARE(desktop.opened, QList<QUrl>{QUrl(address)});
}

// Rows name what lies at the README's places in the scratch tree: a file under share/doc, a file
// beside the program in bin, nothing, or a folder with the README's name. Only the two files give
// an address.
void TestMainWindow::aboutAddressLeadsSomewhere_data()
{
    QTest::addColumn<QString>("readme"); // what lies at the README's installed place, below the scratch folder
    QTest::addColumn<bool>("shown");
    QTest::newRow("installed") << "file" << true;
    QTest::newRow("beside the program (Windows zip and installer)") << "beside" << true;
    QTest::newRow("not installed") << "" << false;
    QTest::newRow("a folder in its place") << "folder" << false;
}

void TestMainWindow::aboutAddressLeadsSomewhere()
{
    // An installed tree: programs in bin/, the README in share/doc/kvz-color-editor/.
    QFETCH(QString, readme);
    QFETCH(bool, shown);
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/doc/kvz-color-editor")));
    const QString path = prefix.filePath(QStringLiteral("share/doc/kvz-color-editor/README.md"));
    const QString beside = prefix.filePath(QStringLiteral("bin/README.md"));
    if (readme == QStringLiteral("file"))
        QVERIFY(ScratchFiles::WriteFile(path, "# KVZ car colour editor\n"));
    if (readme == QStringLiteral("beside"))
        QVERIFY(ScratchFiles::WriteFile(beside, "# KVZ car colour editor\n"));
    // A folder made at the README's own path, to check that ReadmeAddress wants a file and not
    // just an existing path.
    if (readme == QStringLiteral("folder"))
        QVERIFY(QDir().mkpath(path));

    const QString address = AboutText::ReadmeAddress(prefix.filePath(QStringLiteral("bin")));
    const QStringList lines = AboutText::About(address).split(u'\n');
    if (!shown) {
        // No address: no gap where it would stand, one empty line between name and thanks.
        QCOMPARE(address, QString());
        QCOMPARE(lines, (QStringList{"KVZ [SMD] car color editor", "", "Thanks to: Qe_"}));
        return;
    }
    // With an address the text splits into seven lines, the address on the third and an empty last
    // line.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[2], address);
    QCOMPARE(lines[6], QString());
    // A file: address a browser opens: the README itself.
    const QUrl url(address);
    QVERIFY2(url.isLocalFile() && address.startsWith(QStringLiteral("file:///")), qPrintable(address));
    const QString expected = readme == QStringLiteral("beside") ? beside : path;
    // Canonical paths are compared so that a symlinked temporary directory does not make the same
    // file look different.
    QCOMPARE(QFileInfo(url.toLocalFile()).canonicalFilePath(), QFileInfo(expected).canonicalFilePath());
}

// The console option shows itself in the title, with an en dash, and in a tooltip on each code
// label; turning it off clears both.
void TestMainWindow::consoleLevelsSign()
{
    // Off at the start: the caption as designed and no tooltips on the codes.
    const QString caption = QStringLiteral("KVZ [SMD] car color editor v") + QLatin1String(KvzVersion);
    QLabel *const codes[] = {form().Label4, form().Label5, form().Label6};
    auto signs = [&] {
        QStringList tips;
        for (QLabel *code : codes)
            tips << code->toolTip();
        return tips;
    };
    QCOMPARE(form().windowTitle(), caption);
    QCOMPARE(signs(), (QStringList{"", "", ""}));
    form().Showcolorsasontheconsole1->trigger();
    QCOMPARE(form().windowTitle(), caption + QStringLiteral(" \u2013 colours as on the console"));
    for (const QString &tip : signs())
        QVERIFY2(tip.contains(QStringLiteral("as on the console")), qPrintable(tip));
    // It stays through changes of colour, and goes with the option.
    click(form().Button3);
    QCOMPARE(form().windowTitle(), caption + QStringLiteral(" \u2013 colours as on the console"));
    form().Showcolorsasontheconsole1->trigger();
    QCOMPARE(form().windowTitle(), caption);
    QCOMPARE(signs(), (QStringList{"", "", ""}));
}

// Lists the Tools menu in order, separators as "-", so an added, moved or renamed item fails here.
void TestMainWindow::toolsMenu()
{
    QStringList items;
    for (QAction *action : form().Tools1->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + u'=' + action->text());
    QCOMPARE(items,
             (QStringList{"LoadcoloursfromROM1=Load colours from ROM...",
                          "Savecoloursaspatch1=Save colours as patch...", "-", "Createpatch1=Create patch...",
                          "Applypatch1=Apply patch...", "-", "Consolecolors1=Console colours...",
                          "Showcolorsasontheconsole1=Show colours as on the console", "-",
                          "Copycolourcodes1=Copy colour codes", "Pastecolourcodes1=Paste colour codes", "Redo1=Redo",
                          "-", "Fixheaderchecksumwhenpatching1=Fix header checksum when patching"}));
    // Every toggle off at the start; Redo has nothing to take back yet.
    for (QAction *action : form().Tools1->actions())
        QVERIFY2(!action->isChecked(), qPrintable(action->objectName()));
    // Redo starts disabled because no undo has happened yet.
    QVERIFY(!form().Redo1->isEnabled());
    QCOMPARE(form().Redo1->shortcuts(),
             (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                  QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
    // The Undo button is as designed: Ctrl+Z is the window's, not the button's.
    QCOMPARE(form().Button10->text(), QStringLiteral("Undo"));
    QVERIFY(form().Button10->shortcut().isEmpty());
    // Ctrl+Z belongs to a window-wide shortcut, so it undoes from any focused widget, as
    // ctrlZUndoesAsTheUndoButton checks.
    QCOMPARE(form().UndoShortcut->key(), QKeySequence(QStringLiteral("Ctrl+Z")));
}

// At start the colours, codes, swatches and picture all come from the start colours; a swatch has
// a black pixel at its corner and its colour at the centre.
void TestMainWindow::startUpView()
{
    QCOMPARE(colors(), kStartColours);
    QCOMPARE(codes(), (QStringList{"042C", "000A", "0008"}));
    const QImage swatch = form().Image2->Picture();
    QCOMPARE(swatch.size(), QSize(26, 13));
    QCOMPARE(swatch.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(swatch.pixel(12, 6), Rgb(kStartColours[0]));
    QCOMPARE(shownPicture().size(), QSize(330, 290));
}

// Rows are numbered as the buttons, so preset N is ButtonN, and each row's tag is that button's
// caption.
void TestMainWindow::presetButtons_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("Black palette") << 1 << QStringList{"0444", "0222", "0000"};
    QTest::newRow("Blue palette") << 2 << QStringList{"0C86", "0C44", "0A22"};
    QTest::newRow("Red palette") << 3 << QStringList{"042C", "000A", "0008"};
    QTest::newRow("Green palette") << 4 << QStringList{"00A0", "0060", "0020"};
    QTest::newRow("Yellow palette") << 5 << QStringList{"00CE", "006A", "0028"};
    QTest::newRow("Opp 1 palette") << 6 << QStringList{"0608", "0406", "0204"};
    QTest::newRow("Opp 2 palette") << 7 << QStringList{"0888", "0666", "0444"};
    QTest::newRow("Opp 3 palette") << 8 << QStringList{"084C", "084A", "0628"};
}

void TestMainWindow::presetButtons()
{
    QFETCH(int, preset);
    QFETCH(QStringList, codes);
    auto *button = form().findChild<QPushButton *>(QStringLiteral("Button%1").arg(preset));
    QCOMPARE(button->text(), QString::fromLatin1(QTest::currentDataTag()));
    click(button);
    QCOMPARE(this->codes(), codes);
    // The preset table is zero-based while the buttons start at 1.
    const Colors &expected = PresetPalettes[static_cast<std::size_t>(preset - 1)].colors;
    TImage *swatches[] = {form().Image2, form().Image3, form().Image4};
    const TBitmap templateBitmap = ShippedTemplate();
    const QImage templ = ImageOf(templateBitmap);
    const std::vector<int> markers = EditorFacts::MarkerMap(templateBitmap);
    const QImage shown = shownPicture();
    for (std::size_t k = 0; k < 3; ++k) {
        // For the Red palette the swatches must show the start colours, whose codes the row
        // shares; every other preset shows its own table colours.
        const TColor snapped = preset == 3 ? kStartColours[k] : expected[k];
        QCOMPARE(swatches[k]->Picture().pixel(5, 5), Rgb(snapped));
    }
    // The car bodies show the preset; every other pixel is the template's own.
    std::size_t at = 0;
    // Walks the 330 by 290 picture in row order, in step with the marker map, which gives each
    // pixel's colour index or a negative value for template pixels.
    for (int y = 0; y < 290; ++y)
        for (int x = 0; x < 330; ++x, ++at) {
            const int marker = markers[at];
            const QRgb want = marker < 0 ? templ.pixel(x, y) : Rgb(colors()[static_cast<std::size_t>(marker)]);
            if (shown.pixel(x, y) != want)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is wrong").arg(x).arg(y)));
        }
}

// Eleven preset changes give twelve states, the start at index 0; the test expects the history to
// keep ten earlier states, so the start state is lost.
void TestMainWindow::undoThroughTheWindow()
{
    // Eleven recorded changes, then eleven undos: the oldest kept state repeats.
    std::vector<Colors> states{colors()};
    QAbstractButton *buttons[] = {form().Button1, form().Button2, form().Button4, form().Button5,
                                  form().Button6, form().Button7, form().Button8, form().Button1,
                                  form().Button2, form().Button4, form().Button5};
    for (QAbstractButton *b : buttons) {
        click(b);
        states.push_back(colors());
    }
    // A copy between the changes is not recorded.
    form().Copyfromcolor21->trigger();
    // Ten undos walk back from states[10] to states[1], the oldest kept state.
    for (int i = 10; i >= 1; --i) {
        click(form().Button10);
        QCOMPARE(colors(), states[static_cast<std::size_t>(i)]);
    }
    // The eleventh undo has no older state left, so colours stay at states[1], the Black palette.
    click(form().Button10);
    QCOMPARE(colors(), states[1]);
    QCOMPARE(codes(), (QStringList{"0444", "0222", "0000"}));
}

// The colour dialog opens on the swatch's colour and its answer is snapped to a console colour;
// #bd0000 becomes red 182, 0x0000B6, code 000A.
void TestMainWindow::colourDialogSnapsOrCancels()
{
    QColor openedOn;
    AnswerColorDialog(QStringLiteral("#bd0000"), &openedOn);
    QTest::mouseClick(form().Image3, Qt::LeftButton);
    QCOMPARE(openedOn, QColor(182, 0, 0)); // opens on colour 2 as it is
    QCOMPARE(colors()[1], TColor{0x0000B6});
    QCOMPARE(codes()[1], QStringLiteral("000A"));

    AnswerColorDialog(QStringLiteral("#1234fe"), &openedOn);
    QTest::mouseClick(form().Image2, Qt::LeftButton);
    QCOMPARE(openedOn, QColor(219, 36, 73));
    QCOMPARE(colors()[0], TColor{0xFF2400}); // red 0x12 snaps to 0, green 0x34 to 36, blue 0xFE to 255
    QCOMPARE(codes()[0], QStringLiteral("0E20"));

    const Colors before = colors();
    const QImage pictureBefore = shownPicture();
    CancelColorDialog(&openedOn);
    QTest::mouseClick(form().Image4, Qt::LeftButton);
    QCOMPARE(openedOn, QColor(146, 0, 0));
    QCOMPARE(colors(), before);
    // Cancel leaves the picture as it was too, not only the colours.
    QCOMPARE(shownPicture(), pictureBefore);
    // The cancel recorded nothing: undo goes back past the two confirmed picks, one at a time.
    click(form().Button10);
    QCOMPARE(colors(), kStartColours);
}

// Each draw gives one colour. The largest int draw gives white, and the third, 0xBD above
// 16777216, gives the same red as #bd0000 snapped to 0xB6, so only the low 24 bits count here.
void TestMainWindow::randomButtonDrawsThreeValues()
{
    m_random.draws = {0, 2147483647, 0x0000BD + 16777216};
    click(form().Button9);
    // Exactly three draws, one per colour, are taken for one click.
    QCOMPARE(m_random.drawn, 3);
    QCOMPARE(colors(), (Colors{0x000000, 0xFFFFFF, 0x0000B6}));
    QCOMPARE(codes(), (QStringList{"0000", "0EEE", "000A"}));
    click(form().Button10);
    QCOMPARE(colors(), kStartColours);
}

// Ctrl+Z is sent to Button3, which has no shortcut of its own, to show the window-wide shortcut
// reaches it.
void TestMainWindow::ctrlZUndoesAsTheUndoButton()
{
    click(form().Button1);
    click(form().Button5);
    const EditorState before = form().editor().state;
    // From wherever the focus is in the window.
    QTest::keyClick(form().Button3, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(codes(), (QStringList{"0444", "0222", "0000"}));
    // The history as the button's undo leaves it: every state one up, the oldest kept twice.
    const auto &history = form().editor().state.history.entries;
    // After one undo each colour's history entry i holds what entry i + 1 held before, and the
    // last entry keeps its old value, so the oldest state is kept twice.
    for (std::size_t k = 0; k < 3; ++k) {
        for (std::size_t i = 0; i + 1 < kHistoryDepth; ++i)
            QCOMPARE(history[k][i], before.history.entries[k][i + 1]);
        QCOMPARE(history[k][kHistoryDepth - 1], before.history.entries[k][kHistoryDepth - 1]);
    }
    QTest::keyClick(&form(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(colors(), kStartColours);
}

// Walks black, yellow, green, then undoes twice, and checks redo retraces the undos one at a time,
// history included.
void TestMainWindow::redoTakesBackUndosUntilTheNextChange()
{
    click(form().Button1); // black
    click(form().Button5); // yellow
    click(form().Button4); // green
    const EditorState green = form().editor().state;
    click(form().Button10);
    const EditorState yellow = form().editor().state;
    QVERIFY(form().Redo1->isEnabled());
    QTest::keyClick(&form(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(codes(), (QStringList{"0444", "0222", "0000"}));
    // Ctrl+Y, Ctrl+Shift+Z and the menu item each take back one undo, the history with it.
    QTest::keyClick(&form(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(colors(), yellow.currentColors);
    QCOMPARE(form().editor().state.history.entries, yellow.history.entries);
    QTest::keyClick(&form(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(colors(), green.currentColors);
    QCOMPARE(form().editor().state.history.entries, green.history.entries);
    // After both undos are taken back nothing remains to redo, so the action is disabled and
    // another Ctrl+Y leaves green.
    QVERIFY(!form().Redo1->isEnabled());
    QTest::keyClick(&form(), Qt::Key_Y, Qt::ControlModifier); // nothing left
    QCOMPARE(colors(), green.currentColors);
    click(form().Button10);
    // Redo through the menu item takes back the single undo made just before it.
    form().Redo1->trigger();
    QCOMPARE(colors(), green.currentColors);
    // A change ends it: nothing to take back, and the change stays.
    click(form().Button10);
    QVERIFY(form().Redo1->isEnabled());
    // A change, even the unrecorded copy, clears what could be redone, so Ctrl+Y afterwards must
    // leave the copied colours.
    form().Copyfromcolor21->trigger();
    QVERIFY(!form().Redo1->isEnabled());
    const Colors copied = colors();
    QTest::keyClick(&form(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(colors(), copied);
}

// The clipboard is first set to other text, so the comparison proves the copy wrote it; codes are
// separated by single spaces.
void TestMainWindow::copyColourCodes()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    form().Copycolourcodes1->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("042C 000A 0008"));
    click(form().Button2);
    form().Copycolourcodes1->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0C86 0C44 0A22"));
    // Copying changes nothing and records nothing.
    click(form().Button10);
    QCOMPARE(colors(), kStartColours);
}

// Rows give clipboard text and the codes it must yield: console codes, #RRGGBB colours snapped to
// console colours, mixed with commas and lower case, and the colours already there.
void TestMainWindow::pasteColourCodes_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("codes as copied") << "0C86 0C44 0A22" << QStringList{"0C86", "0C44", "0A22"};
    QTest::newRow("web colours, snapped") << "#DC2548\n#0A0BFE\n#FFFFFE" << QStringList{"042C", "0E00", "0EEE"};
    QTest::newRow("both, commas, lower case") << "#dc2548, 0c86,0008" << QStringList{"042C", "0C86", "0008"};
    QTest::newRow("the colours already there") << "042C 000A 0008" << QStringList{"042C", "000A", "0008"};
}

void TestMainWindow::pasteColourCodes()
{
    QFETCH(QString, clipboard);
    QFETCH(QStringList, codes);
    // Starts from the Black palette, so the paste has something to differ from and one undo can be
    // checked.
    click(form().Button1);
    const EditorState before = form().editor().state;
    QGuiApplication::clipboard()->setText(clipboard);
    form().Pastecolourcodes1->trigger();
    QCOMPARE(this->codes(), codes);
    // One recorded change, which Undo takes back.
    for (std::size_t k = 0; k < 3; ++k)
        QCOMPARE(form().editor().state.history.entries[k][0], before.currentColors[k]);
    click(form().Button10);
    QCOMPARE(colors(), before.currentColors);
    QCOMPARE(form().editor().state.history.entries, before.history.entries);
}

// Rows give unreadable clipboard text and the exact message shown: empty text, too few words, and
// one reason per bad word on its own line.
void TestMainWindow::pasteSaysWhatItCannotRead_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << ""
                           << "Cannot paste colour codes: there is no text to read; copy three colour codes such "
                              "as \"042C 000A 0008\", or three #RRGGBB colours, first.";
    QTest::newRow("two colours") << "0C86 0C44"
                                 << "Cannot paste colour codes: \"0C86 0C44\" holds 2 words, not the "
                                    "three colours of colours 1, 2 and 3 (such as \"042C 000A 0008\").";
    QTest::newRow("two words that are no colours")
        << "0C87 #0C44 0A22"
        << "Cannot paste colour codes:\ncolour 1, \"0C87\", is not a console colour: digit 7 is "
           "odd (the console's digits are 0 2 4 6 8 A C E).\ncolour 2, \"#0C44\", is malformed: a "
           "web colour is # and six hexadecimal digits.";
}

void TestMainWindow::pasteSaysWhatItCannotRead()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, message);
    click(form().Button1);
    const EditorState before = form().editor().state;
    QGuiApplication::clipboard()->setText(clipboard);
    QString shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The box's icon is read before accepting it, because the box is gone once the answer returns.
    ModalDriver::WhenModal([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            icon = box->icon();
        shown = ModalDriver::AcceptMessageBox(modal);
    });
    form().Pastecolourcodes1->trigger();
    // A queued answer left over when no box came must not answer a box in a later test.
    ModalDriver::DropPendingAnswers();
    QCOMPARE(shown, message);
    QCOMPARE(icon, QMessageBox::Critical);
    // Nothing taken, nothing recorded.
    QCOMPARE(colors(), before.currentColors);
    QCOMPARE(form().editor().state.history.entries, before.history.entries);
}

// Rows run the dialog once with and once without the console option; the same answer, #a0a0a0,
// yields 0888 in one and 0AAA in the other, and colour 3 opens on 146 or 144 red.
void TestMainWindow::colourDialogAgreesWithTheSwatches_data()
{
    QTest::addColumn<bool>("measured"); // "Show colours as on the console"
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QColor>("openedOn"); // colour 3, 0008, as its swatch shows it
    QTest::addColumn<QString>("code");    // colour 3 once the answer is taken
    QTest::newRow("linear") << false << "#a0a0a0" << QColor(146, 0, 0) << "0888";
    QTest::newRow("as on the console") << true << "#a0a0a0" << QColor(144, 0, 0) << "0AAA";
}

void TestMainWindow::colourDialogAgreesWithTheSwatches()
{
    QFETCH(bool, measured);
    QFETCH(QString, answer);
    QFETCH(QColor, openedOn);
    QFETCH(QString, code);
    if (measured)
        form().Showcolorsasontheconsole1->trigger();
    // The swatch's centre pixel, taken before the dialog opens, is what the dialog must open on.
    const QRgb swatch = form().Image4->Picture().pixel(12, 6);
    QString title;
    QColor opened;
    ModalDriver::WhenModal([&](QWidget *modal) {
        title = modal->windowTitle();
        opened = ModalDriver::AnswerColorDialog(modal, answer);
    });
    QTest::mouseClick(form().Image4, Qt::LeftButton);
    ModalDriver::DropPendingAnswers();
    QCOMPARE(opened, openedOn);
    QCOMPARE(opened.rgb(), swatch); // the swatch's own colour
    // The dialog's title carries the same en-dash sign as the window's only while the option is
    // on.
    QCOMPARE(title.endsWith(QStringLiteral(" \u2013 colours as on the console")), measured);
    QCOMPARE(codes()[2], code);
}

void TestMainWindow::colourDialogFitsTheScreen()
{
    // Run once more by CTest on a small screen scaled by two (tst_main_window_small_screen),
    // where Qt's colour dialog as it comes is taller than the screen.
    bool came = false;
    QStringList off;
    ModalDriver::WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        QVERIFY2(dialog, "the colour dialog did not open");
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        came = true;
        // The buttons and the line edit are the parts a user must reach, so those are the ones
        // checked against the screen.
        QList<const QWidget *> parts;
        for (QAbstractButton *button : dialog->findChild<QDialogButtonBox *>()->buttons())
            parts << button;
        parts << dialog->findChild<QLineEdit *>();
        off = ScreenChecks::OffTheScreen(dialog, parts);
        // Cancelled so the test changes no colour, whatever the dialog's layout.
        ModalDriver::CancelDialog(modal);
    });
    QTest::mouseClick(form().Image2, Qt::LeftButton);
    ModalDriver::DropPendingAnswers();
    QVERIFY(came);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QStringLiteral("; "))));
}

// Makes the random source throw, and checks the click's handler shows the message in a critical
// box while the window stays open and usable.
void TestMainWindow::handlerExceptionShowsErrorBoxAndGoesOn()
{
    m_random.failure = "random source failed";
    QString shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalDriver::WhenModal([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            icon = box->icon();
        shown = ModalDriver::AcceptMessageBox(modal);
    });
    click(form().Button9);
    QCOMPARE(shown, QStringLiteral("random source failed"));
    QCOMPARE(icon, QMessageBox::Critical);
    QVERIFY(form().isVisible());
    // The handler ended where it threw: the state was recorded, nothing else changed.
    QCOMPARE(colors(), kStartColours);
    // With the failure cleared, a normal click must work again, proving the failure left the
    // window in a working state.
    m_random.failure = nullptr;
    click(form().Button1);
    QCOMPARE(codes(), (QStringList{"0444", "0222", "0000"}));
}

// One row per kind of error the program throws, each with the message the guard must show.
void TestMainWindow::everyErrorOfTheProgramShowsItsMessage_data()
{
    QTest::addColumn<std::function<void()>>("handler");
    QTest::addColumn<QString>("message");

    using Handler = std::function<void()>;
    QTest::newRow("Exception") << Handler([] { throw Exception(QStringLiteral("no clock")); }) << "no clock";
    QTest::newRow("RomError") << Handler([] { throw RomError(QStringLiteral("it is a directory")); })
                              << "it is a directory";
    QTest::newRow("PatchError") << Handler([] {
        throw PatchError(PatchError::Reason::BadSignature, QStringLiteral("no patch"));
    }) << "no patch";
    QTest::newRow("CliError") << Handler([] { throw UsageError(QStringLiteral("bad slot")); }) << "bad slot";
    QTest::newRow("std::exception") << Handler([] { throw std::runtime_error("out of room"); }) << "out of room";
}

void TestMainWindow::everyErrorOfTheProgramShowsItsMessage()
{
    QFETCH(std::function<void()>, handler);
    QFETCH(QString, message);
    QString shown = QStringLiteral("<no box>");
    ModalDriver::WhenModal([&](QWidget *modal) { shown = ModalDriver::AcceptMessageBox(modal); });
    // Guard runs the handler; the row's exception must end in a box showing its own message, or
    // shown keeps "<no box>" and the comparison fails.
    TApplication::Guard(handler);
    QCOMPARE(shown, message);
}

// Builds a second window whose clock throws, so the answer is queued first: the box comes during
// the constructor.
void TestMainWindow::startUpExceptionLeavesWindowOpen()
{
    QString shown;
    ModalDriver::WhenModal([&](QWidget *modal) { shown = ModalDriver::AcceptMessageBox(modal); });
    ScriptedRandom random;
    // The clock is read first at start-up; its failure stops the start-up there.
    TForm1 broken(nullptr, &random, []() -> std::time_t { throw Exception(QStringLiteral("no clock")); });
    QCOMPARE(shown, QStringLiteral("no clock"));
    broken.show();
    QVERIFY(QTest::qWaitForWindowExposed(&broken));
    // Start-up stopped at the clock, so the code labels were never filled and the picture was
    // never drawn.
    QCOMPARE(broken.Label4->text(), QString());
    QVERIFY(broken.Image1->Picture().isNull());
}

// RunGuarded must return 0 whether the body throws an Exception, throws something that is no
// exception, or returns normally.
void TestMainWindow::outermostGuardReturnsZero()
{
    struct Case
    {
        std::function<void()> body;
        QString message;
    };
    const Case cases[] = {
        {[] { throw Exception(QStringLiteral("start-up failed")); }, QStringLiteral("start-up failed")},
        {[] { throw 42; }, QString()},
        {[] {}, QStringLiteral("<none>")},
    };
    for (const Case &c : cases) {
        QString shown = QStringLiteral("<none>");
        if (c.message != QStringLiteral("<none>"))
            ModalDriver::WhenModal([&](QWidget *modal) { shown = ModalDriver::AcceptMessageBox(modal); });
        // A thrown int is expected to show a box with empty text.
        QCOMPARE(RunGuarded(c.body), 0);
        QCOMPARE(shown, c.message);
    }
}

int main(int argc, char *argv[])
{
    // The program's own application object is made and initialized before any test, so the windows
    // run as they do in the program.
    TApplication app(argc, argv);
    Application->Initialize();
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_main_window.moc"
