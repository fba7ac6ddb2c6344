/*
 * Drives the main window's "Load colours from ROM..." command and its ROM patch commands end to
 * end under Qt Test, with every modal answered by a ModalDriver handler queued before the command
 * is triggered. Each test writes a synthetic ROM into a fresh temporary directory, runs one
 * command, and then checks what the palettes dialog showed, the editor colours and undo history,
 * what the file chooser proposed, or the ROM bytes on disk. A handler for a dialog that opens only
 * after another is queued from inside the earlier dialog's handler, so it is already waiting when
 * that dialog opens. DropPendingAnswers after each trigger clears handlers that never ran, so they
 * cannot answer a later test's modal. Popup menus are not modal, so WhenPopup polls for them
 * instead.
 */
#include "model/ConsoleColor.h"
#include "model/ConsoleLevels.h"
#include "rom/RomImage.h"
#include "support/EditorFixtures.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"
#include "support/PreviewChecks.h"
#include "support/QuietOffscreen.h"
#include "support/ScratchFiles.h"
#include "support/ScreenChecks.h"
#include "support/SyntheticRom.h"
#include "ui/RomPalettesDialog.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "widgets/TApplication.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// Registered so RomLayout can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(RomLayout)

namespace {

// The summary line of the dialog must begin with "File: " and this name, which the first test
// checks.
const QString kRomName = QStringLiteral("Kavazor_(U)_[!].bin");
// The window's three colour codes at start; Undo after any single taken palette must return to
// exactly these.
const std::array<QString, 3> kStartCodes{"042C", "000A", "0008"};
// The codes shown after the Yellow palette (row kYellowRow) is taken, whether whole or through the
// swatch menu's default item.
const std::array<QString, 3> kYellowCodes{"00CE", "006A", "0028"};
// Zero-based row of the Yellow palette among the dialog's 32 rows.
constexpr int kYellowRow = 4;
// Zero-based row of "Opponent 3 palette", which the dialog lists disabled with the note "not a
// console colour" in column 5.
constexpr int kOpponent3Row = 7;

// How the user takes a palette in the dialog.
enum class Choice { OkButton, DoubleClick, Enter, Cancel };

// What the user saw on the way.
struct LoadRun
{
    // Text of the dialog's SummaryLabel, with file, layout, title and checksum joined by a middle
    // dot.
    QString summary;
    // Column 0 of every top-level row, in order; filled even when the dialog is then cancelled.
    QStringList names;
    // Starts true so a test sees false only if the dialog really reported the row as disabled.
    bool opponent3Enabled = true;
    // Column 5 text of the Opponent 3 row.
    QString opponent3Note;
    // Texts of accepted message boxes, in the order they appeared.
    QStringList messages;
};

// Queues one handler that accepts the next modal as a message box and appends its text; the patch
// tests compare the list with exactly one "... patched!" or failure message.
void CollectMessage(LoadRun &run)
{
    // The 5000 and Expect::Optional are passed to WhenModal together with the handler.
    ModalDriver::WhenModal([&run](QWidget *modal) { run.messages << ModalDriver::AcceptMessageBox(modal); }, 5000,
                           ModalDriver::Expect::Optional);
}

// Queues a handler that records what the palettes dialog shows, selects the Yellow row, then
// closes the dialog the way choice says. A failed QVERIFY2 or QCOMPARE inside the lambda returns
// only from the lambda, so the test goes on and fails on its later checks.
void AnswerPalettesDialog(LoadRun &run, Choice choice)
{
    ModalDriver::WhenModal([&run, choice](QWidget *modal) {
        auto *dialog = qobject_cast<RomPalettesDialog *>(modal);
        QVERIFY2(dialog, "the ROM palettes dialog did not open");
        QCOMPARE(dialog->windowTitle(), QStringLiteral("ROM palettes"));
        run.summary = dialog->SummaryLabel->text();
        QTreeWidget *list = dialog->PaletteList;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            run.names << list->topLevelItem(i)->text(0);
        QTreeWidgetItem *opponent3 = list->topLevelItem(kOpponent3Row);
        // The flags are masked with ItemIsEnabled and turned into a bool; a disabled row gives
        // false.
        run.opponent3Enabled = opponent3->flags() & Qt::ItemIsEnabled;
        run.opponent3Note = opponent3->text(5);

        QTreeWidgetItem *yellow = list->topLevelItem(kYellowRow);
        // Selection is set before every choice, so OK and Enter take row 4, and the clicks below
        // land on that same row.
        list->setCurrentItem(yellow);
        // visualItemRect is in viewport coordinates, which is why the mouse events below go to the
        // viewport and not to the list.
        const QRect cell = list->visualItemRect(yellow);
        switch (choice) {
        case Choice::OkButton:
            dialog->ButtonBox->button(QDialogButtonBox::Ok)->click();
            break;
        case Choice::DoubleClick:
            // The first click selects, the second opens, as with a real double-click.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            break;
        case Choice::Enter:
            // Focus is set on the list before Return is sent to it, the way a user would reach it
            // from the keyboard.
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
            break;
        case Choice::Cancel:
            // Even on cancel, run already holds the summary and names, so cancelChangesNothing can
            // still check that 32 rows were listed.
            ModalDriver::CancelDialog(modal);
            break;
        }
    });
}

// Answers the ROM chooser with path, then whatever follows.
void AnswerChooser(const QString &path, const std::function<void()> &next = {})
{
    // next runs before the chooser is answered, so handlers for the dialogs that answering opens
    // are already queued when they appear.
    ModalDriver::WhenModal([path, next](QWidget *modal) {
        if (next)
            next();
        QVERIFY(ModalDriver::AnswerFileDialog(modal, path));
    });
}

// What the file dialog that command opens proposes, as a full path; the dialog is cancelled.
QString ProposedBy(QAction *command)
{
    // Stays empty if no file dialog opened.
    QString proposed;
    ModalDriver::WhenModal([&](QWidget *modal) {
        auto *chooser = qobject_cast<QFileDialog *>(modal);
        QVERIFY2(chooser, "no file dialog opened");
        // The proposal is the chooser's directory joined with the text of its "fileNameEdit" line
        // edit, a child of Qt's own (non-native) file dialog.
        proposed = QDir(chooser->directory()).filePath(chooser->findChild<QLineEdit *>("fileNameEdit")->text());
        ModalDriver::CancelDialog(modal);
    });
    // trigger() returns only after the chooser's modal loop has ended, so proposed is filled by
    // the time it is read.
    command->trigger();
    // Clears the handler if the command opened no dialog, so it cannot answer some later modal.
    ModalDriver::DropPendingAnswers();
    return proposed;
}

// The three colour codes the window shows, for comparison with kStartCodes and kYellowCodes.
std::array<QString, 3> Codes(TForm1 &form)
{
    return {form.Label4->text(), form.Label5->text(), form.Label6->text()};
}

using Colors = std::array<TColor, 3>;
// Each colour is built from its three channel levels; the trailing comments give the matching
// codes, and kYellow matches kYellowCodes.
const Colors kBlue{ColorOfLevels({3, 4, 6}), ColorOfLevels({7, 7, 7}), ColorOfLevels({0, 0, 0})};   // 0C86 0EEE 0000
const Colors kYellow{ColorOfLevels({7, 6, 0}), ColorOfLevels({5, 3, 0}), ColorOfLevels({4, 1, 0})}; // 00CE 006A 0028

// A menu that pops up is no modal dialog: it is waited for as the active popup, then
// handed to action.
void WhenPopup(const std::function<void(QMenu *)> &action, int triesLeft = 200)
{
    // Checks every 10 ms; the timer fires only while an event loop runs, such as the dialog's
    // modal loop or the menu's own exec.
    QTimer::singleShot(10, [action, triesLeft] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            action(menu);
            return;
        }
        // After 200 retries (about 2 s at 10 ms each) it gives up with a warning, and the test
        // then fails on what the menu would have done.
        if (triesLeft > 0)
            WhenPopup(action, triesLeft - 1);
        else
            qWarning("no menu popped up");
    });
}

// The item of menu whose text starts with start.
QAction *Item(QMenu *menu, const QString &start)
{
    // The first match wins, and nullptr is returned when none matches; texts keep their "&"
    // mnemonic, so start must include it, for example "Take 00CE as Color &2".
    for (QAction *action : menu->actions())
        if (action->text().startsWith(start))
            return action;
    return nullptr;
}

} // namespace

// Outside the anonymous namespace, at global scope, as the macro requires; it makes Choice usable
// as a data column.
Q_DECLARE_METATYPE(Choice)

class TestRomPalettesWindow : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all tests to install the offscreen message handling.
    void initTestCase() { InstallQuietOffscreenMessages(); }
    void init();
    void cleanup();

    void choosingLoadsOneUndoableChange_data();
    void choosingLoadsOneUndoableChange();
    void cancelChangesNothing();
    void chooserKeepsItsRomToItself();
    void unreadableFileIsToldAndChangesNothing();
    void swatchesInTrueColoursAtTheShownLevels_data();
    void swatchesInTrueColoursAtTheShownLevels();
    void startingSizeFitsTheScreen();
    void toolsMenuItems();
    void checksumOptionFixesTheHeader_data();
    void checksumOptionFixesTheHeader();
    void checksumOptionFailureReportsNothingPatched();

    void selectionShowsOnTheCarsAndCancelPutsBack_data();
    void selectionShowsOnTheCarsAndCancelPutsBack();
    void oneColourTakenAlone_data();
    void oneColourTakenAlone();
    void swatchMenuOnlyOnColours();
    void carsStayInView_data();
    void carsStayInView();
    void proposedRomTakenIsTheRomLoadedFrom();

private:
    // Each test gets a new m_dir from init, so the same file name never carries over between
    // tests.
    QString romPath() const { return m_dir->filePath(kRomName); }
    // Chooses the ROM in "Load colours from ROM..." and hands the palettes dialog to
    // action, which leaves it open (then cancelled) or closes it.
    void InPalettesDialog(const std::function<void(RomPalettesDialog &)> &action)
    {
        // Capturing by reference works because trigger() below runs both modal loops to their end
        // before this function returns.
        AnswerChooser(romPath(), [&] {
            ModalDriver::WhenModal([&](QWidget *modal) {
                auto *dialog = qobject_cast<RomPalettesDialog *>(modal);
                QVERIFY2(dialog, "the ROM palettes dialog did not open");
                action(*dialog);
                // If action left the dialog open, it is cancelled here so trigger() can return and
                // nothing is taken.
                if (dialog->isVisible())
                    ModalDriver::CancelDialog(dialog);
            });
        });
        // Opens the chooser; the queued handlers answer it and then the palettes dialog inside
        // this call.
        m_form->LoadcoloursfromROM1->trigger();
        ModalDriver::DropPendingAnswers();
    }
    void writeRom(const QByteArray &raw, RomLayout layout)
    {
        // The raw image is converted to layout first, so the file on disk is what a ROM of that
        // layout looks like.
        QVERIFY(ScratchFiles::WriteFile(romPath(), SyntheticRom::ToLayout(raw, layout)));
    }

    // Recreated in init and removed in cleanup together with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Passed to the fixture, which keeps its address, so the member must outlive m_window.
    ScriptedRandom m_random;
    std::unique_ptr<MainWindowFixture> m_window;
    // Points into m_window's form and is not owned; cleanup nulls it before the window is
    // destroyed.
    TForm1 *m_form = nullptr;
};

void TestRomPalettesWindow::init()
{
    // The directory comes before the window, so romPath() is valid from a test's first line.
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<MainWindowFixture>(&m_random);
    // A window that did not become active would leave keyboard and focus checks without meaning,
    // so the test stops here.
    QVERIFY(m_window->IsActive());
    m_form = &m_window->Form();
}

void TestRomPalettesWindow::cleanup()
{
    // Stray modals or popups left by a failed test are closed first, before the window they belong
    // to is destroyed.
    ModalDriver::CloseStrayWindows();
    m_form = nullptr;
    m_window.reset();
    // Removed last, after the window, which may still refer to the ROM path in its dialogs.
    m_dir.reset();
}

void TestRomPalettesWindow::choosingLoadsOneUndoableChange_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<RomLayout>("layout");
    // Each row pairs one way of taking the palette with a different file layout, so three rows
    // cover every choice and every layout.
    QTest::newRow("OK, raw") << Choice::OkButton << RomLayout::Raw;
    QTest::newRow("double-click, SMD") << Choice::DoubleClick << RomLayout::Smd;
    QTest::newRow("Enter, byte-swapped") << Choice::Enter << RomLayout::ByteSwapped;
}

void TestRomPalettesWindow::choosingLoadsOneUndoableChange()
{
    QFETCH(Choice, choice);
    QFETCH(RomLayout, layout);
    writeRom(SyntheticRom::Make(), layout);
    // The file bytes in their on-disk layout, compared again after loading to show that reading
    // writes nothing.
    const QByteArray before = ScratchFiles::ReadFile(romPath());

    LoadRun run;
    // The palettes handler is queued inside the chooser's handler, so it waits for the dialog that
    // answering the chooser opens.
    AnswerChooser(romPath(), [&] { AnswerPalettesDialog(run, choice); });
    m_form->LoadcoloursfromROM1->trigger();
    ModalDriver::DropPendingAnswers();

    QVERIFY2(run.summary.startsWith(QStringLiteral("File: ") + kRomName + QStringLiteral(" \u00B7 ")),
             qPrintable(run.summary));
    QVERIFY2(run.summary.contains(QStringLiteral("Layout: ") + RomLayouts::Name(layout)), qPrintable(run.summary));
    QVERIFY2(run.summary.contains(QStringLiteral("Title: KAVAZOR OVERSEAS")), qPrintable(run.summary));
    QVERIFY2(run.summary.contains(QStringLiteral("Checksum: correct")), qPrintable(run.summary));
    // 32 rows: the named palettes in rows 0 to 7, then 24 "Hack by Qe_" palettes in rows 8 to 31,
    // since 8 + 24 = 32.
    QCOMPARE(run.names.size(), 32);
    QCOMPARE(run.names.at(0), QStringLiteral("Black palette"));
    QCOMPARE(run.names.at(7), QStringLiteral("Opponent 3 palette"));
    QCOMPARE(run.names.at(8), QStringLiteral("Hack by Qe_ palette 1"));
    QCOMPARE(run.names.at(31), QStringLiteral("Hack by Qe_ palette 24"));
    QVERIFY(!run.opponent3Enabled);
    QCOMPARE(run.opponent3Note, QStringLiteral("not a console colour"));

    // Taking a palette is a single recorded change: one Undo puts the start codes back.
    QCOMPARE(Codes(*m_form), kYellowCodes);
    QCOMPARE(ScratchFiles::ReadFile(romPath()), before); // reading changes nothing
    m_form->Button10->click();                           // Undo
    QCOMPARE(Codes(*m_form), kStartCodes);
}

void TestRomPalettesWindow::cancelChangesNothing()
{
    writeRom(SyntheticRom::Make(), RomLayout::Raw);
    m_form->Button5->click(); // Yellow palette, so Undo has a state to return to
    // A copy, so later changes to the editor cannot alter what it is compared with.
    const EditorState before = m_form->editor().state;
    LoadRun run;
    AnswerChooser(romPath(), [&] { AnswerPalettesDialog(run, Choice::Cancel); });
    m_form->LoadcoloursfromROM1->trigger();
    ModalDriver::DropPendingAnswers();
    QCOMPARE(run.names.size(), 32);
    // Cancelling must leave both the colours and the history exactly as they were.
    QCOMPARE(m_form->editor().state.currentColors, before.currentColors);
    QCOMPARE(m_form->editor().state.history.entries, before.history.entries);

    // Cancel in the chooser: no dialog at all. It proposed the ROM chosen before.
    ModalDriver::WhenModal([](QWidget *modal) { ModalDriver::CancelDialog(modal); });
    // Only the chooser opens this time; its queued handler cancels it.
    m_form->LoadcoloursfromROM1->trigger();
    ModalDriver::DropPendingAnswers();
    // The chooser still holds the path chosen by the first load, which is what it proposes again.
    QCOMPARE(m_form->RomOpenDialog1->FileName, romPath());
    QCOMPARE(m_form->editor().state.currentColors, before.currentColors);
}

void TestRomPalettesWindow::chooserKeepsItsRomToItself()
{
    // Before any load the chooser proposes the ROM last patched; what it chooses never
    // becomes the ROM the patch commands propose, so loading colours from a reference
    // ROM cannot make the next patch write to it.
    writeRom(SyntheticRom::Make(), RomLayout::Raw);
    // A second ROM, set as the last patched file below, so the chooser's first proposal can be
    // told apart from romPath().
    const QString patched = m_dir->filePath(QStringLiteral("patched.bin"));
    QVERIFY(ScratchFiles::WriteFile(patched, SyntheticRom::Make()));
    // Before any load, the chooser proposes whatever SaveDialog1 holds.
    m_form->SaveDialog1->FileName = patched;

    QString proposed;
    QStringList filters;
    LoadRun run;
    // One handler reads the chooser's proposal and filters, queues the palettes answer, then
    // answers the chooser with the other ROM.
    ModalDriver::WhenModal([&](QWidget *modal) {
        auto *chooser = qobject_cast<QFileDialog *>(modal);
        QVERIFY2(chooser, "the ROM chooser did not open");
        proposed = QDir(chooser->directory()).filePath(chooser->findChild<QLineEdit *>("fileNameEdit")->text());
        // fileTypeCombo is the filter combo box of Qt's own file dialog; every filter it lists is
        // collected in order.
        auto *types = chooser->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; i < types->count(); ++i)
            filters << types->itemText(i);
        AnswerPalettesDialog(run, Choice::OkButton);
        QVERIFY(ModalDriver::AnswerFileDialog(modal, romPath()));
    });
    m_form->LoadcoloursfromROM1->trigger();
    ModalDriver::DropPendingAnswers();
    QCOMPARE(proposed, patched);
    QCOMPARE(filters, (QStringList{"ROM images (*.bin *.gen *.md *.smd)", "All files (*)"}));
    QCOMPARE(Codes(*m_form), kYellowCodes);
    // Loading from romPath() must leave SaveDialog1's file as the patched ROM.
    QCOMPARE(m_form->SaveDialog1->FileName, patched);

    // The patch command proposes the ROM patched before; the chooser its own last ROM.
    QCOMPARE(ProposedBy(m_form->Blackpalette1), patched);
    // After a load the chooser proposes its own last ROM, not the patched one.
    QCOMPARE(ProposedBy(m_form->LoadcoloursfromROM1), romPath());
}

void TestRomPalettesWindow::unreadableFileIsToldAndChangesNothing()
{
    writeRom(SyntheticRom::Make(), RomLayout::Raw);
    const EditorState before = m_form->editor().state;
    LoadRun run;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalDriver::WhenModal([&](QWidget *modal) {
        // Chosen while it exists, gone by the time it is read.
        ModalDriver::WhenModal([&](QWidget *box) {
            if (auto *message = qobject_cast<QMessageBox *>(box))
                icon = message->icon();
            run.messages << ModalDriver::AcceptMessageBox(box);
        });
        QVERIFY(ModalDriver::AnswerFileDialog(modal, romPath()));
        // If the remove failed, the file would still be readable and no error would be shown.
        QVERIFY(QFile::remove(romPath()));
    });
    m_form->LoadcoloursfromROM1->trigger();
    ModalDriver::DropPendingAnswers();
    QCOMPARE(run.messages.size(), 1);
    const QString told = run.messages.first();
    // The path appears with native separators, followed by the system's error text for a missing
    // file.
    QVERIFY2(told.startsWith(QStringLiteral("Cannot read file \"%1\". ").arg(QDir::toNativeSeparators(romPath())))
                 && told.contains(QStringLiteral("No such file or directory")),
             qPrintable(told));
    // The box must carry the Critical icon; NoIcon above is only the starting value.
    QCOMPARE(icon, QMessageBox::Critical); // an error, as the patch dialog's are
    QCOMPARE(m_form->editor().state.currentColors, before.currentColors);
    QCOMPARE(m_form->editor().state.history.entries, before.history.entries);
}

void TestRomPalettesWindow::swatchesInTrueColoursAtTheShownLevels_data()
{
    // True means the "Show colours as on the console" option is switched on before loading.
    QTest::addColumn<bool>("measured"); // "Show colours as on the console" on
    QTest::newRow("linear") << false;
    QTest::newRow("as on the console") << true;
}

void TestRomPalettesWindow::swatchesInTrueColoursAtTheShownLevels()
{
    QFETCH(bool, measured);
    writeRom(SyntheticRom::Make(), RomLayout::Raw);
    if (measured)
        m_form->Showcolorsasontheconsole1->trigger();
    // Swatches are expected at the same levels the option selects: Measured when it is on, Linear
    // otherwise.
    const ConsoleLevels levels = measured ? ConsoleLevels::Measured : ConsoleLevels::Linear;
    // Pixels of exactly colour in a cell of the list as drawn: the swatch's inside, 24 x 11.
    auto count = [](const QImage &list, const QRect &cell, TColor colour) {
        // Only exact RGB matches count; anti-aliased or highlighted pixels do not.
        const QRgb want = qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
        int found = 0;
        // Both ends are inclusive, since QRect's bottom() and right() are the last pixels inside.
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                found += list.pixel(x, y) == want ? 1 : 0;
        return found;
    };
    QStringList wrong;
    AnswerChooser(romPath(), [&] {
        ModalDriver::WhenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<RomPalettesDialog *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(),
                     measured ? QStringLiteral("ROM palettes \u2013 colours as on the console")
                              : QStringLiteral("ROM palettes"));
            QTreeWidget *list = dialog->PaletteList;
            // Waits for the dialog to be active, so the selection below is drawn as it looks in
            // the focused window.
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            list->setCurrentItem(list->topLevelItem(kYellowRow)); // selected, in the active window
            // QTRY_VERIFY polls until the list has focus, which completes the active-window
            // selected look before the grab.
            QTRY_VERIFY(list->hasFocus());
            // visualRect below is in viewport coordinates, which is why the viewport is grabbed
            // rather than the list.
            const QImage shown = list->viewport()->grab().toImage();
            // Yellow (selected): 00CE 006A 0028; Blue (not selected): 0C86 0EEE 0000.
            const std::pair<int, std::array<TColor, 3>> rows[] =
                {{kYellowRow, {ColorOfLevels({7, 6, 0}), ColorOfLevels({5, 3, 0}), ColorOfLevels({4, 1, 0})}},
                 {1, {ColorOfLevels({3, 4, 6}), ColorOfLevels({7, 7, 7}), ColorOfLevels({0, 0, 0})}}};
            for (const auto &[row, colours] : rows)
                for (int k = 0; k < 3; ++k) {
                    // Colours 1 to 3 of a row sit in columns 2, 3 and 4.
                    const QModelIndex index = list->model()->index(row, 2 + k);
                    const TColor colour = DisplayColor(colours[std::size_t(k)], levels);
                    const int found = count(shown, list->visualRect(index), colour);
                    // A swatch needs at least 24 x 11 = 264 exact pixels; any fewer, such as from
                    // a selection tint, records a line for that cell.
                    if (found < 24 * 11)
                        wrong << QStringLiteral("row %1 colour %2: %3 pixels").arg(row).arg(k + 1).arg(found);
                }
            ModalDriver::CancelDialog(modal);
        });
    });
    m_form->LoadcoloursfromROM1->trigger();
    ModalDriver::DropPendingAnswers();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

void TestRomPalettesWindow::startingSizeFitsTheScreen()
{
    // Run once more by CTest on a small screen scaled by two (tst_rom_palettes_window_small_screen).
    writeRom(SyntheticRom::Make(), RomLayout::Raw);
    // Proves the handler ran at all; otherwise an empty off list would prove nothing.
    bool came = false;
    QStringList off;
    AnswerChooser(romPath(), [&] {
        ModalDriver::WhenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<RomPalettesDialog *>(modal);
            QVERIFY(dialog);
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            came = true;
            // Lists the named widgets (OK and Cancel) that fall outside the screen; the list is
            // empty when all are on it.
            off = ScreenChecks::OffTheScreen(dialog,
                                             {dialog->ButtonBox->button(QDialogButtonBox::Ok),
                                              dialog->ButtonBox->button(QDialogButtonBox::Cancel)});
            ModalDriver::CancelDialog(modal);
        });
    });
    m_form->LoadcoloursfromROM1->trigger();
    ModalDriver::DropPendingAnswers();
    QVERIFY(came);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QStringLiteral("; "))));
}

void TestRomPalettesWindow::toolsMenuItems()
{
    const QList<QAction *> items = m_form->Tools1->actions();
    // At least the first item, the separator and the last item.
    QVERIFY(items.size() >= 3);
    QCOMPARE(items.first()->text(), QStringLiteral("Load colours from ROM..."));
    QCOMPARE(items.last()->text(), QStringLiteral("Fix header checksum when patching"));
    QVERIFY(items.at(items.size() - 2)->isSeparator());
    QVERIFY(items.last()->isCheckable());
    QVERIFY(!items.last()->isChecked()); // off at every start
}

void TestRomPalettesWindow::checksumOptionFixesTheHeader_data()
{
    QTest::addColumn<RomLayout>("layout");
    QTest::addColumn<bool>("fix");
    // When true, the palette 1 button of the Hack by Qe_ dialog patches; otherwise "Black palette"
    // from the main window does.
    QTest::addColumn<bool>("extended"); // "Patch!" of the Hack by Qe_ dialog, else "Black palette"
    QTest::newRow("raw, on") << RomLayout::Raw << true << false;
    QTest::newRow("SMD, on") << RomLayout::Smd << true << false;
    QTest::newRow("byte-swapped, on") << RomLayout::ByteSwapped << true << false;
    QTest::newRow("SMD, off") << RomLayout::Smd << false << false;
    QTest::newRow("Patch!, byte-swapped, on") << RomLayout::ByteSwapped << true << true;
}

void TestRomPalettesWindow::checksumOptionFixesTheHeader()
{
    QFETCH(RomLayout, layout);
    QFETCH(bool, fix);
    QFETCH(bool, extended);
    const QByteArray raw = SyntheticRom::Make(0x110000, 0x1111);
    writeRom(raw, layout);
    // Set directly on the action before patching; the last row turns it off.
    m_form->Fixheaderchecksumwhenpatching1->setChecked(fix);

    LoadRun run;
    AnswerChooser(romPath(), [&] { CollectMessage(run); });
    // Form2's callback forwards each slot to the main window's PatchExtendedPalette, so its button
    // patches through the main form.
    TForm2 form2(nullptr, [this](int slot) { return m_form->PatchExtendedPalette(slot); });
    Form2 = &form2;
    // The guard clears the Form2 pointer on every exit, including a failed QCOMPARE's early
    // return, before the local form2 is destroyed.
    const auto forgetForm2 = qScopeGuard([] { Form2 = nullptr; });
    if (extended)
        form2.Button1->click(); // palette 1
    else
        m_form->Blackpalette1->trigger();
    ModalDriver::DropPendingAnswers();
    QCOMPARE(run.messages,
             QStringList{extended ? QStringLiteral("Hack by Qe_ palette 1 patched!")
                                  : QStringLiteral("Black palette patched!")});

    QByteArray expected = raw;
    // Expected image: the raw ROM with the start codes written at the offset the chosen command
    // patches.
    SyntheticRom::Put(expected, extended ? 0x10F012 : 0x67B8, "042C000A0008");
    if (fix) {
        // The sum is taken after the put, so it covers the new bytes; it is stored high byte
        // first, for example 0x1234 becomes 0x12 at 0x18E and 0x34 at 0x18F.
        const std::uint16_t sum = SyntheticRom::Checksum(expected);
        expected[0x18E] = char(sum >> 8);
        expected[0x18F] = char(sum & 0xFF);
    }
    // The file is converted back from its layout, so all layouts compare against the same raw
    // image.
    const QByteArray after = SyntheticRom::FromLayout(ScratchFiles::ReadFile(romPath()), layout);
    // -1 means no byte differs.
    QCOMPARE(ScratchFiles::FirstDifference(after, expected), qint64(-1));
}

void TestRomPalettesWindow::checksumOptionFailureReportsNothingPatched()
{
    // One SMD block: black lies past its end, and an interleaved file is not lengthened.
    const QByteArray file = SyntheticRom::ToLayout(SyntheticRom::Make(0x4000), RomLayout::Smd);
    // Written as it stands rather than through writeRom, so the exact bytes can be compared
    // afterwards.
    QVERIFY(ScratchFiles::WriteFile(romPath(), file));
    m_form->Fixheaderchecksumwhenpatching1->setChecked(true);
    LoadRun run;
    AnswerChooser(romPath(), [&] { CollectMessage(run); });
    m_form->Blackpalette1->trigger();
    ModalDriver::DropPendingAnswers();
    QCOMPARE(run.messages, QStringList{QStringLiteral("Unable to save changes")});
    // A failed patch must leave every byte of the file unchanged.
    QCOMPARE(ScratchFiles::ReadFile(romPath()), file);
}

void TestRomPalettesWindow::selectionShowsOnTheCarsAndCancelPutsBack_data()
{
    QTest::addColumn<bool>("escape"); // else the Cancel button
    QTest::newRow("Escape") << true;
    QTest::newRow("Cancel button") << false;
}

void TestRomPalettesWindow::selectionShowsOnTheCarsAndCancelPutsBack()
{
    QFETCH(bool, escape);
    writeRom(SyntheticRom::Make(), RomLayout::Raw);
    // Taken before the dialog opens, so the history holds a change that the dialog must not
    // disturb.
    m_form->Button3->click(); // Red palette: a recorded change before the dialog
    const EditorState before = m_form->editor().state;
    // Copies of the main picture and the swatch, compared after cancelling to show the preview was
    // put back.
    const QImage picture = m_form->Image1->Picture();
    const QImage swatch = m_form->Image4->Picture();
    QStringList wrong;
    // Each step must show the candidate colours in the window, while the editor's colours and
    // history stay those saved in before.
    auto check = [&](const QString &step, const Colors &candidate) {
        const QString problem = PreviewChecks::WindowShows(*m_form, candidate);
        if (!problem.isEmpty())
            wrong << step + QStringLiteral(": ") + problem;
        if (m_form->editor().state.currentColors != before.currentColors
            || m_form->editor().state.history.entries != before.history.entries)
            wrong << step + QStringLiteral(": the colours or the history changed");
    };
    InPalettesDialog([&](RomPalettesDialog &dialog) {
        // The palette selected when the dialog opens (the first that holds colours) shows at once.
        check(QStringLiteral("opened"), kBlue);
        dialog.PaletteList->setFocus();
        QTest::keyClick(dialog.PaletteList, Qt::Key_Down); // over the palettes that hold none
        check(QStringLiteral("down"), kYellow);
        QTest::keyClick(dialog.PaletteList, Qt::Key_Up);
        check(QStringLiteral("up"), kBlue);
        // A click on a palette that holds no colours selects nothing: the last one stays.
        QTreeWidgetItem *opponent3 = dialog.PaletteList->topLevelItem(kOpponent3Row);
        // Clicked at the centre of the disabled row's rectangle.
        QTest::mouseClick(dialog.PaletteList->viewport(), Qt::LeftButton, {},
                          dialog.PaletteList->visualItemRect(opponent3).center());
        check(QStringLiteral("disabled palette clicked"), kBlue);
        if (escape)
            QTest::keyClick(dialog.PaletteList, Qt::Key_Escape);
        else
            ModalDriver::CancelDialog(&dialog);
        // Both Escape and Cancel must close the dialog from inside this handler.
        QVERIFY(!dialog.isVisible());
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    // After cancelling, the picture is identical to before the dialog opened, not the last
    // previewed palette.
    QCOMPARE(m_form->Image1->Picture(), picture);
    QCOMPARE(m_form->Image4->Picture(), swatch);
    QCOMPARE(Codes(*m_form), kStartCodes);
    QCOMPARE(m_form->editor().state.history.entries, before.history.entries);
}

void TestRomPalettesWindow::oneColourTakenAlone_data()
{
    QTest::addColumn<QString>("how");  // how the swatch's menu is opened
    // The Yellow colour taken, 1 to 3; it sits in column 1 + source.
    QTest::addColumn<int>("source");   // the colour of the Yellow palette taken, 1-3
    // The window colour replaced, 1 to 3, which is also the digit typed for that menu item.
    QTest::addColumn<int>("target");   // the colour it replaces
    QTest::addColumn<bool>("byMouse"); // the item clicked, else its digit typed
    QTest::newRow("right-click, clicked") << "right-click" << 2 << 3 << true;
    QTest::newRow("Right, Right, Shift+F10, digit") << "shift-f10" << 3 << 1 << false;
    QTest::newRow("Menu key on the palette's name: colour 1") << "menu-key" << 1 << 2 << false;
}

void TestRomPalettesWindow::oneColourTakenAlone()
{
    QFETCH(QString, how);
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(bool, byMouse);
    writeRom(SyntheticRom::Make(), RomLayout::Raw);
    m_form->Button3->click();
    const EditorState before = m_form->editor().state;
    Colors expected = before.currentColors;
    // For example, the first row takes Yellow's colour 2 (006A) as colour 3, so only expected[2]
    // changes.
    expected[std::size_t(target - 1)] = kYellow[std::size_t(source - 1)];
    QStringList items;
    QString whilePointed;
    QString afterMenuLeft;
    InPalettesDialog([&](RomPalettesDialog &dialog) {
        QTreeWidget *list = dialog.PaletteList;
        QTreeWidgetItem *yellow = list->topLevelItem(kYellowRow);
        list->setFocus();
        list->setCurrentItem(yellow);
        // First a look at the menu, left with Escape: nothing taken, the palette seen again.
        WhenPopup([&](QMenu *menu) {
            for (QAction *action : menu->actions())
                items << (action->isSeparator() ? QStringLiteral("-") : action->text());
            // Only pointing at an item previews it: colour 2 would become Yellow's first colour
            // while colours 1 and 3 stay as before.
            menu->setActiveAction(Item(menu, QStringLiteral("Take 00CE as Color &2")));
            whilePointed = PreviewChecks::WindowShows(*m_form,
                                                      {before.currentColors[0], kYellow[0], before.currentColors[2]});
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        // sendEvent is synchronous, and the menu's exec runs inside it, so the WhenPopup handler
        // above runs before this call returns.
        QContextMenuEvent look(QContextMenuEvent::Keyboard, QPoint(), list->mapToGlobal(QPoint()));
        QApplication::sendEvent(list, &look);
        afterMenuLeft = PreviewChecks::WindowShows(*m_form, kYellow);
        QVERIFY(dialog.isVisible());

        // The current cell is moved to column 0; the shift-f10 row's Right presses start from
        // here.
        list->setCurrentItem(yellow, 0); // on the palette's name
        WhenPopup([&](QMenu *menu) {
            // Built from the row's source and target, for example source 2 and target 3 give "Take
            // 006A as Color &3".
            const QString item =
                QStringLiteral("Take %1 as Color &%2").arg(ColorCode(kYellow[std::size_t(source - 1)])).arg(target);
            QAction *action = Item(menu, item);
            QVERIFY2(action, qPrintable(item));
            if (byMouse)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            else
                QTest::keyClick(menu, Qt::Key(Qt::Key_0 + target));
        });
        if (how == QLatin1String("right-click")) {
            const QRect cell = list->visualRect(list->model()->index(kYellowRow, 1 + source));
            QContextMenuEvent click(QContextMenuEvent::Mouse, cell.center(),
                                    list->viewport()->mapToGlobal(cell.center()));
            QApplication::sendEvent(list->viewport(), &click);
        } else if (how == QLatin1String("shift-f10")) {
            for (int i = 0; i < source; ++i)
                QTest::keyClick(list, Qt::Key_Right);
            // Right must have moved the current cell to the source colour's swatch column, the
            // same column the right-click row uses.
            QCOMPARE(list->currentIndex().column(), 1 + source);
            QCOMPARE(list->currentItem(), yellow); // the row stays selected
            // Shift+F10 opens the context menu from the keyboard.
            QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), list->mapToGlobal(QPoint()));
            QApplication::sendEvent(list, &key);
        }
        // Taking a single colour closes the dialog, just as taking the whole palette does.
        QVERIFY(!dialog.isVisible());
    });
    // One item per target colour, a separator, then the whole palette; the colour code shown is
    // that of Yellow's colour 1.
    QCOMPARE(items,
             (QStringList{"Take 00CE as Color &1", "Take 00CE as Color &2", "Take 00CE as Color &3", "-",
                          "Take the whole palette"}));
    QVERIFY2(whilePointed.isEmpty(), qPrintable(whilePointed));
    QVERIFY2(afterMenuLeft.isEmpty(), qPrintable(afterMenuLeft));
    // One colour changed, as one recorded change.
    QCOMPARE(m_form->editor().state.currentColors, expected);
    QVERIFY2(PreviewChecks::WindowShows(*m_form, expected).isEmpty(),
             qPrintable(PreviewChecks::WindowShows(*m_form, expected)));
    QCOMPARE(m_form->editor().state.history.entries[0][0], before.currentColors[0]);
    QCOMPARE(m_form->editor().state.history.entries[0][1], before.history.entries[0][0]);
    m_form->Button10->click();
    // A single Undo puts back the colours from before, so the one colour taken was recorded as one
    // change.
    QCOMPARE(m_form->editor().state.currentColors, before.currentColors);
}

void TestRomPalettesWindow::swatchMenuOnlyOnColours()
{
    writeRom(SyntheticRom::Make(), RomLayout::Raw);
    bool popped = false;
    InPalettesDialog([&](RomPalettesDialog &dialog) {
        QTreeWidget *list = dialog.PaletteList;
        // Sends a mouse context-menu event at the centre of the given cell, in viewport
        // coordinates as the list uses.
        auto rightClick = [&](int row, int column) {
            const QRect cell = list->visualRect(list->model()->index(row, column));
            QContextMenuEvent click(QContextMenuEvent::Mouse, cell.center(),
                                    list->viewport()->mapToGlobal(cell.center()));
            QApplication::sendEvent(list->viewport(), &click);
        };
        // Not on a palette that holds no colours, nor beside the swatches.
        rightClick(kOpponent3Row, 3);
        rightClick(kYellowRow, 0);
        rightClick(kYellowRow, 5);
        // Read right after the three clicks: if any of them had opened a menu, it would be the
        // active popup.
        popped = QApplication::activePopupWidget() != nullptr;
        // "Take the whole palette" takes it, as OK does.
        WhenPopup([](QMenu *menu) {
            QCOMPARE(menu->defaultAction(), Item(menu, QStringLiteral("Take the whole palette")));
            menu->setActiveAction(menu->defaultAction());
            QTest::keyClick(menu, Qt::Key_Return);
        });
        rightClick(kYellowRow, 4);
    });
    QVERIFY(!popped);
    // The default item took the whole Yellow palette, as one change that Undo reverts.
    QCOMPARE(Codes(*m_form), kYellowCodes);
    m_form->Button10->click();
    QCOMPARE(Codes(*m_form), kStartCodes);
}

void TestRomPalettesWindow::carsStayInView_data()
{
    // Both positions leave no room for the dialog, so both rows expect the dialog's own picture.
    QTest::addColumn<QPoint>("windowAt"); // where the main window stands on the 800 x 800 screen
    QTest::addColumn<bool>("ownPicture");
    // The dialog is too tall to stand above or below the window on this screen, and too
    // wide beside it or its picture: the cars go into the dialog.
    QTest::newRow("window at the top left") << QPoint(0, 0) << true;
    QTest::newRow("window in the middle") << QPoint(170, 237) << true;
}

void TestRomPalettesWindow::carsStayInView()
{
    QFETCH(QPoint, windowAt);
    QFETCH(bool, ownPicture);
    writeRom(SyntheticRom::Make(), RomLayout::Raw);
    // Placed before the dialog opens, so the dialog's position is worked out from this spot.
    m_form->move(windowAt);
    InPalettesDialog([&](RomPalettesDialog &dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.OwnPicture->isVisible(), ownPicture);
        // Moves the selection to Yellow, which must then show both on the cars in view and in the
        // window.
        QTest::keyClick(dialog.PaletteList, Qt::Key_Down);
        const QString problem = PreviewChecks::CarsInView(*m_form, &dialog, dialog.OwnPicture)
            + PreviewChecks::WindowShows(*m_form, kYellow);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The whole frame, title bar included, must lie within the screen's available area.
        QVERIFY(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
    });
}

void TestRomPalettesWindow::proposedRomTakenIsTheRomLoadedFrom()
{
    // The ROM last patched is proposed and taken as it stands; then another is patched.
    // The chooser opens on the ROM it loaded from, not on the one patched since.
    writeRom(SyntheticRom::Make(), RomLayout::Raw);
    const QString patched = m_dir->filePath(QStringLiteral("patched.bin"));
    QVERIFY(ScratchFiles::WriteFile(patched, SyntheticRom::Make()));
    // Makes the chooser's first proposal romPath() itself, which is then accepted unchanged.
    m_form->SaveDialog1->FileName = romPath();
    ModalDriver::WhenModal([this](QWidget *modal) {
        auto *chooser = qobject_cast<QFileDialog *>(modal);
        QVERIFY2(chooser, "the ROM chooser did not open");
        // Queued for the palettes dialog that follows; cancelling it still counts as having loaded
        // from romPath().
        ModalDriver::WhenModal([](QWidget *dialog) { ModalDriver::CancelDialog(dialog); });
        // The proposed file must already be romPath() when the chooser opens.
        QCOMPARE(chooser->selectedFiles().value(0), romPath());
        QVERIFY(ModalDriver::AnswerFileDialog(modal, romPath()));
    });
    m_form->LoadcoloursfromROM1->trigger();
    ModalDriver::DropPendingAnswers();
    // The chooser must ignore this later patched file and keep proposing the ROM it loaded from.
    m_form->SaveDialog1->FileName = patched; // as "Apply new color to ROM" leaves it
    QCOMPARE(ProposedBy(m_form->LoadcoloursfromROM1), romPath());
}

int main(int argc, char *argv[])
{
    // TApplication is created and Application initialised before the test object and the main
    // window exist.
    TApplication app(argc, argv);
    Application->Initialize();
    TestRomPalettesWindow test;
    // argc and argv are passed on, so qExec's command-line options, such as choosing single test
    // functions, still work.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_rom_palettes_window.moc"
