#include "rom/PaletteWriter.h"
#include "rom/PatchFormat.h"
#include "rom/RomImage.h"
#include "support/BoxAnswers.h"
#include "support/EditorFixtures.h"
#include "support/HarmlessKernelFile.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"
#include "support/QuietOffscreen.h"
#include "support/ScratchFiles.h"
#include "support/ScreenChecks.h"
#include "support/SyntheticRom.h"
#include "ui/RomPalettesDialog.h"
#include "ui/SavePatchDialog.h"
#include "ui/Unit1.h"
#include "widgets/TApplication.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// Tools → "Save colours as patch..." through the real window: the menu item, the
// dialog and the real file dialogs and message boxes it opens.

namespace {

constexpr qint64 kRomSize = 2 * 1024 * 1024;
const QByteArray kStartRecord = QByteArray::fromHex("042C000A0008"); // the start-up colours

// What the user saw in one run of the dialog.
struct PatchRun
{
    QString proposedPatch;   // the patch field once the ROM was chosen
    QString saveDialogName;  // the name the save dialog proposed
    QStringList saveFilters; // the filters it offered
    QStringList boxes;       // "message: ..." or "error: ..." of each box, answered with OK
    bool dialogOpenAfterSave = false;
};

QString Describe(QWidget *modal)
{
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box)
        return ModalDriver::AcceptMessageBox(modal); // names and cancels it
    const char *kind = box->icon() == QMessageBox::Critical ? "error"
        : box->icon() == QMessageBox::Warning               ? "warning"
                                                            : "message";
    const QString text = QStringLiteral("%1: %2").arg(QLatin1String(kind), box->text());
    ModalDriver::AcceptMessageBox(box);
    return text;
}

using BoxAnswers::ChooseFile;

// Presses Save and answers the boxes that follow, in turn: a question ("question: ...")
// with the next of answers (No once they run out), any other box with OK.
void Save(SavePatchDialog &dialog, PatchRun &run, QList<QMessageBox::StandardButton> answers = {})
{
    std::function<void(QWidget *)> answer;
    answer = [&](QWidget *modal) {
        if (modal == &dialog)
            return; // a question was answered and nothing followed
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box && box->button(QMessageBox::Yes)) {
            run.boxes << QStringLiteral("question: ") + box->text();
            const QMessageBox::StandardButton button = answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
            ModalDriver::WhenModal(answer, 5000, ModalDriver::Expect::Optional);
            QTest::mouseClick(box->button(button), Qt::LeftButton);
            return;
        }
        run.boxes << Describe(modal);
    };
    ModalDriver::WhenModal(answer, 5000, ModalDriver::Expect::Optional);
    QTest::mouseClick(dialog.ButtonBox->button(QDialogButtonBox::Save), Qt::LeftButton);
    ModalDriver::DropPendingAnswers();
    run.dialogOpenAfterSave = dialog.isVisible();
}

// A ROM with a console header, in the pattern the writer tests use.
QByteArray RomWithHeader(qint64 size)
{
    return ScratchFiles::Overlaid(ScratchFiles::Pattern(size), 0x100, "SEGA MEGA DRIVE ");
}

} // namespace

class TestSavePatchWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallQuietOffscreenMessages(); }
    void init();
    void cleanup();

    void menuItemAndDialog();
    void patchGivesTheInPlaceResult_data();
    void patchGivesTheInPlaceResult();
    void filterNamesTheFormat();
    void proposesTheRomTheColoursCameFrom();
    void asksBeforeAPatchFromARomThatHoldsTheColours_data();
    void asksBeforeAPatchFromARomThatHoldsTheColours();
    void layoutIsSaidAndPatchIsInGameOrder_data();
    void layoutIsSaidAndPatchIsInGameOrder();
    void commandInTheLayoutNoteIsNeverBroken();
    void fileChoosersFitTheScreen();
    void asksBeforeReplacingAFileNotChosenInBrowse();
    void warnsBeforeLengtheningTheRom_data();
    void warnsBeforeLengtheningTheRom();
    void failuresShowPathAndReason_data();
    void failuresShowPathAndReason();
    void cancelWritesNothing();
    void replacesTheLinkedFileByItsBytes();
    void kernelFileRefused();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // "Load colours from ROM...": rom chosen, its first palette taken with OK.
    void LoadColoursFrom(const QString &rom);
    // Opens the dialog from the Tools menu and runs steps inside it.
    void InDialog(const std::function<void(SavePatchDialog &)> &steps);

    QTemporaryDir m_dir;
    QByteArray m_rom;
    ScriptedRandom m_random;
    std::unique_ptr<MainWindowFixture> m_window;
};

void TestSavePatchWindow::init()
{
    m_rom = RomWithHeader(kRomSize);
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("Kavazor.bin")), m_rom));
    m_window = std::make_unique<MainWindowFixture>(&m_random);
    QVERIFY(m_window->IsActive());
}

void TestSavePatchWindow::cleanup()
{
    ModalDriver::CloseStrayWindows();
    m_window.reset();
    for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files))
        QFile::remove(path(name));
}

void TestSavePatchWindow::InDialog(const std::function<void(SavePatchDialog &)> &steps)
{
    QVERIFY2(ModalDriver::InDialog(steps, [this] { m_window->Form().Savecoloursaspatch1->trigger(); }),
             "the patch dialog did not open");
}

void TestSavePatchWindow::menuItemAndDialog()
{
    TForm1 &form = m_window->Form();
    // Second in Tools, after "Load colours from ROM...".
    const QList<QAction *> tools = form.Tools1->actions();
    QCOMPARE(tools.indexOf(form.Savecoloursaspatch1), 1);
    QCOMPARE(tools.at(0), form.LoadcoloursfromROM1);
    QCOMPARE(form.Savecoloursaspatch1->text(), QStringLiteral("Save colours as patch..."));
    InDialog([](SavePatchDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Save colours as patch"));
        QCOMPARE(dialog.SlotCombo->count(), 32);
        QCOMPARE(dialog.SlotCombo->itemText(0), QStringLiteral("Black palette"));
        QCOMPARE(dialog.SlotCombo->itemText(7), QStringLiteral("Opponent 3 palette"));
        QCOMPARE(dialog.SlotCombo->itemText(8), QStringLiteral("Hack by Qe_ palette 1"));
        QCOMPARE(dialog.SlotCombo->itemText(31), QStringLiteral("Hack by Qe_ palette 24"));
        // No ROM was chosen in this run yet: nothing is proposed.
        QVERIFY(dialog.RomPathEdit->text().isEmpty());
        QVERIFY(dialog.PatchPathEdit->text().isEmpty());
    });
}

void TestSavePatchWindow::patchGivesTheInPlaceResult_data()
{
    QTest::addColumn<int>("palette"); // index in the list
    QTest::addColumn<int>("filter");  // 0 IPS, 1 BPS
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("fixChecksum"); // Tools → "Fix header checksum when patching"
    QTest::newRow("Black palette, IPS") << 0 << 0 << "Black palette" << false;
    QTest::newRow("Opponent 3 palette, BPS") << 7 << 1 << "Opponent 3 palette" << false;
    QTest::newRow("Hack by Qe_ palette 1, BPS") << 8 << 1 << "Hack by Qe_ palette 1" << false;
    QTest::newRow("Hack by Qe_ palette 24, IPS") << 31 << 0 << "Hack by Qe_ palette 24" << false;
    QTest::newRow("Green palette, IPS, checksum") << 3 << 0 << "Green palette" << true;
    QTest::newRow("Hack by Qe_ palette 5, BPS, checksum") << 12 << 1 << "Hack by Qe_ palette 5" << true;
}

void TestSavePatchWindow::patchGivesTheInPlaceResult()
{
    QFETCH(int, palette);
    QFETCH(int, filter);
    QFETCH(QString, message);
    QFETCH(bool, fixChecksum);
    const QString rom = path(QStringLiteral("Kavazor.bin"));
    if (fixChecksum)
        m_window->Form().Fixheaderchecksumwhenpatching1->trigger();
    QVERIFY(QFile::setPermissions(rom, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QTest::mouseClick(m_window->Form().Button3, Qt::LeftButton); // Red palette: the colours to save
    const std::array<TColor, 3> colors = m_window->Form().editor().state.currentColors;

    const QString extension = filter == 0 ? QStringLiteral("ips") : QStringLiteral("bps");
    const QString patch = path(QStringLiteral("Kavazor.") + extension);
    PatchRun run;
    InDialog([&](SavePatchDialog &dialog) {
        dialog.SlotCombo->setFocus();
        while (dialog.SlotCombo->currentIndex() < palette)
            QTest::keyClick(dialog.SlotCombo, Qt::Key_Down);
        ChooseFile(dialog.RomBrowseButton, rom);
        run.proposedPatch = dialog.PatchPathEdit->text();
        // The name is typed without an extension: the filter chosen gives it.
        run.saveDialogName = ChooseFile(dialog.PatchBrowseButton, path(QStringLiteral("Kavazor")), filter,
                                        &run.saveFilters);
        QCOMPARE(dialog.PatchPathEdit->text(), QDir::toNativeSeparators(patch));
        Save(dialog, run);
    });
    QCOMPARE(run.proposedPatch, QDir::toNativeSeparators(path(QStringLiteral("Kavazor.ips"))));
    QCOMPARE(run.saveDialogName, QStringLiteral("Kavazor.ips"));
    QCOMPARE(run.saveFilters.size(), 2);
    QCOMPARE(run.boxes,
             QStringList{
                 QStringLiteral("message: %1 saved as patch %2").arg(message, QDir::toNativeSeparators(patch))});
    QVERIFY(!run.dialogOpenAfterSave);

    // The ROM is as it was; the patch applied to it is what the in-place patch makes.
    QVERIFY(ScratchFiles::ReadFile(rom) == m_rom);
    const QString inPlace = path(QStringLiteral("in-place.bin"));
    QVERIFY(ScratchFiles::WriteFile(inPlace, m_rom));
    QVERIFY(WritePalette(inPlace, AllSlots().at(static_cast<std::size_t>(palette)), colors, fixChecksum));
    const QByteArray patched = ApplyPatch(m_rom, ScratchFiles::ReadFile(patch));
    QCOMPARE(ScratchFiles::FirstDifference(patched, ScratchFiles::ReadFile(inPlace)), -1);
    // The checksum word changes exactly when the option is on.
    QCOMPARE(patched.mid(0x18E, 2) != m_rom.mid(0x18E, 2), fixChecksum);
    QVERIFY(ScratchFiles::ReadFile(patch).size() < 80);
}

void TestSavePatchWindow::filterNamesTheFormat()
{
    // Switching the filter renames the proposed file; the next opening proposes it again.
    const QString rom = path(QStringLiteral("Kavazor.bin"));
    QString second;
    InDialog([&](SavePatchDialog &dialog) {
        ChooseFile(dialog.RomBrowseButton, rom);
        ModalDriver::WhenModal([&](QWidget *modal) {
            auto *fileDialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(fileDialog);
            ModalDriver::SelectFileFilter(fileDialog, 1);
            auto *name = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QCOMPARE(name->text(), QStringLiteral("Kavazor.bps"));
            ModalDriver::AnswerFileDialog(fileDialog, name->text());
        });
        QTest::mouseClick(dialog.PatchBrowseButton, Qt::LeftButton);
        QCOMPARE(dialog.PatchPathEdit->text(), QDir::toNativeSeparators(path(QStringLiteral("Kavazor.bps"))));
        second = ChooseFile(dialog.PatchBrowseButton, path(QStringLiteral("other.bps")));
        PatchRun run;
        Save(dialog, run);
        QCOMPARE(run.boxes.size(), 1);
    });
    QCOMPARE(second, QStringLiteral("Kavazor.bps"));
    QVERIFY(ScratchFiles::ReadFile(path(QStringLiteral("other.bps"))).startsWith("BPS1"));
    // The fields keep their values for the next opening in this run.
    InDialog([&](SavePatchDialog &dialog) {
        QCOMPARE(dialog.RomPathEdit->text(), QDir::toNativeSeparators(rom));
        QCOMPARE(dialog.PatchPathEdit->text(), QDir::toNativeSeparators(path(QStringLiteral("other.bps"))));
    });
}

void TestSavePatchWindow::LoadColoursFrom(const QString &rom)
{
    ModalDriver::WhenModal([rom](QWidget *chooser) {
        ModalDriver::WhenModal([](QWidget *modal) {
            auto *dialog = qobject_cast<RomPalettesDialog *>(modal);
            QVERIFY2(dialog, "the ROM palettes dialog did not open");
            QTest::mouseClick(dialog->ButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        QVERIFY(ModalDriver::AnswerFileDialog(chooser, rom));
    });
    m_window->Form().LoadcoloursfromROM1->trigger();
    ModalDriver::DropPendingAnswers();
}

void TestSavePatchWindow::proposesTheRomTheColoursCameFrom()
{
    // The ROM patched in place holds the colours already: it is not proposed.
    TForm1 &form = m_window->Form();
    form.SaveDialog1->FileName = path(QStringLiteral("Kavazor.bin"));
    InDialog([](SavePatchDialog &dialog) {
        QCOMPARE(dialog.RomPathEdit->text(), QString());
        QCOMPARE(dialog.PatchPathEdit->text(), QString());
    });
    // Colours loaded from a ROM: that ROM is proposed, the patch beside it; Enter saves.
    const QString first = path(QStringLiteral("first.bin"));
    const QString second = path(QStringLiteral("second.bin"));
    QVERIFY(ScratchFiles::WriteFile(first, SyntheticRom::Make()));
    QVERIFY(ScratchFiles::WriteFile(second, SyntheticRom::Make()));
    LoadColoursFrom(first);
    QCOMPARE(form.Label4->text(), QStringLiteral("0C86")); // the first palette of the ROM, taken
    PatchRun run;
    InDialog([&](SavePatchDialog &dialog) {
        QCOMPARE(dialog.RomPathEdit->text(), QDir::toNativeSeparators(first));
        QCOMPARE(dialog.PatchPathEdit->text(), QDir::toNativeSeparators(path(QStringLiteral("first.ips"))));
        ModalDriver::WhenModal([&run](QWidget *modal) { run.boxes << Describe(modal); });
        QTest::keyClick(dialog.PatchPathEdit, Qt::Key_Return);
        ModalDriver::DropPendingAnswers();
        run.dialogOpenAfterSave = dialog.isVisible();
    });
    QCOMPARE(run.boxes,
             QStringList{QStringLiteral("message: Black palette saved as patch %1")
                             .arg(QDir::toNativeSeparators(path(QStringLiteral("first.ips"))))});
    QVERIFY(!run.dialogOpenAfterSave);
    QVERIFY(ScratchFiles::ReadFile(path(QStringLiteral("first.ips"))).startsWith("PATCH"));
    // Colours from another ROM: the proposal follows them, the patch's format kept.
    InDialog([&](SavePatchDialog &dialog) {
        dialog.PatchPathEdit->setText(QDir::toNativeSeparators(path(QStringLiteral("first.bps"))));
    });
    LoadColoursFrom(second);
    InDialog([&](SavePatchDialog &dialog) {
        QCOMPARE(dialog.RomPathEdit->text(), QDir::toNativeSeparators(second));
        // A patch name the user typed stays.
        QCOMPARE(dialog.PatchPathEdit->text(), QDir::toNativeSeparators(path(QStringLiteral("first.bps"))));
        // So does a ROM typed.
        dialog.RomPathEdit->setText(QDir::toNativeSeparators(path(QStringLiteral("Kavazor.bin"))));
    });
    LoadColoursFrom(first);
    InDialog([&](SavePatchDialog &dialog) {
        QCOMPARE(dialog.RomPathEdit->text(), QDir::toNativeSeparators(path(QStringLiteral("Kavazor.bin"))));
    });
}

void TestSavePatchWindow::asksBeforeAPatchFromARomThatHoldsTheColours_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("fixChecksum");
    QTest::addColumn<QString>("question"); // %ROM% stands for the ROM's path
    QTest::newRow("IPS") << "ips" << false
                         << "\"%ROM%\" already holds these colours in Black palette. An IPS patch made from it writes "
                            "them all the same, so it gives them to any ROM it is applied to.\n\nSave it?";
    QTest::newRow("IPS, checksum") << "ips" << true
                                   << "\"%ROM%\" already holds these colours in Black palette. An IPS patch made from "
                                      "it writes them all the same, so it gives them to any ROM it is applied to.\n\n"
                                      "Save it?";
    QTest::newRow("BPS") << "bps" << false
                         << "\"%ROM%\" already holds these colours in Black palette: a BPS patch made from it changes "
                            "nothing, and it refuses every other ROM. Make it against the original ROM to share it."
                            "\n\nSave it all the same?";
}

void TestSavePatchWindow::asksBeforeAPatchFromARomThatHoldsTheColours()
{
    // The ROM just patched in place, chosen as the original. An IPS patch made from it
    // still holds the whole record (and checksum), so it gives any ROM the colours.
    QFETCH(QString, extension);
    QFETCH(bool, fixChecksum);
    QFETCH(QString, question);
    const QString rom = path(QStringLiteral("Kavazor.bin"));
    const QString patch = path(QStringLiteral("Kavazor.") + extension);
    question.replace(QLatin1String("%ROM%"), QDir::toNativeSeparators(rom));
    if (fixChecksum)
        m_window->Form().Fixheaderchecksumwhenpatching1->trigger();
    const std::array<TColor, 3> colors = m_window->Form().editor().state.currentColors;
    QVERIFY(WritePalette(rom, AllSlots().at(0), colors, fixChecksum));
    const QByteArray patchedInPlace = ScratchFiles::ReadFile(rom);

    InDialog([&](SavePatchDialog &dialog) {
        dialog.RomPathEdit->setText(QDir::toNativeSeparators(rom));
        dialog.PatchPathEdit->setText(QDir::toNativeSeparators(patch));
        // Said before anything is written: No writes nothing and keeps the dialog open.
        PatchRun declined;
        Save(dialog, declined, {QMessageBox::No});
        QCOMPARE(declined.boxes, QStringList{QStringLiteral("question: ") + question});
        QVERIFY(declined.dialogOpenAfterSave);
        QVERIFY(!QFileInfo::exists(patch));
        PatchRun accepted;
        Save(dialog, accepted, {QMessageBox::Yes});
        QCOMPARE(accepted.boxes,
                 (QStringList{QStringLiteral("question: ") + question,
                              QStringLiteral("message: Black palette saved as patch %1")
                                  .arg(QDir::toNativeSeparators(patch))}));
    });
    const QByteArray bytes = ScratchFiles::ReadFile(patch);
    if (extension == QLatin1String("ips")) {
        QCOMPARE(ScratchFiles::FirstDifference(ApplyPatch(m_rom, bytes), patchedInPlace), -1);
    } else {
        QVERIFY(ApplyPatch(patchedInPlace, bytes) == patchedInPlace);
    }
}

void TestSavePatchWindow::layoutIsSaidAndPatchIsInGameOrder_data()
{
    QTest::addColumn<QByteArray>("rom");
    QTest::addColumn<QString>("note"); // what the success message adds; %ROM% stands for its path
    const QByteArray raw = RomWithHeader(kRomSize);
    QTest::addColumn<QString>("kind"); // of the box: a warning for a ROM of no known layout
    QTest::newRow("SMD") << SyntheticRom::ToLayout(raw, RomLayout::Smd)
                         << "The ROM is SMD interleaved. The patch is in the game's own byte order, as patches are "
                            "shared for the raw ROM: it applies to the raw ROM, and to SMD interleaved and "
                            "byte-swapped ROMs too with the command\nkvz-color apply ROM PATCH OUT"
                         << "message";
    QTest::newRow("byte-swapped") << SyntheticRom::ToLayout(raw, RomLayout::ByteSwapped)
                                  << "The ROM is byte-swapped. The patch is in the game's own byte order, as "
                                     "patches are shared for the raw ROM: it applies to the raw ROM, and to SMD "
                                     "interleaved and byte-swapped ROMs too with the command\n"
                                     "kvz-color apply ROM PATCH OUT"
                                  << "message";
    QTest::newRow("unknown") << ScratchFiles::Pattern(kRomSize)
                             << "\"%ROM%\" shows no console header in any known layout (raw, SMD interleaved, "
                                "byte-swapped), so it is taken as raw."
                             << "warning";
}

void TestSavePatchWindow::layoutIsSaidAndPatchIsInGameOrder()
{
    QFETCH(QByteArray, rom);
    QFETCH(QString, note);
    QFETCH(QString, kind);
    const QString romPath = path(QStringLiteral("game.rom"));
    const QString patch = path(QStringLiteral("game.bps"));
    QVERIFY(ScratchFiles::WriteFile(romPath, rom));
    const RomLayout layout = RomImage(rom).Layout();
    const QByteArray game = SyntheticRom::FromLayout(rom, layout);
    PatchRun run;
    InDialog([&](SavePatchDialog &dialog) {
        dialog.RomPathEdit->setText(QDir::toNativeSeparators(romPath));
        dialog.PatchPathEdit->setText(QDir::toNativeSeparators(patch));
        Save(dialog, run);
    });
    note.replace(QLatin1String("%ROM%"), QDir::toNativeSeparators(romPath));
    QCOMPARE(run.boxes,
             QStringList{QStringLiteral("%1: Black palette saved as patch %2\n\n%3")
                             .arg(kind, QDir::toNativeSeparators(patch), note)});
    // The patch is the raw ROM's: its CRC is that of the game's bytes, and it gives
    // them the colours, whatever the layout of the file it was made from.
    const QByteArray patched = ApplyPatch(game, ScratchFiles::ReadFile(patch));
    QCOMPARE(ScratchFiles::FirstDifference(patched, ScratchFiles::Overlaid(game, 0x67B8, kStartRecord)), -1);
}

void TestSavePatchWindow::commandInTheLayoutNoteIsNeverBroken()
{
    // The message box wraps its text to its width: the command must stand on a line that
    // fits, where it is never broken at its hyphen.
    const QString rom = path(QStringLiteral("game.smd"));
    QVERIFY(ScratchFiles::WriteFile(rom, SyntheticRom::ToLayout(RomWithHeader(kRomSize), RomLayout::Smd)));
    QStringList overflowing;
    bool found = false;
    InDialog([&](SavePatchDialog &dialog) {
        dialog.RomPathEdit->setText(QDir::toNativeSeparators(rom));
        dialog.PatchPathEdit->setText(QDir::toNativeSeparators(path(QStringLiteral("game.ips"))));
        ModalDriver::WhenModal([&](QWidget *modal) {
            QVERIFY(QTest::qWaitForWindowExposed(modal));
            auto *label = modal->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            for (const QString &line : label->text().split(u'\n'))
                if (line.contains(QLatin1String("kvz-color apply"))) {
                    found = true;
                    if (label->fontMetrics().horizontalAdvance(line) > label->contentsRect().width())
                        overflowing << line;
                }
            ModalDriver::AcceptMessageBox(modal);
        });
        QTest::mouseClick(dialog.ButtonBox->button(QDialogButtonBox::Save), Qt::LeftButton);
        ModalDriver::DropPendingAnswers();
    });
    QVERIFY(found);
    QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing.join(u'|')));
}

void TestSavePatchWindow::fileChoosersFitTheScreen()
{
    // Run once more by CTest on a small screen scaled by two (tst_save_patch_window_small_screen).
    // Every file chooser of the editor, and this dialog, on the screen with its name field and buttons.
    TForm1 &form = m_window->Form();
    QStringList wrong;
    auto check = [&wrong](QWidget *modal) {
        QVERIFY(QTest::qWaitForWindowExposed(modal));
        QList<const QWidget *> parts;
        if (auto *chooser = qobject_cast<QFileDialog *>(modal))
            parts << chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (auto *box = modal->findChild<QDialogButtonBox *>())
            for (QAbstractButton *button : box->buttons())
                parts << button;
        wrong << ScreenChecks::OffTheScreen(modal, parts);
        ModalDriver::CancelDialog(modal);
    };
    for (QAction *command : {form.LoadcoloursfromROM1, form.Blackpalette1, form.SaveImageAs2}) {
        ModalDriver::WhenModal(check);
        command->trigger();
        ModalDriver::DropPendingAnswers();
    }
    InDialog([&](SavePatchDialog &dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        wrong << ScreenChecks::OffTheScreen(&dialog,
                                            {dialog.ButtonBox->button(QDialogButtonBox::Save),
                                             dialog.ButtonBox->button(QDialogButtonBox::Cancel)});
        for (QPushButton *browse : {dialog.RomBrowseButton, dialog.PatchBrowseButton}) {
            ModalDriver::WhenModal(check);
            QTest::mouseClick(browse, Qt::LeftButton);
            ModalDriver::DropPendingAnswers();
        }
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

void TestSavePatchWindow::asksBeforeReplacingAFileNotChosenInBrowse()
{
    const QString rom = path(QStringLiteral("Kavazor.bin"));
    const QString patch = path(QStringLiteral("existing.ips"));
    QVERIFY(ScratchFiles::WriteFile(patch, "an earlier patch"));
    const QString question = QStringLiteral("question: \"%1\" already exists.\n\nDo you want to replace it?")
                                 .arg(QDir::toNativeSeparators(patch));
    InDialog([&](SavePatchDialog &dialog) {
        dialog.RomPathEdit->setText(QDir::toNativeSeparators(rom));
        dialog.PatchPathEdit->setText(QDir::toNativeSeparators(patch));
        // No: nothing written, the dialog stays open.
        PatchRun declined;
        Save(dialog, declined, {QMessageBox::No});
        QCOMPARE(declined.boxes, QStringList{question});
        QVERIFY(declined.dialogOpenAfterSave);
        QCOMPARE(ScratchFiles::ReadFile(patch), QByteArray("an earlier patch"));
        // Yes: replaced.
        PatchRun accepted;
        Save(dialog, accepted, {QMessageBox::Yes});
        QCOMPARE(accepted.boxes.size(), 2);
        QCOMPARE(accepted.boxes.first(), question);
        QVERIFY(!accepted.dialogOpenAfterSave);
    });
    QVERIFY(ScratchFiles::ReadFile(patch).startsWith("PATCH"));

    // Chosen in Browse..., whose save dialog asked already: no second question.
    QVERIFY(ScratchFiles::WriteFile(patch, "an earlier patch"));
    PatchRun browsed;
    InDialog([&](SavePatchDialog &dialog) {
        BoxAnswers::ChooseFileToReplace(dialog.PatchBrowseButton, patch);
        Save(dialog, browsed);
    });
    QCOMPARE(browsed.boxes,
             QStringList{
                 QStringLiteral("message: Black palette saved as patch %1").arg(QDir::toNativeSeparators(patch))});
    QVERIFY(ScratchFiles::ReadFile(patch).startsWith("PATCH"));
}

void TestSavePatchWindow::warnsBeforeLengtheningTheRom_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a plain name") << "short.bin";
    // The question substitutes every value at once: a name holding %3 stays itself.
    QTest::newRow("a name holding a placeholder") << "short%3.bin";
}

void TestSavePatchWindow::warnsBeforeLengtheningTheRom()
{
    // 128 KiB: "Hack by Qe_ palette 1" at 0x10F012 lies past its end, so this is not
    // the modified ROM the palette belongs to.
    QFETCH(QString, name);
    const QString rom = path(name);
    const QString patch = path(QStringLiteral("short.bps"));
    const QByteArray content = RomWithHeader(0x20000);
    QVERIFY(ScratchFiles::WriteFile(rom, content));
    const QString question =
        QStringLiteral("question: Hack by Qe_ palette 1 lies past the end of \"%1\", which holds 131072 bytes: the "
                       "patch lengthens the ROM to 1110040 bytes, the gap filled with zero bytes.\n\nSave it all "
                       "the same?")
            .arg(QDir::toNativeSeparators(rom));
    InDialog([&](SavePatchDialog &dialog) {
        dialog.SlotCombo->setCurrentIndex(8);
        dialog.RomPathEdit->setText(QDir::toNativeSeparators(rom));
        dialog.PatchPathEdit->setText(QDir::toNativeSeparators(patch));
        PatchRun declined;
        Save(dialog, declined, {QMessageBox::No});
        QCOMPARE(declined.boxes, QStringList{question});
        QVERIFY(declined.dialogOpenAfterSave);
        QVERIFY(!QFileInfo::exists(patch));
        PatchRun accepted;
        Save(dialog, accepted, {QMessageBox::Yes});
        QCOMPARE(accepted.boxes,
                 (QStringList{question,
                              QStringLiteral("message: Hack by Qe_ palette 1 saved as patch %1")
                                  .arg(QDir::toNativeSeparators(patch))}));
    });
    const QByteArray lengthened = ApplyPatch(content, ScratchFiles::ReadFile(patch));
    QCOMPARE(lengthened.size(), 0x10F018);
    QCOMPARE(ScratchFiles::FirstDifference(lengthened, ScratchFiles::Overlaid(content, 0x10F012, kStartRecord)), -1);
}

void TestSavePatchWindow::failuresShowPathAndReason_data()
{
    QTest::addColumn<QString>("rom");
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("error"); // the error box's text must hold it; %ROM% and %DIR% stand for paths
    QTest::newRow("missing ROM") << "%DIR%/none.bin"
                                 << "%DIR%/out.ips"
                                 << "Cannot read file \"%DIR%/none.bin\". No such file or directory";
    QTest::newRow("ROM is a folder") << "%DIR%"
                                     << "%DIR%/out.ips"
                                     << "Cannot read file \"%DIR%\". Is a directory";
    QTest::newRow("patch without a format")
        << "%ROM%"
        << "%DIR%/out.txt"
        << "Cannot write patch \"%DIR%/out.txt\". Its name must end in .ips or .bps";
    QTest::newRow("patch in a missing folder") << "%ROM%"
                                               << "%DIR%/none/out.bps"
                                               << "Cannot create file \"%DIR%/none/out.bps\"";
    QTest::newRow("no ROM chosen") << ""
                                   << "%DIR%/out.ips"
                                   << "Choose the original ROM";
    QTest::newRow("no patch chosen") << "%ROM%"
                                     << ""
                                     << "Choose the patch file";
}

void TestSavePatchWindow::failuresShowPathAndReason()
{
    QFETCH(QString, rom);
    QFETCH(QString, patch);
    QFETCH(QString, error);
    auto expand = [this](QString text) {
        text.replace(QLatin1String("%ROM%"), QDir::toNativeSeparators(path(QStringLiteral("Kavazor.bin"))));
        return text.replace(QLatin1String("%DIR%"), QDir::toNativeSeparators(m_dir.path()));
    };
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    PatchRun run;
    InDialog([&](SavePatchDialog &dialog) {
        dialog.RomPathEdit->setText(expand(rom));
        dialog.PatchPathEdit->setText(expand(patch));
        Save(dialog, run);
    });
    QCOMPARE(run.boxes.size(), 1);
    // Paths as the system writes them.
    const QString expected = QDir::toNativeSeparators(expand(error));
    const QString box = run.boxes.first();
    QVERIFY2(box.startsWith(QLatin1String("error: ")) && box.contains(expected), qPrintable(box));
    QVERIFY(run.dialogOpenAfterSave); // open to try again
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(ScratchFiles::ReadFile(path(QStringLiteral("Kavazor.bin"))) == m_rom);
}

void TestSavePatchWindow::cancelWritesNothing()
{
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    InDialog([&](SavePatchDialog &dialog) {
        dialog.RomPathEdit->setText(path(QStringLiteral("Kavazor.bin")));
        dialog.PatchPathEdit->setText(path(QStringLiteral("out.ips")));
        QTest::mouseClick(dialog.ButtonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestSavePatchWindow::replacesTheLinkedFileByItsBytes()
{
#ifdef Q_OS_WIN
    QSKIP("names that are not UTF-8 exist on Unix only: Windows names files in UTF-16");
#else
    // The patch named through a symbolic link to a name that is not UTF-8 replaces that
    // file, not the one whose name only reads the same.
    const QByteArray folder = QFile::encodeName(m_dir.path());
    const QByteArray target = folder + "/mine\xFF.ips";
    const QByteArray twin = folder + "/mine\xEF\xBF\xBD.ips";
    const auto removeBoth = qScopeGuard([&] {
        ::unlink(target.constData());
        ::unlink(twin.constData());
    });
    QVERIFY(ScratchFiles::WriteNative(target, "an older patch"));
    QVERIFY(ScratchFiles::WriteNative(twin, "an unrelated file"));
    QVERIFY(::symlink("mine\xFF.ips", (folder + "/link.ips").constData()) == 0);
    PatchRun run;
    InDialog([&](SavePatchDialog &dialog) {
        dialog.RomPathEdit->setText(path(QStringLiteral("Kavazor.bin")));
        dialog.PatchPathEdit->setText(path(QStringLiteral("link.ips")));
        Save(dialog, run, {QMessageBox::Yes}); // the typed name exists: replace it
    });
    QCOMPARE(run.boxes.size(), 2);
    QVERIFY2(run.boxes.first().startsWith(QLatin1String("question: ")), qPrintable(run.boxes.first()));
    QVERIFY2(run.boxes.last().startsWith(QLatin1String("message: ")), qPrintable(run.boxes.last()));
    QVERIFY(ScratchFiles::ReadNative(target).startsWith("PATCH"));
    QCOMPARE(ScratchFiles::ReadNative(twin), QByteArray("an unrelated file"));
#endif
}

void TestSavePatchWindow::kernelFileRefused()
{
#ifndef Q_OS_LINUX
    QSKIP("/proc and /sys are Linux's (under Wine /proc is a folder where nothing can be created)");
#else
    // The patch named through a link to a kernel file: refused before anything is
    // opened for writing, and the kernel file (as root the host name, of this test's
    // own) is as it was; the dialog stays open to choose another name.
    const HarmlessKernelFile kernel;
    QVERIFY(!kernel.Path().isEmpty());
    const QByteArray before = kernel.Read();
    const QString link = path(QStringLiteral("kernel.ips"));
    QVERIFY(QFile::link(kernel.Path(), link));
    const auto removeLink = qScopeGuard([&link] { QFile::remove(link); });
    PatchRun run;
    InDialog([&](SavePatchDialog &dialog) {
        dialog.RomPathEdit->setText(path(QStringLiteral("Kavazor.bin")));
        dialog.PatchPathEdit->setText(link);
        Save(dialog, run, {QMessageBox::Yes}); // the typed name exists: replace it
    });
    QCOMPARE(run.boxes.size(), 2);
    QVERIFY2(run.boxes.first().startsWith(QLatin1String("question: ")), qPrintable(run.boxes.first()));
    QCOMPARE(run.boxes.last(),
             QStringLiteral("error: Cannot create file \"%1\". Is a kernel file, not a regular file").arg(link));
    QVERIFY(run.dialogOpenAfterSave);
    QCOMPARE(kernel.Read(), before);
    QCOMPARE(QFileInfo(link).symLinkTarget(), kernel.Path());
    QVERIFY(ScratchFiles::ReadFile(path(QStringLiteral("Kavazor.bin"))) == m_rom);
#endif
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    Application->Initialize();
    TestSavePatchWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_save_patch_window.moc"
