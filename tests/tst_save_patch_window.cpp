#include "widgets/TApplication.h"
#include "rom/PaletteWriter.h"
#include "rom/PatchFormat.h"
#include "rom/RomImage.h"
#include "support/EditorFixtures.h"
#include "support/HarmlessKernelFile.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"
#include "support/QuietOffscreen.h"
#include "support/ScratchFiles.h"
#include "support/SyntheticRom.h"
#include "support/SystemWords.h"
#include "ui/SavePatchDialog.h"
#include "ui/Unit1.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScopeGuard>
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
    const QString text =
        QStringLiteral("%1: %2").arg(box->icon() == QMessageBox::Critical ? "error" : "message", box->text());
    ModalDriver::AcceptMessageBox(box);
    return text;
}

// Chooses a file in the dialog that clicking button opens, with filter picked first
// when it is not negative. Returns what the dialog proposed.
QString ChooseFile(QPushButton *button, const QString &path, int filter = -1, QStringList *filters = nullptr)
{
    QString proposed;
    ModalDriver::WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY2(dialog, "no file dialog opened");
        auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        if (filters)
            for (int i = 0; i < combo->count(); ++i)
                *filters << combo->itemText(i);
        proposed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        if (filter >= 0)
            ModalDriver::SelectFileFilter(dialog, filter);
        ModalDriver::AnswerFileDialog(dialog, path);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return proposed;
}

// Presses Save and answers the boxes that follow, in turn: a question ("question: ...")
// with the next of answers (No once they run out), any other box with OK.
void Save(SavePatchDialog *dialog, PatchRun &run, QList<QMessageBox::StandardButton> answers = {})
{
    std::function<void(QWidget *)> answer;
    answer = [&](QWidget *modal) {
        if (modal == dialog)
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
    QTest::mouseClick(dialog->ButtonBox->button(QDialogButtonBox::Save), Qt::LeftButton);
    ModalDriver::DropPendingAnswers();
    run.dialogOpenAfterSave = dialog->isVisible();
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
    void proposesTheLastRomPatched();
    void ipsSetsTheColoursTheRomAlreadyHolds_data();
    void ipsSetsTheColoursTheRomAlreadyHolds();
    void layoutIsSaidAndPatchIsInGameOrder_data();
    void layoutIsSaidAndPatchIsInGameOrder();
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
    // Opens the dialog from the Tools menu and runs steps inside it.
    void InDialog(const std::function<void(SavePatchDialog *)> &steps);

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

void TestSavePatchWindow::InDialog(const std::function<void(SavePatchDialog *)> &steps)
{
    bool opened = false;
    ModalDriver::WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<SavePatchDialog *>(modal);
        QVERIFY2(dialog, "the patch dialog did not open");
        opened = true;
        steps(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    m_window->Form().Savecoloursaspatch1->trigger();
    ModalDriver::DropPendingAnswers();
    QVERIFY(opened);
}

void TestSavePatchWindow::menuItemAndDialog()
{
    TForm1 &form = m_window->Form();
    // Second in Tools, after "Load colours from ROM...".
    const QList<QAction *> tools = form.Tools1->actions();
    QCOMPARE(tools.indexOf(form.Savecoloursaspatch1), 1);
    QCOMPARE(tools.at(0), form.LoadcoloursfromROM1);
    QCOMPARE(form.Savecoloursaspatch1->text(), QStringLiteral("Save colours as patch..."));
    InDialog([](SavePatchDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Save colours as patch"));
        QCOMPARE(dialog->SlotCombo->count(), 32);
        QCOMPARE(dialog->SlotCombo->itemText(0), QStringLiteral("Black palette"));
        QCOMPARE(dialog->SlotCombo->itemText(7), QStringLiteral("Opponent 3 palette"));
        QCOMPARE(dialog->SlotCombo->itemText(8), QStringLiteral("Hack by Qe_ palette 1"));
        QCOMPARE(dialog->SlotCombo->itemText(31), QStringLiteral("Hack by Qe_ palette 24"));
        // No ROM was chosen in this run yet: nothing is proposed.
        QVERIFY(dialog->RomPathEdit->text().isEmpty());
        QVERIFY(dialog->PatchPathEdit->text().isEmpty());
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
    InDialog([&](SavePatchDialog *dialog) {
        dialog->SlotCombo->setFocus();
        while (dialog->SlotCombo->currentIndex() < palette)
            QTest::keyClick(dialog->SlotCombo, Qt::Key_Down);
        ChooseFile(dialog->RomBrowseButton, rom);
        run.proposedPatch = dialog->PatchPathEdit->text();
        // The name is typed without an extension: the filter chosen gives it.
        run.saveDialogName = ChooseFile(dialog->PatchBrowseButton, path(QStringLiteral("Kavazor")), filter, &run.saveFilters);
        QCOMPARE(dialog->PatchPathEdit->text(), QDir::toNativeSeparators(patch));
        Save(dialog, run);
    });
    QCOMPARE(run.proposedPatch, QDir::toNativeSeparators(path(QStringLiteral("Kavazor.ips"))));
    QCOMPARE(run.saveDialogName, QStringLiteral("Kavazor.ips"));
    QCOMPARE(run.saveFilters.size(), 2);
    QCOMPARE(run.boxes,
             QStringList{QStringLiteral("message: %1 saved as patch %2").arg(message, QDir::toNativeSeparators(patch))});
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
    InDialog([&](SavePatchDialog *dialog) {
        ChooseFile(dialog->RomBrowseButton, rom);
        ModalDriver::WhenModal([&](QWidget *modal) {
            auto *fileDialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(fileDialog);
            ModalDriver::SelectFileFilter(fileDialog, 1);
            auto *name = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QCOMPARE(name->text(), QStringLiteral("Kavazor.bps"));
            ModalDriver::AnswerFileDialog(fileDialog, name->text());
        });
        QTest::mouseClick(dialog->PatchBrowseButton, Qt::LeftButton);
        QCOMPARE(dialog->PatchPathEdit->text(), QDir::toNativeSeparators(path(QStringLiteral("Kavazor.bps"))));
        second = ChooseFile(dialog->PatchBrowseButton, path(QStringLiteral("other.bps")));
        PatchRun run;
        Save(dialog, run);
        QCOMPARE(run.boxes.size(), 1);
    });
    QCOMPARE(second, QStringLiteral("Kavazor.bps"));
    QVERIFY(ScratchFiles::ReadFile(path(QStringLiteral("other.bps"))).startsWith("BPS1"));
    // The fields keep their values for the next opening in this run.
    InDialog([&](SavePatchDialog *dialog) {
        QCOMPARE(dialog->RomPathEdit->text(), QDir::toNativeSeparators(rom));
        QCOMPARE(dialog->PatchPathEdit->text(), QDir::toNativeSeparators(path(QStringLiteral("other.bps"))));
    });
}

void TestSavePatchWindow::proposesTheLastRomPatched()
{
    // A ROM chosen for "Apply new color to ROM" earlier in the run is proposed, with
    // the patch beside it under its name; Enter in a field saves.
    const QString rom = path(QStringLiteral("Kavazor.bin"));
    m_window->Form().SaveDialog1->FileName = rom;
    PatchRun run;
    InDialog([&](SavePatchDialog *dialog) {
        QCOMPARE(dialog->RomPathEdit->text(), QDir::toNativeSeparators(rom));
        QCOMPARE(dialog->PatchPathEdit->text(), QDir::toNativeSeparators(path(QStringLiteral("Kavazor.ips"))));
        ModalDriver::WhenModal([&run](QWidget *modal) { run.boxes << Describe(modal); });
        QTest::keyClick(dialog->PatchPathEdit, Qt::Key_Return);
        ModalDriver::DropPendingAnswers();
        run.dialogOpenAfterSave = dialog->isVisible();
    });
    QCOMPARE(run.boxes, QStringList{QStringLiteral("message: Black palette saved as patch %1")
                                        .arg(QDir::toNativeSeparators(path(QStringLiteral("Kavazor.ips"))))});
    QVERIFY(!run.dialogOpenAfterSave);
    QVERIFY(ScratchFiles::ReadFile(path(QStringLiteral("Kavazor.ips"))).startsWith("PATCH"));
}

void TestSavePatchWindow::ipsSetsTheColoursTheRomAlreadyHolds_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("fixChecksum");
    QTest::addColumn<QString>("note"); // what the success message adds
    QTest::newRow("IPS") << "ips" << false
                         << "The ROM already holds these colours; the patch writes them all the same.";
    QTest::newRow("IPS, checksum") << "ips" << true
                                   << "The ROM already holds these colours; the patch writes them all the same.";
    QTest::newRow("BPS") << "bps" << false
                         << "The ROM already holds these colours: this BPS patch changes none of them, and it "
                            "refuses every other ROM. Make it against the original ROM to share it.";
}

void TestSavePatchWindow::ipsSetsTheColoursTheRomAlreadyHolds()
{
    // The ROM just patched in place is the one the dialog proposes. An IPS patch made
    // from it still holds the whole record (and checksum), so it gives the original
    // ROM, or any other, the colours.
    QFETCH(QString, extension);
    QFETCH(bool, fixChecksum);
    QFETCH(QString, note);
    const QString rom = path(QStringLiteral("Kavazor.bin"));
    const QString patch = path(QStringLiteral("Kavazor.") + extension);
    if (fixChecksum)
        m_window->Form().Fixheaderchecksumwhenpatching1->trigger();
    m_window->Form().SaveDialog1->FileName = rom;
    const std::array<TColor, 3> colors = m_window->Form().editor().state.currentColors;
    QVERIFY(WritePalette(rom, AllSlots().at(0), colors, fixChecksum));
    const QByteArray patchedInPlace = ScratchFiles::ReadFile(rom);

    PatchRun run;
    InDialog([&](SavePatchDialog *dialog) {
        dialog->PatchPathEdit->setText(QDir::toNativeSeparators(patch));
        Save(dialog, run);
    });
    QCOMPARE(run.boxes, QStringList{QStringLiteral("message: Black palette saved as patch %1\n\n%2")
                                        .arg(QDir::toNativeSeparators(patch), note)});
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
    QTest::newRow("SMD") << SyntheticRom::ToLayout(raw, RomLayout::Smd)
                         << "The ROM is SMD interleaved. The patch is in the game's own byte order, as patches are "
                            "shared for the raw ROM: it applies to the raw ROM, and kvz-color apply applies it to "
                            "SMD interleaved and byte-swapped ROMs too.";
    QTest::newRow("byte-swapped") << SyntheticRom::ToLayout(raw, RomLayout::ByteSwapped)
                                  << "The ROM is byte-swapped. The patch is in the game's own byte order, as "
                                     "patches are shared for the raw ROM: it applies to the raw ROM, and kvz-color "
                                     "apply applies it to SMD interleaved and byte-swapped ROMs too.";
    QTest::newRow("unknown") << ScratchFiles::Pattern(kRomSize)
                             << "\"%ROM%\" shows no console header in any known layout (raw, SMD interleaved, "
                                "byte-swapped), so it is taken as raw.";
}

void TestSavePatchWindow::layoutIsSaidAndPatchIsInGameOrder()
{
    QFETCH(QByteArray, rom);
    QFETCH(QString, note);
    const QString romPath = path(QStringLiteral("game.rom"));
    const QString patch = path(QStringLiteral("game.bps"));
    QVERIFY(ScratchFiles::WriteFile(romPath, rom));
    const RomLayout layout = RomImage(rom).Layout();
    const QByteArray game = SyntheticRom::FromLayout(rom, layout);
    PatchRun run;
    InDialog([&](SavePatchDialog *dialog) {
        dialog->RomPathEdit->setText(QDir::toNativeSeparators(romPath));
        dialog->PatchPathEdit->setText(QDir::toNativeSeparators(patch));
        Save(dialog, run);
    });
    note.replace(QLatin1String("%ROM%"), QDir::toNativeSeparators(romPath));
    QCOMPARE(run.boxes, QStringList{QStringLiteral("message: Black palette saved as patch %1\n\n%2")
                                        .arg(QDir::toNativeSeparators(patch), note)});
    // The patch is the raw ROM's: its CRC is that of the game's bytes, and it gives
    // them the colours, whatever the layout of the file it was made from.
    const QByteArray patched = ApplyPatch(game, ScratchFiles::ReadFile(patch));
    QCOMPARE(ScratchFiles::FirstDifference(patched, ScratchFiles::Overlaid(game, 0x67B8, kStartRecord)), -1);
}

void TestSavePatchWindow::asksBeforeReplacingAFileNotChosenInBrowse()
{
    const QString rom = path(QStringLiteral("Kavazor.bin"));
    const QString patch = path(QStringLiteral("existing.ips"));
    QVERIFY(ScratchFiles::WriteFile(patch, "an earlier patch"));
    const QString question = QStringLiteral("question: \"%1\" already exists.\n\nDo you want to replace it?")
                                 .arg(QDir::toNativeSeparators(patch));
    InDialog([&](SavePatchDialog *dialog) {
        dialog->RomPathEdit->setText(QDir::toNativeSeparators(rom));
        dialog->PatchPathEdit->setText(QDir::toNativeSeparators(patch));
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
    InDialog([&](SavePatchDialog *dialog) {
        ModalDriver::WhenModal([&](QWidget *modal) {
            ModalDriver::WhenModal([](QWidget *replace) {
                auto *box = qobject_cast<QMessageBox *>(replace);
                QVERIFY2(box, "the save dialog did not ask before replacing the file");
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            });
            ModalDriver::AnswerFileDialog(modal, patch);
        });
        QTest::mouseClick(dialog->PatchBrowseButton, Qt::LeftButton);
        Save(dialog, browsed);
    });
    QCOMPARE(browsed.boxes, QStringList{QStringLiteral("message: Black palette saved as patch %1")
                                            .arg(QDir::toNativeSeparators(patch))});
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
    InDialog([&](SavePatchDialog *dialog) {
        dialog->SlotCombo->setCurrentIndex(8);
        dialog->RomPathEdit->setText(QDir::toNativeSeparators(rom));
        dialog->PatchPathEdit->setText(QDir::toNativeSeparators(patch));
        PatchRun declined;
        Save(dialog, declined, {QMessageBox::No});
        QCOMPARE(declined.boxes, QStringList{question});
        QVERIFY(declined.dialogOpenAfterSave);
        QVERIFY(!QFileInfo::exists(patch));
        PatchRun accepted;
        Save(dialog, accepted, {QMessageBox::Yes});
        QCOMPARE(accepted.boxes, (QStringList{question, QStringLiteral("message: Hack by Qe_ palette 1 saved as patch %1")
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
    QTest::newRow("missing ROM") << "%DIR%/none.bin" << "%DIR%/out.ips"
                                 << "Cannot read file \"%DIR%/none.bin\". No such file or directory";
    QTest::newRow("ROM is a folder") << "%DIR%" << "%DIR%/out.ips" << "Cannot read file \"%DIR%\". Is a directory";
    QTest::newRow("patch without a format") << "%ROM%" << "%DIR%/out.txt"
                                            << "Cannot write patch \"%DIR%/out.txt\". Its name must end in .ips or .bps";
    QTest::newRow("patch in a missing folder") << "%ROM%" << "%DIR%/none/out.bps"
                                               << "Cannot create file \"%DIR%/none/out.bps\"";
    QTest::newRow("no ROM chosen") << "" << "%DIR%/out.ips" << "Choose the original ROM";
    QTest::newRow("no patch chosen") << "%ROM%" << "" << "Choose the patch file";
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
    InDialog([&](SavePatchDialog *dialog) {
        dialog->RomPathEdit->setText(expand(rom));
        dialog->PatchPathEdit->setText(expand(patch));
        Save(dialog, run);
    });
    QCOMPARE(run.boxes.size(), 1);
    // Paths as the system writes them; a missing file in the system's own words.
    const QString expected = QDir::toNativeSeparators(expand(error));
    const QString box = run.boxes.first();
    const QString missing = QStringLiteral(" No such file or directory");
    const bool told = expected.endsWith(missing)
        ? box.contains(expected.chopped(missing.size())) && SaysReason(box, missing.trimmed())
        : box.contains(expected);
    QVERIFY2(box.startsWith(QLatin1String("error: ")) && told, qPrintable(box));
    QVERIFY(run.dialogOpenAfterSave); // open to try again
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(ScratchFiles::ReadFile(path(QStringLiteral("Kavazor.bin"))) == m_rom);
}

void TestSavePatchWindow::cancelWritesNothing()
{
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    InDialog([&](SavePatchDialog *dialog) {
        dialog->RomPathEdit->setText(path(QStringLiteral("Kavazor.bin")));
        dialog->PatchPathEdit->setText(path(QStringLiteral("out.ips")));
        QTest::mouseClick(dialog->ButtonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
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
    InDialog([&](SavePatchDialog *dialog) {
        dialog->RomPathEdit->setText(path(QStringLiteral("Kavazor.bin")));
        dialog->PatchPathEdit->setText(path(QStringLiteral("link.ips")));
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
    InDialog([&](SavePatchDialog *dialog) {
        dialog->RomPathEdit->setText(path(QStringLiteral("Kavazor.bin")));
        dialog->PatchPathEdit->setText(link);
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
