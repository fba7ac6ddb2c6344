/*
 * Drives Tools → Create patch through the real main window. A fresh temporary folder and window
 * are made for every test (init and cleanup). The dialog is opened from its menu action through
 * ModalDriver. BoxAnswers answers its file choosers and message boxes and records what they said.
 * Each patch the dialog writes is compared byte for byte with the one the kvz-color program writes
 * for the same files, and applying it is checked to reproduce the modified game. The tests also
 * cover refusals that must leave the folder unchanged, the replace question, progress and Cancel
 * during long work, and whether the dialog fits the screen.
 */
#include "rom/PatchFormat.h"
#include "rom/RomImage.h"
#include "support/BoxAnswers.h"
#include "support/ChildProcess.h"
#include "support/EditorFixtures.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"
#include "support/QuietOffscreen.h"
#include "support/RandomBytes.h"
#include "support/ScratchFiles.h"
#include "support/ScreenChecks.h"
#include "support/SyntheticRom.h"
#include "ui/CreatePatchDialog.h"
#include "ui/Unit1.h"
#include "ui/WorkProgressDialog.h"
#include "widgets/TApplication.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Tools → "Create patch..." through the real window: the menu item, the dialog, the
// real file dialogs and message boxes it opens, the progress of long work and its
// Cancel; every patch held against the one kvz-color diff writes.

namespace {

// One mebibyte, the unit for the large random ROMs.
constexpr qint64 kMiB = 1024 * 1024;
// Six bytes written over the synthetic ROM at 0x67B8 to make a modified ROM that differs from it.
const QByteArray kRedRecord = QByteArray::fromHex("042C000A0008");

// The dialog shows and reports paths with native separators, so the expected texts are built the
// same way.
QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The patch kvz-color diff writes for the same files, or a note of why it did not.
QByteArray KvzColorDiff(const QString &original, const QString &modified, const QString &patch)
{
    const ChildProcess::ProgramOutcome outcome =
        ChildProcess::RunProgram(QStringLiteral(KVZ_CLI_PATH), {QStringLiteral("diff"), original, modified, patch});
    // Returning the failure text instead of a patch makes the byte comparison fail and print why.
    if (outcome.exitCode != 0)
        return "kvz-color diff failed: " + outcome.err.toUtf8();
    return ScratchFiles::ReadFile(patch);
}

} // namespace

// Each test gets a fresh window and temporary folder, so a test does not depend on fields kept
// from an earlier one.
class TestCreatePatchWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallQuietOffscreenMessages(); }
    void init();
    void cleanup();

    void menuItemAndDialog();
    void patchIsKvzColorsDiff_data();
    void patchIsKvzColorsDiff();
    void keyboardAlone();
    void refusals_data();
    void refusals();
    void asksBeforeReplacingATypedName();
    void longWorkShowsProgressAndCancelLeavesNothing_data();
    void longWorkShowsProgressAndCancelLeavesNothing();
    void dialogFitsTheScreen();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Opens the dialog from the Tools menu and runs steps inside it.
    void InDialog(const std::function<void(CreatePatchDialog &)> &steps);
    // Types the three paths straight into the fields, skipping the Browse choosers.
    void Fill(CreatePatchDialog *dialog, const QString &original, const QString &modified, const QString &patch);

    // Recreated for every test in init and removed in cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Passed to the window fixture. It is declared before m_window, so it is destroyed after the
    // window that uses it.
    ScriptedRandom m_random;
    std::unique_ptr<MainWindowFixture> m_window;
};

// A test whose window is not active stops here, before any key clicks go astray.
void TestCreatePatchWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_window = std::make_unique<MainWindowFixture>(&m_random);
    QVERIFY(m_window->IsActive());
}

void TestCreatePatchWindow::cleanup()
{
    // Closes any window a failed test left open, before the main window and then the folder are
    // dropped.
    ModalDriver::CloseStrayWindows();
    m_window.reset();
    m_dir.reset();
}

void TestCreatePatchWindow::InDialog(const std::function<void(CreatePatchDialog &)> &steps)
{
    // ModalDriver runs the steps once the dialog opened by triggering the menu action is showing.
    QVERIFY2(ModalDriver::InDialog(steps, [this] { m_window->Form().Createpatch1->trigger(); }),
             "the Create patch dialog did not open");
}

void TestCreatePatchWindow::Fill(CreatePatchDialog *dialog, const QString &original, const QString &modified,
                                 const QString &patch)
{
    dialog->OriginalRomEdit->setText(Native(original));
    dialog->ModifiedRomEdit->setText(Native(modified));
    dialog->PatchPathEdit->setText(Native(patch));
}

// Checks where the menu item sits and what it is named, then the dialog's first state and its tab
// order.
void TestCreatePatchWindow::menuItemAndDialog()
{
    TForm1 &form = m_window->Form();
    // Tools: the two colour-file items, then the patch files, then the rest.
    QStringList tools;
    for (const QAction *action : form.Tools1->actions())
        tools << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Separators read as "-", so the grouping of the Tools menu is checked along with the item
    // texts.
    QCOMPARE(tools.mid(0, 6),
             (QStringList{"Load colours from ROM...", "Save colours as patch...", "-", "Create patch...",
                          "Apply patch...", "-"}));
    QCOMPARE(form.Tools1->actions().at(3), form.Createpatch1);
    QCOMPARE(form.Createpatch1->objectName(), QStringLiteral("Createpatch1"));
    InDialog([](CreatePatchDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Create patch"));
        QCOMPARE(dialog.ButtonBox->button(QDialogButtonBox::Ok)->text(), QStringLiteral("&Create"));
        // Nothing proposed at the first opening; the focus on the first field.
        for (QLineEdit *field : {dialog.OriginalRomEdit, dialog.ModifiedRomEdit, dialog.PatchPathEdit})
            QVERIFY(field->text().isEmpty());
        QCOMPARE(dialog.focusWidget(), dialog.OriginalRomEdit);
        // Tab runs through the fields and their buttons in reading order.
        QList<QWidget *> order;
        // Six Tab presses record six focus stops, starting from the focused original ROM field.
        for (int i = 0; i < 6; ++i) {
            order << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order,
                 (QList<QWidget *>{dialog.OriginalRomEdit, dialog.OriginalRomBrowseButton, dialog.ModifiedRomEdit,
                                   dialog.ModifiedRomBrowseButton, dialog.PatchPathEdit, dialog.PatchBrowseButton}));
    });
}

void TestCreatePatchWindow::patchIsKvzColorsDiff_data()
{
    QTest::addColumn<QByteArray>("original"); // the files as on disk
    QTest::addColumn<QByteArray>("modified");
    QTest::addColumn<int>("filter");      // 0 IPS, 1 BPS
    QTest::addColumn<QString>("summary"); // the message after "Patch saved as "...": FORMAT, SIZE bytes."
    // A 256 KiB synthetic ROM (0x40000 = 262144 bytes), the size the summaries quote.
    const QByteArray rom = SyntheticRom::Make(0x40000);
    const QByteArray red = ScratchFiles::Overlaid(rom, 0x67B8, kRedRecord);
    QTest::newRow("IPS, a palette changed") << rom << red << 0 << "The ROMs differ in 6 of their 262144 bytes.";
    QTest::newRow("BPS, a palette changed: linear") << rom << red << 1 << "The ROMs differ in 6 of their 262144 bytes.";
    // The seed is fixed at 7, so the same bytes come back on every run.
    const QByteArray random = RandomBytes(kMiB, 7);
    // 0x1000 = 4096 bytes inserted at 0x8000 make 1048576 + 4096 = 1052672 bytes; the differing
    // count is filled in later from the actual bytes.
    QTest::newRow("BPS, bytes inserted: delta")
        << random << QByteArray(random).insert(0x8000, RandomBytes(0x1000, 8)) << 1
        << "The modified ROM has 1052672 bytes, the original 1048576. Compared place by place, %DIFFERING% bytes "
           "differ: bytes moved by an insertion or a removal count among them.";
    // Only the layout of the original differs, and the summary adds a note that the comparison was
    // made in game byte order.
    QTest::newRow("BPS, SMD original, raw modified")
        << SyntheticRom::ToLayout(rom, RomLayout::Smd) << red << 1
        << "The ROMs differ in 6 of their 262144 bytes.\n\nThe original ROM is SMD interleaved: it was compared in "
           "the game's own byte order, so the patch is for the raw ROM.";
    // The same game in another byte order: once both are in game order nothing differs, and the
    // patch is still written.
    QTest::newRow("IPS, the same game, byte-swapped")
        << rom << SyntheticRom::ToLayout(rom, RomLayout::ByteSwapped) << 0
        << "The two ROMs hold the same 262144 bytes of the game: the patch changes nothing.\n\nThe modified ROM is "
           "byte-swapped: it was compared in the game's own byte order, so the patch is for the raw ROM.";
}

// Runs one row of patchIsKvzColorsDiff_data: files chosen through Browse, patch written, summary
// read, then the result checked against kvz-color and both ROMs checked unchanged.
void TestCreatePatchWindow::patchIsKvzColorsDiff()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, modified);
    QFETCH(int, filter);
    QFETCH(QString, summary);
    const QString originalPath = path(QStringLiteral("Kavazor.bin"));
    const QString modifiedPath = path(QStringLiteral("MyHack.md"));
    QVERIFY(ScratchFiles::WriteFile(originalPath, original));
    QVERIFY(ScratchFiles::WriteFile(modifiedPath, modified));
    // Both ROMs are made read-only, so creating the patch must not need to write them.
    QVERIFY(QFile::setPermissions(originalPath, QFile::ReadOwner));
    QVERIFY(QFile::setPermissions(modifiedPath, QFile::ReadOwner));
    const QString extension = filter == 0 ? QStringLiteral("ips") : QStringLiteral("bps");
    // Where the patch should end up: the name typed without an extension, plus the extension the
    // chosen filter gives.
    const QString patch = path(QStringLiteral("MyHack.") + extension);

    QString proposed;
    QString chooserProposed;
    QStringList filters;
    QStringList said;
    InDialog([&](CreatePatchDialog &dialog) {
        BoxAnswers::ChooseFile(dialog.OriginalRomBrowseButton, originalPath);
        BoxAnswers::ChooseFile(dialog.ModifiedRomBrowseButton, modifiedPath);
        // Kept to check the path proposed once both ROMs are chosen, before any patch name is
        // typed.
        proposed = dialog.PatchPathEdit->text();
        // Typed without an extension: the filter chosen gives it, and with it the format.
        chooserProposed = BoxAnswers::ChooseFile(dialog.PatchBrowseButton, path(QStringLiteral("MyHack")), filter,
                                                 &filters);
        QCOMPARE(dialog.PatchPathEdit->text(), Native(patch));
        // ClickAndAnswer returns every message box the click raised, as "kind: text".
        said = BoxAnswers::ClickAndAnswer(dialog.ButtonBox->button(QDialogButtonBox::Ok));
        QVERIFY(!dialog.isVisible());
    });
    // The patch is proposed beside the modified ROM, under its name.
    QCOMPARE(proposed, Native(path(QStringLiteral("MyHack.ips"))));
    // The chooser is offered just the file name of the proposal, not its full path.
    QCOMPARE(chooserProposed, QStringLiteral("MyHack.ips"));
    QCOMPARE(filters, (QStringList{"IPS patch (*.ips)", "BPS patch, checks the ROM (*.bps)"}));
    const QByteArray made = ScratchFiles::ReadFile(patch);
    // Converts each file to game byte order, as the dialog compares them, so the byte count and
    // the patch check use the same bytes.
    const QByteArray originalGame = SyntheticRom::FromLayout(original, RomImage(original).Layout());
    const QByteArray modifiedGame = SyntheticRom::FromLayout(modified, RomImage(modified).Layout());
    // Counted here the plain way: the bytes that differ at one place, and those past the shorter one's end.
    qint64 differing = std::abs(originalGame.size() - modifiedGame.size());
    // Compares only the shared length; the size difference was added above.
    for (qsizetype i = 0; i < std::min(originalGame.size(), modifiedGame.size()); ++i)
        differing += originalGame[i] != modifiedGame[i];
    // Only the delta row holds %DIFFERING%; in the other rows replace changes nothing.
    summary.replace(QLatin1String("%DIFFERING%"), QString::number(differing));
    QCOMPARE(said,
             QStringList{QStringLiteral("message: Patch saved as \"%1\": %2, %3 bytes.\n\n%4")
                             .arg(Native(patch), extension.toUpper())
                             .arg(made.size())
                             .arg(summary)});
    // Byte for byte kvz-color's patch, which turns the game's bytes of one into the other's.
    const QString fromCli = path(QStringLiteral("cli.") + extension);
    // The CLI writes to a separate file, so the dialog's patch and its own can be compared byte
    // for byte.
    QCOMPARE(KvzColorDiff(originalPath, modifiedPath, fromCli), made);
    // -1 means no differing byte: the patch turns the original game into the modified one exactly.
    QCOMPARE(ScratchFiles::FirstDifference(ApplyPatch(originalGame, made), modifiedGame), -1);
    // Both ROMs as they were.
    QVERIFY(ScratchFiles::ReadFile(originalPath) == original);
    QVERIFY(ScratchFiles::ReadFile(modifiedPath) == modified);
}

// Creates a patch by keyboard alone, then reopens the dialog to check that its fields were kept
// and that Escape closes it.
void TestCreatePatchWindow::keyboardAlone()
{
    // Alt+O, Alt+M and Alt+P reach the fields; leaving the modified ROM's proposes the
    // patch beside it, which typing replaces; Enter creates; the fields stay for the
    // next opening, where Escape closes the dialog.
    const QByteArray rom = SyntheticRom::Make(0x40000);
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("a.bin")), rom));
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("b.bin")), ScratchFiles::Overlaid(rom, 0x67B8, kRedRecord)));
    QStringList said;
    InDialog([&](CreatePatchDialog &dialog) {
        // Each pair is a mnemonic key and the name typed into the field it focuses.
        for (const auto &[key, name] :
             {std::pair{Qt::Key_O, "a.bin"}, std::pair{Qt::Key_M, "b.bin"}, std::pair{Qt::Key_P, "a-to-b.bps"}}) {
            QTest::keyClick(&dialog, key, Qt::AltModifier);
            // After the modified ROM field is left, the patch field already proposes b.ips beside
            // it; typing a.bin's new name then replaces that text.
            if (key == Qt::Key_P)
                QCOMPARE(dialog.PatchPathEdit->text(), Native(path(QStringLiteral("b.ips"))));
            QTest::keyClicks(QApplication::focusWidget(), Native(path(QLatin1String(name))));
        }
        QCOMPARE(dialog.PatchPathEdit->text(), Native(path(QStringLiteral("a-to-b.bps"))));
        // Presses Enter in the patch field, which must create the patch as the Create button does.
        said = BoxAnswers::EnterAndAnswer(dialog.PatchPathEdit);
    });
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().startsWith(QStringLiteral("message: Patch saved as \"%1\": BPS, ")
                                         .arg(Native(path(QStringLiteral("a-to-b.bps"))))),
             qPrintable(said.first()));
    // "BPS1" is the BPS format's header, so the .bps extension chose the format.
    QVERIFY(ScratchFiles::ReadFile(path(QStringLiteral("a-to-b.bps"))).startsWith("BPS1"));
    bool closed = false;
    InDialog([&](CreatePatchDialog &dialog) {
        QCOMPARE(dialog.OriginalRomEdit->text(), Native(path(QStringLiteral("a.bin"))));
        // On the second opening the fields are filled, so focus goes to Create rather than the
        // first field.
        QCOMPARE(dialog.focusWidget(), dialog.ButtonBox->button(QDialogButtonBox::Ok));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        closed = !dialog.isVisible();
    });
    QVERIFY(closed);
}

// Each refused row must show one error box, keep the dialog open and leave the folder's files as
// they were.
void TestCreatePatchWindow::refusals_data()
{
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("modified");
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("error"); // what the error box says; %DIR% stands for the folder
    QTest::newRow("the original as patch: no patch format")
        << "a.bin"
        << "b.ips"
        << "a.bin"
        << "Cannot write patch \"%DIR%/a.bin\". Its name must end in .ips or .bps";
    QTest::newRow("the original as patch") << "b.ips"
                                           << "a.bin"
                                           << "b.ips"
                                           << "Cannot write patch \"%DIR%/b.ips\". It is one of the files compared";
    QTest::newRow("the modified ROM as patch, through a link")
        << "a.bin"
        << "b.ips"
        << "link.ips"
        << "Cannot write patch \"%DIR%/link.ips\". It is one of the files compared";
    // IPS offsets take three bytes, so a change at 0x1000001 cannot be stored; the error suggests
    // BPS.
    QTest::newRow("IPS past 16 MiB") << "big.bin"
                                     << "big2.bin"
                                     << "out.ips"
                                     << "Cannot write patch \"%DIR%/out.ips\". IPS cannot change a byte at 0x1000001: "
                                        "its offsets end at 0xFFFFFF. Make a BPS patch instead";
    QTest::newRow("missing original") << "none.bin"
                                      << "b.ips"
                                      << "out.bps"
                                      << "Cannot read file \"%DIR%/none.bin\". No such file or directory";
    // Empty fields are refused before any file is read.
    QTest::newRow("no original") << ""
                                 << "b.ips"
                                 << "out.bps"
                                 << "Choose the original ROM the patch starts from.";
    QTest::newRow("no modified ROM") << "a.bin"
                                     << ""
                                     << "out.bps"
                                     << "Choose the modified ROM the patch leads to.";
    QTest::newRow("no patch") << "a.bin"
                              << "b.ips"
                              << ""
                              << "Choose the patch file to write (.ips or .bps).";
}

// Runs one refusal row and checks the single error box, the dialog still open, and the folder
// unchanged.
void TestCreatePatchWindow::refusals()
{
    QFETCH(QString, original);
    QFETCH(QString, modified);
    QFETCH(QString, patch);
    QFETCH(QString, error);
#ifdef Q_OS_WIN
    // The link row needs a real symbolic link, which Windows does not give here.
    if (patch == QLatin1String("link.ips"))
        QSKIP("QFile::link makes a shortcut file on Windows, not a link");
#endif
    const QByteArray rom = SyntheticRom::Make(0x40000);
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("a.bin")), rom));
    // A ROM named like a patch, so that a link to it may be named so too.
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("b.ips")), ScratchFiles::Overlaid(rom, 0x67B8, kRedRecord)));
    // Every row has the link present, though only the link row uses it as the patch path.
    QVERIFY(QFile::link(path(QStringLiteral("b.ips")), path(QStringLiteral("link.ips"))));
    if (original == QLatin1String("big.bin")) {
        // 0x1100000 zero bytes: just over 16 MiB, so an offset past 0xFFFFFF exists.
        QByteArray big(0x1100000, '\0');
        QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("big.bin")), big));
        // Changed after big.bin is written, so only big2.bin holds the 1 and the single differing
        // byte lies past what IPS can address.
        big[0x1000001] = 1;
        QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("big2.bin")), big));
    }
    // Builds the expected error text from a row by putting in the real folder and native
    // separators.
    auto expand = [this](QString text) { return Native(text.replace(QLatin1String("%DIR%"), m_dir->path())); };
    // Snapshot of every file in the folder with its content, compared after the refusal.
    const QMap<QString, QByteArray> before = ScratchFiles::Snapshot(m_dir->path());
    QStringList said;
    bool openAfter = false;
    InDialog([&](CreatePatchDialog &dialog) {
        // Empty row values stay empty instead of being joined to the folder path, so the "Choose
        // ..." checks see empty fields.
        Fill(&dialog, original.isEmpty() ? original : path(original), modified.isEmpty() ? modified : path(modified),
             patch.isEmpty() ? patch : path(patch));
        // Yes is ready for any question, so the one box recorded must be the error itself.
        said = BoxAnswers::ClickAndAnswer(dialog.ButtonBox->button(QDialogButtonBox::Ok), {QMessageBox::Yes});
        openAfter = dialog.isVisible();
    });
    QCOMPARE(said.size(), 1);
    QCOMPARE(said.first(), QStringLiteral("error: ") + expand(error));
    QVERIFY(openAfter); // open to try again
    // Equal snapshots mean no patch and no other file was written or changed.
    QCOMPARE(ScratchFiles::Snapshot(m_dir->path()), before);
}

// Exercises the replace question for a typed name that already exists, and checks that Browse,
// whose chooser asked already, brings no second question.
void TestCreatePatchWindow::asksBeforeReplacingATypedName()
{
    // A typed name that exists is asked about (No keeps it, Yes replaces it); one chosen
    // with Browse..., whose chooser asked already, is not asked about again.
    const QByteArray rom = SyntheticRom::Make(0x40000);
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("a.bin")), rom));
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("b.bin")), ScratchFiles::Overlaid(rom, 0x67B8, kRedRecord)));
    const QString patch = path(QStringLiteral("old.ips"));
    // A file that is no patch, so a replaced file can be told apart by its header.
    QVERIFY(ScratchFiles::WriteFile(patch, "an earlier patch"));
    const QString question =
        QStringLiteral("question: \"%1\" already exists.\n\nDo you want to replace it?").arg(Native(patch));
    InDialog([&](CreatePatchDialog &dialog) {
        Fill(&dialog, path(QStringLiteral("a.bin")), path(QStringLiteral("b.bin")), patch);
        // Answering No must keep the dialog open and the old file as it was.
        QCOMPARE(BoxAnswers::ClickAndAnswer(dialog.ButtonBox->button(QDialogButtonBox::Ok), {QMessageBox::No}),
                 QStringList{question});
        QVERIFY(dialog.isVisible());
        QCOMPARE(ScratchFiles::ReadFile(patch), QByteArray("an earlier patch"));
        const QStringList said = BoxAnswers::ClickAndAnswer(dialog.ButtonBox->button(QDialogButtonBox::Ok),
                                                            {QMessageBox::Yes});
        QCOMPARE(said.size(), 2);
        QCOMPARE(said.first(), question);
        QVERIFY(said.last().startsWith(QLatin1String("message: Patch saved as")));
    });
    // "PATCH" is the IPS header: the old file was replaced by an IPS patch, as its .ips name asks.
    QVERIFY(ScratchFiles::ReadFile(patch).startsWith("PATCH"));

    QVERIFY(ScratchFiles::WriteFile(patch, "an earlier patch"));
    QStringList said;
    InDialog([&](CreatePatchDialog &dialog) {
        // Picks the existing file through the chooser and confirms replacing it there.
        BoxAnswers::ChooseFileToReplace(dialog.PatchBrowseButton, patch);
        said = BoxAnswers::ClickAndAnswer(dialog.ButtonBox->button(QDialogButtonBox::Ok));
    });
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().startsWith(QLatin1String("message: ")), qPrintable(said.first()));
    QVERIFY(ScratchFiles::ReadFile(patch).startsWith("PATCH"));
}

// The same cancellation tested by mouse and by keyboard.
void TestCreatePatchWindow::longWorkShowsProgressAndCancelLeavesNothing_data()
{
    QTest::addColumn<bool>("byKeyboard"); // Escape instead of a click on Cancel
    QTest::newRow("Cancel clicked") << false;
    QTest::newRow("Escape pressed") << true;
}

void TestCreatePatchWindow::longWorkShowsProgressAndCancelLeavesNothing()
{
    // 16 MiB with bytes inserted: the delta patch, which sorts the original first, for
    // seconds. The progress shows, the window goes on handling its events, and Cancel
    // stops the work with nothing written, the dialog open as it was.
    QFETCH(bool, byKeyboard);
    // Fixed seed 11 gives the same 16 MiB on every run.
    const QByteArray original = RandomBytes(16 * kMiB, 11);
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("a.bin")), original));
    // Inserting bytes rather than overwriting forces the delta patch, the slow path.
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("b.bin")), QByteArray(original).insert(100, "new bytes")));
    const QMap<QString, QByteArray> before = ScratchFiles::Snapshot(m_dir->path());

    // If ticks keep rising while the work runs, the GUI thread is handling events.
    int ticks = 0; // the GUI thread's timer, going on while the work runs
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    QString stage;
    int ticksWhenShown = -1;
    int ticksAtCancel = -1;
    QStringList said;
    bool openAfter = false;
    InDialog([&](CreatePatchDialog &dialog) {
        Fill(&dialog, path(QStringLiteral("a.bin")), path(QStringLiteral("b.bin")), path(QStringLiteral("out.bps")));
        ModalDriver::WhenModal(
            [&](QWidget *modal) {
                // The first modal window after Create must be the progress dialog; anything else
                // fails this step.
                auto *progress = qobject_cast<WorkProgressDialog *>(modal);
                QVERIFY2(progress, "no progress shown for long work");
                QCOMPARE(progress->windowTitle(), QStringLiteral("Create patch"));
                ticksWhenShown = ticks;
                // Cancel once the work has been heard of and the timer has gone on.
                QTRY_VERIFY_WITH_TIMEOUT(!progress->StageLabel->text().isEmpty() && ticks > ticksWhenShown + 2, 60000);
                stage = progress->StageLabel->text();
                ticksAtCancel = ticks;
                if (byKeyboard)
                    QTest::keyClick(progress, Qt::Key_Escape);
                else
                    QTest::mouseClick(progress->ButtonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                // Cancel only asks for a stop: the progress stays on screen until the work
                // returns.
                QVERIFY(progress->isVisible()); // until the work has stopped
                QCOMPARE(progress->StageLabel->text(), QStringLiteral("Stopping..."));
            },
            120000);
        // Started just before Create so that only ticks during the work are counted.
        ticker.start(10);
        // Returns once the work has ended and its modal progress window has closed.
        QTest::mouseClick(dialog.ButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        ticker.stop();
        // Clears any prepared answers still unused, so none reaches a later window.
        ModalDriver::DropPendingAnswers();
        openAfter = dialog.isVisible();
        QCOMPARE(dialog.PatchPathEdit->text(), Native(path(QStringLiteral("out.bps"))));
    });
    // Checks after the dialog closes that the modal step ran at all, since its own checks only run
    // when a modal window appears.
    QVERIFY2(ticksWhenShown >= 0, "no progress dialog came");
    QVERIFY2(stage.endsWith(QLatin1String("...")), qPrintable(stage));
    QVERIFY(ticksAtCancel > ticksWhenShown);
    QVERIFY(openAfter);
    // No patch, no temporary file beside it.
    QCOMPARE(ScratchFiles::Snapshot(m_dir->path()), before);
}

// Collects every part that cannot be reached, in the dialog and in the chooser Browse opens, and
// reports them together.
void TestCreatePatchWindow::dialogFitsTheScreen()
{
    // Run once more by CTest on a small screen scaled by two
    // (tst_create_patch_window_small_screen): every field and button on the screen,
    // the dialog's and its file chooser's.
    QStringList off;
    bool chooserSeen = false;
    InDialog([&](CreatePatchDialog &dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Parts of the dialog lying off the screen are added to the list rather than failing at
        // once.
        off << ScreenChecks::OffTheScreen(&dialog, ScreenChecks::PartsToReach(&dialog));
        ModalDriver::WhenModal([&](QWidget *modal) {
            auto *chooser = qobject_cast<QFileDialog *>(modal);
            QVERIFY(chooser && QTest::qWaitForWindowExposed(chooser));
            chooserSeen = true;
            off << ScreenChecks::OffTheScreen(chooser, ScreenChecks::PartsToReach(chooser));
            // Cancels the chooser, leaving the dialog as it was.
            ModalDriver::CancelDialog(chooser);
        });
        QTest::mouseClick(dialog.PatchBrowseButton, Qt::LeftButton);
    });
    QVERIFY(chooserSeen);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1Char('\n'))));
}

// A hand-written main so that a TApplication exists and Application is initialized before the main
// window fixture is built.
int main(int argc, char *argv[])
{
    // TApplication is built from the command-line arguments, which qExec is then given as well.
    TApplication app(argc, argv);
    Application->Initialize();
    TestCreatePatchWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_create_patch_window.moc"
