/*
 * Qt Test suite that drives the editor's ROM patch commands and the extended palette dialog
 * against a scratch ROM in a temporary folder. An action blocks in a modal file dialog, so each
 * test queues its answers with ModalDriver::WhenModal before triggering anything. AnswerRomDialog
 * records what the dialog proposes, then answers it and uses CollectMessages to chain answers for
 * the message boxes that follow. CommandDone drops answers that nothing used once the action has
 * returned. init writes a fresh patterned ROM, builds the main window fixture and a TForm2 wired
 * to PatchExtendedPalette, and publishes it through the global Form2; cleanup tears these down in
 * reverse.
 */
#include "model/ConsoleColor.h"
#include "rom/PaletteRecord.h"
#include "support/EditorFacts.h"
#include "support/EditorFixtures.h"
#include "support/FileSizeCap.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"
#include "support/QuietOffscreen.h"
#include "support/ScratchFiles.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "widgets/TApplication.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The name holds parentheses and brackets, which the ROM-name filter has to match literally (see
// filtersMatchTheRomName).
const QString kRomName = QStringLiteral("Kavazor_(U)_[!].bin");
// 2 * 1024 * 1024 = 2,097,152 bytes; init writes a patterned file of this size before every test.
constexpr qint64 kRomSize = 2 * 1024 * 1024;

// Builds the on-disk bytes of a palette record for three colors by copying record.size() bytes
// from record.data(); extendedPatch overlays them at the slot offset to predict the whole file.
QByteArray RecordBytes(const std::array<TColor, 3> &colors)
{
    const PaletteRecord record = MakePaletteRecord(colors[0], colors[1], colors[2]);
    return QByteArray(reinterpret_cast<const char *>(record.data()), static_cast<qsizetype>(record.size()));
}

// What a user sees and does in one run of the ROM file dialog, plus every message
// box that follows it, answered with OK.
struct DialogRun
{
    QString proposedName;
    QString proposedDirectory;
    QString selectedFilter;
    QStringList filters;
    QStringList messages;
    bool accepted = false;
};

// Reads the non-native dialog's child widgets by the object names Qt gives them; the combo's items
// are recorded in their shown order.
void ObserveFileDialog(QWidget *modal, DialogRun &run)
{
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    // QVERIFY2 fails the test and returns from this function, so on failure every field of run
    // stays empty.
    QVERIFY2(dialog, "the ROM file dialog did not open");
    run.proposedName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
    run.proposedDirectory = dialog->directory().absolutePath();
    run.selectedFilter = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))->currentText();
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    for (int i = 0; i < combo->count(); ++i)
        run.filters << combo->itemText(i);
}

// Answers the message boxes that follow, recording their texts, until
// DropPendingAnswers.
void CollectMessages(DialogRun &run, int remaining = 3)
{
    // Each answered box queues the answer for the next, so the answers line up one per box: 3,
    // then 2, then 1, then 0 stops. Answers are queued as optional, so a count larger than the
    // boxes that appear is not an error by itself.
    if (remaining == 0)
        return;
    ModalDriver::WhenModal(
        [&run, remaining](QWidget *modal) {
            run.messages << ModalDriver::AcceptMessageBox(modal);
            CollectMessages(run, remaining - 1);
        },
        5000, ModalDriver::Expect::Optional);
}

// Queues the answers to a file dialog: OK with path, or Cancel when path is empty.
void AnswerRomDialog(DialogRun &run, const QString &path)
{
    // path is captured by value because the lambda runs after this function returns; run is
    // captured by reference and must outlive the command. Message answers are queued before the
    // dialog is closed, so they are already waiting when the command shows its first box.
    ModalDriver::WhenModal([&run, path](QWidget *modal) {
        ObserveFileDialog(modal, run);
        CollectMessages(run);
        if (path.isEmpty()) {
            ModalDriver::CancelDialog(modal);
            return;
        }
        // Whether the driver got the dialog to accept path; a test that expects a write failure
        // checks it to rule out a refused dialog.
        run.accepted = ModalDriver::AnswerFileDialog(modal, path);
    });
}

// A 16-byte ROM: every patch has to lengthen it.
const QByteArray kShortRom("0123456789abcdef");

// The command has run to its end: answers still waiting were for boxes that did not come.
void CommandDone()
{
    ModalDriver::DropPendingAnswers();
}

} // namespace

// Each test gets a fresh ROM, window and extended dialog from init; data-driven tests run once per
// row.
class TestRomWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallQuietOffscreenMessages(); }
    void init();
    void cleanup();

    void standardCommands_data();
    void standardCommands();
    void firstOpeningProposesRomNameThenLastPath();
    void cancelWritesAndShowsNothing();
    void filtersMatchTheRomName();
    void failedWriteShowsOnlyTheFailure();
    void patchingChangesNothingInTheEditor();

    void extendedDialogLayout();
    void extendedDialogOpensAtMainWindowCorner();
    void stepperStaysWithinOneTo24();
    void extendedPatch_data();
    void extendedPatch();
    void extendedCancelOrFailureKeepsDialogOpen();
    void numberFieldTakesNoTypingAndKeysPressNothing();

private:
    // The ROM always sits in the same temporary folder under kRomName, so the dialog's proposed
    // directory can be compared with m_dir.
    QString romPath() const { return m_dir.filePath(kRomName); }
    QByteArray rom() const { return ScratchFiles::ReadFile(romPath()); }
    // The editor's current three colors, which an extended patch writes into the chosen slot.
    std::array<TColor, 3> colors() { return m_form1->editor().state.currentColors; }
    void stepTo(int number);

    // Created once for the test object; init rewrites the ROM inside it before each test.
    QTemporaryDir m_dir;
    QByteArray m_original;
    // Passed to the fixture by pointer, so it must outlive m_window; it is declared earlier and
    // therefore destroyed later.
    ScriptedRandom m_random;
    std::unique_ptr<MainWindowFixture> m_window;
    TForm1 *m_form1 = nullptr;
    // Owned here with no parent; its patch callback calls into m_form1, so it must go before
    // m_window.
    std::unique_ptr<TForm2> m_form2;
};

void TestRomWindow::init()
{
    // A fresh pattern each test, so a patch from an earlier test can never show up as a difference
    // in a later one.
    m_original = ScratchFiles::Pattern(kRomSize);
    QVERIFY(ScratchFiles::WriteFile(romPath(), m_original));
    m_window = std::make_unique<MainWindowFixture>(&m_random);
    QVERIFY(m_window->IsActive());
    m_form1 = &m_window->Form();
    // The dialog reports its zero-based slot; the callback hands it to the main form's extended
    // patch.
    m_form2 = std::make_unique<TForm2>(nullptr, [this](int slot) { return m_form1->PatchExtendedPalette(slot); });
    // The main window's Hack by Qe_ command opens the form through this global, which is why the
    // modal seen there is m_form2.
    Form2 = m_form2.get();
}

void TestRomWindow::cleanup()
{
    // Stray windows are closed first, and the global is cleared before its form is destroyed so
    // nothing can reach a dangling pointer.
    ModalDriver::CloseStrayWindows();
    Form2 = nullptr;
    // Reset before m_window because its callback uses m_form1.
    m_form2.reset();
    m_form1 = nullptr;
    m_window.reset();
}

// One row per standard slot, tagged by caption; the caption is both the action's text and the
// start of its message, e.g. "Yellow palette" gives "Yellow palette patched!".
void TestRomWindow::standardCommands_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QString>("message");
    for (const EditorFacts::SlotRow &row : EditorFacts::kStandardSlots)
        QTest::newRow(row.caption) << QString::fromLatin1(row.action) << row.offset
                                   << QString::fromLatin1(row.caption) + QStringLiteral(" patched!");
}

void TestRomWindow::standardCommands()
{
    QFETCH(QString, item);
    QFETCH(qint64, offset);
    QFETCH(QString, message);
    // The action is found by its object name from the row.
    auto *action = m_form1->findChild<QAction *>(item);
    QVERIFY(action);
    QCOMPARE(action->text(), QString::fromLatin1(QTest::currentDataTag()));

    DialogRun run;
    AnswerRomDialog(run, romPath());
    action->trigger();
    CommandDone();
    QCOMPARE(run.messages, QStringList{message});
    // The expected file is the original with these six bytes laid over it at the row's offset;
    // FirstDifference returns -1 when the two match byte for byte.
    const QByteArray expected = ScratchFiles::Overlaid(m_original, offset, QByteArray::fromHex("042C000A0008"));
    QCOMPARE(ScratchFiles::FirstDifference(rom(), expected), qint64{-1});

    // The same patch again leaves the file as it was and confirms again.
    DialogRun again;
    AnswerRomDialog(again, romPath());
    action->trigger();
    CommandDone();
    QCOMPARE(again.messages, QStringList{message});
    QCOMPARE(ScratchFiles::FirstDifference(rom(), expected), qint64{-1});
}

// The first opening has no remembered path, so it proposes the ROM name; after a file is accepted,
// it is remembered in SaveDialog1->FileName.
void TestRomWindow::firstOpeningProposesRomNameThenLastPath()
{
    DialogRun first;
    AnswerRomDialog(first, romPath());
    m_form1->Blackpalette1->trigger();
    CommandDone();
    QCOMPARE(first.proposedName, kRomName);
    // The ROM name comes first as its own filter, followed by "*.bin" and "*.*".
    QCOMPARE(first.filters, (QStringList{kRomName, "*.bin", "*.*"}));
    QCOMPARE(first.selectedFilter, kRomName);
    QCOMPARE(m_form1->SaveDialog1->FileName, romPath());

    // Any later command, standard or extended, opens on the chosen file.
    DialogRun second;
    // An empty path cancels the dialog.
    AnswerRomDialog(second, QString());
    m_form1->Oponent3palette1->trigger();
    CommandDone();
    QCOMPARE(second.proposedName, kRomName);
    QCOMPARE(second.proposedDirectory, QDir(m_dir.path()).absolutePath());

    DialogRun third;
    // Shown without a modal loop, so the click runs the extended patch directly.
    m_form2->show();
    AnswerRomDialog(third, QString());
    QTest::mouseClick(m_form2->Button1, Qt::LeftButton);
    CommandDone();
    QCOMPARE(third.proposedName, kRomName);
    QCOMPARE(third.proposedDirectory, QDir(m_dir.path()).absolutePath());
    // Cancel left the remembered path alone.
    QCOMPARE(m_form1->SaveDialog1->FileName, romPath());
}

void TestRomWindow::cancelWritesAndShowsNothing()
{
    DialogRun run;
    AnswerRomDialog(run, QString());
    m_form1->GreenPAlette1->trigger();
    CommandDone();
    QVERIFY(run.messages.isEmpty());
    // Cancel leaves the file byte for byte as init wrote it.
    QCOMPARE(ScratchFiles::FirstDifference(rom(), m_original), qint64{-1});
}

void TestRomWindow::filtersMatchTheRomName()
{
    // Beside the ROM: another .bin and a text file; and a name that only a loose
    // reading of the brackets and parentheses would take for the ROM.
    for (const char *name : {"other.bin", "notes.txt", "Kavazor_xUx_!.bin"})
        QVERIFY(ScratchFiles::WriteFile(m_dir.filePath(QLatin1String(name)), "x"));
    // Setting the remembered path makes the dialog open in m_dir with the ROM-name filter.
    m_form1->SaveDialog1->FileName = romPath();

    // One sorted list per combo index: the literal ROM name, then "*.bin", then "*.*".
    // "Kavazor_xUx_!.bin" must pass the second filter but not the first.
    const QList<QStringList> expected{
        {kRomName},
        {kRomName, "Kavazor_xUx_!.bin", "other.bin"},
        {kRomName, "Kavazor_xUx_!.bin", "notes.txt", "other.bin"},
    };
    QList<QStringList> shownPerFilter;
    ModalDriver::WhenModal([&](QWidget *modal) {
        // The guard cancels the dialog however the lambda is left, so trigger() returns.
        const auto cancel = qScopeGuard([modal] { ModalDriver::CancelDialog(modal); });
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
        auto shown = [list] {
            QStringList names;
            const QModelIndex root = list->rootIndex();
            for (int row = 0; row < list->model()->rowCount(root); ++row)
                names << list->model()->index(row, 0, root).data().toString();
            names.sort();
            return names;
        };
        for (int i = 0; i < combo->count(); ++i) {
            ModalDriver::SelectFileFilter(dialog, i);
            // The folder is read in the background: wait for the view to show what it should.
            if (!QTest::qWaitFor([&] { return shown() == expected.value(i); }, 3000))
                qWarning("the file list under filter %d did not settle", i);
            shownPerFilter << shown();
        }
    });
    m_form1->Blackpalette1->trigger();
    // Compared only after trigger() has returned, that is, after the guard has cancelled the
    // dialog.
    QCOMPARE(shownPerFilter, expected);
}

void TestRomWindow::failedWriteShowsOnlyTheFailure()
{
    // A 16-byte ROM replaces the patterned one, so this patch has to lengthen it.
    QVERIFY(ScratchFiles::WriteFile(romPath(), kShortRom));
    FileSizeCap cap(4096); // a short ROM's zero fill runs into it
    QVERIFY(cap.active());
    DialogRun run;
    AnswerRomDialog(run, romPath());
    m_form1->RedPalette1->trigger();
    CommandDone();
    // The dialog did take the path, so the failure message comes from the write itself.
    QVERIFY(run.accepted);
    QCOMPARE(run.messages, QStringList{"Unable to save changes"});
    // Only the first 16 bytes are compared; they must still be the short ROM.
    QCOMPARE(rom().left(16), kShortRom);
}

void TestRomWindow::patchingChangesNothingInTheEditor()
{
    QTest::mouseClick(m_form1->Button5, Qt::LeftButton);
    // Editor state and picture are taken after the button click, so the comparisons below cover
    // only what the patch might change.
    const EditorState before = m_form1->editor().state;
    const QImage picture = m_form1->Image1->Picture();
    DialogRun run;
    AnswerRomDialog(run, romPath());
    m_form1->Yellowpalete1->trigger();
    CommandDone();
    QCOMPARE(run.messages, QStringList{"Yellow palette patched!"});
    // The yellow patch lands at 0x67D8 while the editor's colors, history, picture and Label4 stay
    // as they were.
    QCOMPARE(rom().mid(0x67D8, 6), QByteArray::fromHex("00CE006A0028"));
    QCOMPARE(m_form1->editor().state.currentColors, before.currentColors);
    QCOMPARE(m_form1->editor().state.history.entries, before.history.entries);
    QCOMPARE(m_form1->Image1->Picture(), picture);
    QCOMPARE(m_form1->Label4->text(), QStringLiteral("00CE"));
}

void TestRomWindow::extendedDialogLayout()
{
    TForm2 &d = *m_form2;
    QCOMPARE(d.windowTitle(), QStringLiteral("Hack by Qe_"));
    QCOMPARE(d.size(), QSize(157, 125));
    // Equal minimum and maximum sizes make the dialog fixed size.
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(d.windowFlags() & Qt::WindowCloseButtonHint);
    struct Expect
    {
        QWidget *control;
        QRect geometry;
    };
    // Exact geometry of each control in dialog coordinates.
    for (const Expect &e : {Expect{d.Label1, {8, 8, 140, 52}}, Expect{d.Edit1, {95, 66, 37, 21}},
                            Expect{d.UpDown1, {132, 66, 17, 21}}, Expect{d.Button1, {41, 93, 75, 25}}})
        QCOMPARE(e.control->geometry(), e.geometry);
    QCOMPARE(d.Label2->pos(), QPoint(8, 69));
    QCOMPARE(d.Label1->text(),
             QStringLiteral("This palettes are available only in KVZ hacked by Qe_ version. "
                            "Please don't use this mode on original KVZ"));
    QVERIFY(d.Label1->wordWrap());
    QCOMPARE(d.Label2->text(), QStringLiteral("palette number:"));
    QCOMPARE(d.Edit1->text(), QStringLiteral("1"));
    QVERIFY(d.Edit1->isReadOnly());
    QCOMPARE(d.Button1->text(), QStringLiteral("Patch!"));
    QCOMPARE(d.UpDown1->focusPolicy(), Qt::NoFocus);
    // Tab goes from the number to "Patch!" and back; the arrows take no focus.
    d.show();
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.Edit1));
    QTest::keyClick(d.Edit1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.Button1));
    QTest::keyClick(d.Button1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.Edit1));
}

void TestRomWindow::extendedDialogOpensAtMainWindowCorner()
{
    // Two different corners, so a dialog that always opened at one fixed spot cannot pass.
    for (const QPoint corner : {QPoint(120, 80), QPoint(40, 200)}) {
        m_form1->move(corner);
        QPoint openedAt;
        QWidget *focused = nullptr;
        bool modal = false;
        // Runs while Form2 is modal: records its position and which widget has focus, then closes
        // it so trigger() returns.
        ModalDriver::WhenModal([&](QWidget *widget) {
            modal = widget == m_form2.get();
            openedAt = widget->pos();
            QApplication::setActiveWindow(widget);
            if (QTest::qWaitForWindowActive(widget))
                focused = QApplication::focusWidget();
            widget->close(); // the title bar's close button
        });
        m_form1->HackbyQe1->trigger();
        QVERIFY(modal);
        QCOMPARE(openedAt, m_form1->pos());
        QCOMPARE(focused, static_cast<QWidget *>(m_form2->Edit1));
        QVERIFY(!m_form2->isVisible());
    }
}

// selectedSlot is zero-based and number one-based; from slot 0, number 5 takes four up clicks
// until selectedSlot + 1 == 5. number must lie in 1..24, otherwise the arrows stop at the bounds
// and the loop never ends.
void TestRomWindow::stepTo(int number)
{
    while (m_form2->selectedSlot + 1 < number)
        QTest::mouseClick(m_form2->UpDown1->UpButton(), Qt::LeftButton);
    while (m_form2->selectedSlot + 1 > number)
        QTest::mouseClick(m_form2->UpDown1->DownButton(), Qt::LeftButton);
}

void TestRomWindow::stepperStaysWithinOneTo24()
{
    m_form2->show();
    QToolButton *up = m_form2->UpDown1->UpButton();
    QToolButton *down = m_form2->UpDown1->DownButton();
    // Down at 1 stays at 1; 23 up clicks reach 24, and one more still shows 24.
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(m_form2->Edit1->text(), QStringLiteral("1"));
    QCOMPARE(m_form2->selectedSlot, 0);
    for (int i = 0; i < 23; ++i)
        QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(m_form2->Edit1->text(), QStringLiteral("24"));
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(m_form2->Edit1->text(), QStringLiteral("24"));
    QCOMPARE(m_form2->selectedSlot, 23);
    // Position is zero-based like selectedSlot: 23 for number 24, and 22 after one step down.
    QCOMPARE(m_form2->UpDown1->Position(), 23);
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(m_form2->Edit1->text(), QStringLiteral("23"));
    QCOMPARE(m_form2->UpDown1->Position(), 22);
    // Holding an arrow repeats the step.
    QVERIFY(up->autoRepeat());
    QVERIFY(down->autoRepeat());
}

void TestRomWindow::extendedPatch_data()
{
    QTest::addColumn<int>("number");
    // The first slot, one in the middle and the last.
    QTest::newRow("1") << 1;
    QTest::newRow("3") << 3;
    QTest::newRow("24") << 24;
}

void TestRomWindow::extendedPatch()
{
    QFETCH(int, number);
    // Sets the editor's colors, which the extended patch then writes.
    QTest::mouseClick(m_form1->Button2, Qt::LeftButton); // "Blue palette"
    // Offset of the zero-based slot that number names.
    const qint64 offset = ExtendedSlot::Offset(number - 1);
    DialogRun run;
    // The file dialog opens only while Form2 is modal, so its answer is queued and Patch! is
    // clicked from inside this lambda.
    ModalDriver::WhenModal([&](QWidget *dialog) {
        QCOMPARE(dialog, static_cast<QWidget *>(m_form2.get()));
        stepTo(number);
        AnswerRomDialog(run, romPath());
        QTest::mouseClick(m_form2->Button1, Qt::LeftButton);
    });
    m_form1->HackbyQe1->trigger();
    CommandDone();
    QCOMPARE(run.messages, QStringList{QStringLiteral("Hack by Qe_ palette %1 patched!").arg(number)});
    // A successful patch closes the extended dialog.
    QVERIFY(!m_form2->isVisible());
    const QByteArray expected = ScratchFiles::Overlaid(m_original, offset, RecordBytes(colors()));
    // Checks the exact six bytes at the slot, then the whole file against the original with the
    // record overlaid.
    QCOMPARE(rom().mid(offset, 6), QByteArray::fromHex("0C860C440A22"));
    QCOMPARE(ScratchFiles::FirstDifference(rom(), expected), qint64{-1});

    // The next opening shows the same number and patches the same slot.
    QString shownNext;
    // A second opening, closed at once, shows the number that was patched.
    ModalDriver::WhenModal([&](QWidget *dialog) {
        shownNext = m_form2->Edit1->text();
        dialog->close();
    });
    m_form1->HackbyQe1->trigger();
    QCOMPARE(shownNext, QString::number(number));
}

void TestRomWindow::extendedCancelOrFailureKeepsDialogOpen()
{
    DialogRun cancelled;
    DialogRun failed;
    bool openAfterCancel = false;
    bool cancelLeftRomAlone = false;
    bool openAfterFailure = false;
    // Both the cancel and the failure run inside one modal session, so the checks show the dialog
    // stays open after each.
    ModalDriver::WhenModal([&](QWidget *dialog) {
        stepTo(5);
        AnswerRomDialog(cancelled, QString());
        QTest::mouseClick(m_form2->Button1, Qt::LeftButton);
        CommandDone();
        openAfterCancel = dialog->isVisible();
        cancelLeftRomAlone = ScratchFiles::FirstDifference(rom(), m_original) == -1;
        // The cap lasts until the end of this lambda; 16 bytes fit under 4096, so writing the
        // short ROM still succeeds.
        FileSizeCap cap(4096); // a short ROM's zero fill runs into it
        QVERIFY(ScratchFiles::WriteFile(romPath(), kShortRom));
        AnswerRomDialog(failed, romPath());
        QTest::mouseClick(m_form2->Button1, Qt::LeftButton);
        CommandDone();
        openAfterFailure = dialog->isVisible();
        dialog->close();
    });
    m_form1->HackbyQe1->trigger();
    QVERIFY(openAfterCancel);
    QVERIFY(cancelLeftRomAlone);
    QVERIFY(cancelled.messages.isEmpty());
    QVERIFY(openAfterFailure);
    QCOMPARE(failed.messages, QStringList{"Unable to save changes"});
    QCOMPARE(rom().left(16), kShortRom);
    // Closing keeps the number.
    QCOMPARE(m_form2->selectedSlot, 4);
    QCOMPARE(m_form2->Edit1->text(), QStringLiteral("5"));
}

void TestRomWindow::numberFieldTakesNoTypingAndKeysPressNothing()
{
    bool stillOpen = false;
    QString text;
    DialogRun run;
    ModalDriver::WhenModal([&](QWidget *dialog) {
        m_form2->Edit1->setFocus();
        // Typing "17" and pressing Up must both leave "1".
        QTest::keyClicks(m_form2->Edit1, QStringLiteral("17"));
        QTest::keyClick(m_form2->Edit1, Qt::Key_Up);
        text = m_form2->Edit1->text();
        // Enter in the number field presses nothing (a file dialog would open); Escape closes nothing.
        CollectMessages(run, 1);
        QTest::keyClick(m_form2->Edit1, Qt::Key_Return);
        QTest::keyClick(m_form2->Edit1, Qt::Key_Escape);
        CommandDone();
        stillOpen = dialog->isVisible();
        dialog->close();
    });
    m_form1->HackbyQe1->trigger();
    QCOMPARE(text, QStringLiteral("1"));
    QCOMPARE(m_form2->selectedSlot, 0);
    QVERIFY(stillOpen);
    QVERIFY(run.messages.isEmpty());
}

int main(int argc, char *argv[])
{
    // Application->Initialize() runs before any test builds a window.
    TApplication app(argc, argv);
    Application->Initialize();
    TestRomWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_rom_window.moc"
