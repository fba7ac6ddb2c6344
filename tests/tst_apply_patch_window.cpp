/*
 * Drives Tools → "Apply patch..." and files dropped on the main window through the real window,
 * answering each modal dialog and message box through ModalDriver and BoxAnswers callbacks
 * registered before the action that opens it. For each test, init makes a fresh temporary folder,
 * main window and 256 KiB synthetic ROM, and cleanup tears them down in reverse. Successful
 * results and refusals are held against the kvz-color program run on the same files through
 * KvzColorApply: the bytes it writes and the words it prints must match the dialog's. Folder
 * snapshots taken before a refused apply show that nothing was written.
 */
#include "platform/HexText.h"
#include "rom/BpsDelta.h"
#include "rom/BpsPatch.h"
#include "rom/Crc32.h"
#include "rom/IpsPatch.h"
#include "rom/PatchFormat.h"
#include "rom/RomImage.h"
#include "support/BoxAnswers.h"
#include "support/ChildProcess.h"
#include "support/EditorFacts.h"
#include "support/EditorFixtures.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"
#include "support/QuietOffscreen.h"
#include "support/ScratchFiles.h"
#include "support/ScreenChecks.h"
#include "support/SyntheticRom.h"
#include "ui/ApplyPatchDialog.h"
#include "ui/RomPalettesDialog.h"
#include "ui/Unit1.h"
#include "widgets/TApplication.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Tools → "Apply patch..." through the real window: the menu item, the dialog, the
// real file dialogs and message boxes it opens; every result and every refusal held
// against kvz-color apply's. And files dropped on the main window.

namespace {

// The six bytes that red.ips and red.bps write at 0x67B8. The same value builds both patches and
// the results the tests expect.
const QByteArray kRedRecord = QByteArray::fromHex("042C000A0008");

// Paths in fields and messages use the platform's separators, so the strings the tests expect are
// converted the same way. On Unix this leaves them as they are.
QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// What kvz-color apply does with the same files: the result it writes, or its one
// line on standard error without the program's name.
struct CliApply
{
    // Stays 0 or higher as the child process reported it. result is read only when this is 0, so
    // after a failure result stays empty.
    int exitCode = -1;
    QByteArray result;
    QString error;
};

// Runs "kvz-color apply rom patch out". It trims standard error and strips the leading "kvz-color:
// " so that what remains can be compared with the dialog's wording.
CliApply KvzColorApply(const QString &rom, const QString &patch, const QString &out)
{
    const ChildProcess::ProgramOutcome outcome = ChildProcess::RunProgram(QStringLiteral(KVZ_CLI_PATH),
                                                                          {QStringLiteral("apply"), rom, patch, out});
    CliApply cli{outcome.exitCode, {}, outcome.err.trimmed()};
    // The ^ anchor removes the program name only at the start, leaving any later occurrence in the
    // message.
    cli.error.remove(QRegularExpression(QStringLiteral("^kvz-color: ")));
    if (outcome.exitCode == 0)
        cli.result = ScratchFiles::ReadFile(out);
    return cli;
}

// A drop of paths on the window, as the desktop sends it: whether the window took it.
bool Drop(QWidget *window, const QStringList &paths)
{
    // A path that already contains "://" is taken as a URL, and any other as a local file. So a
    // web address reaches the window as a non-local URL.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << (path.contains(QLatin1String("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
    data.setUrls(urls);
    const QPoint at(100, 100);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    // The drop event goes out only after the drag-enter is accepted, as the desktop would do. A
    // refusal at either step returns false.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

} // namespace

// Each *_data slot supplies the rows for the test of the same name. init and cleanup run around
// every row.
class TestApplyPatchWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallQuietOffscreenMessages(); }
    void init();
    void cleanup();

    void menuItemAndProposal_data();
    void menuItemAndProposal();
    void resultIsKvzColorsApply_data();
    void resultIsKvzColorsApply();
    void refusalsAreKvzColorsWords_data();
    void refusalsAreKvzColorsWords();
    void outputThatIsAnInputIsRefused_data();
    void outputThatIsAnInputIsRefused();
    void asksBeforeReplacingATypedName();
    void droppedPatchOpensApplyFilledIn_data();
    void droppedPatchOpensApplyFilledIn();
    void droppedRomOpensItsPalettes();
    void otherDropsAreRefused_data();
    void otherDropsAreRefused();
    void dialogFitsTheScreen();

private:
    // Names resolve inside this test's own temporary folder, which init makes anew for each row.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Opens the dialog from the Tools menu (or with opener) and runs steps inside it.
    void InDialog(const std::function<void(ApplyPatchDialog &)> &steps, const std::function<void()> &opener = {});
    // rom.bin (raw, 256 KiB), red.ips and red.bps giving it the red palette at 0x67B8.
    void WriteRomAndPatches();

    std::unique_ptr<QTemporaryDir> m_dir;
    // Passed to the window fixture by pointer. Declared before m_window, so on destruction it
    // outlives the window.
    ScriptedRandom m_random;
    std::unique_ptr<MainWindowFixture> m_window;
    // The raw ROM that every written ROM, patch and expected result is derived from.
    QByteArray m_rom;
};

void TestApplyPatchWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_window = std::make_unique<MainWindowFixture>(&m_random);
    QVERIFY(m_window->IsActive());
    // 0x40000 bytes, or 256 KiB. The extended record at 0x10F012 does not fit, so Make leaves it
    // out.
    m_rom = SyntheticRom::Make(0x40000);
}

void TestApplyPatchWindow::cleanup()
{
    // Open modals are closed while the window still exists. The folder goes last, after the window
    // that was using files in it.
    ModalDriver::CloseStrayWindows();
    m_window.reset();
    m_dir.reset();
}

void TestApplyPatchWindow::WriteRomAndPatches()
{
    // Both patches are made from the same pair of images, so applying either one must give the
    // same bytes.
    const QByteArray red = ScratchFiles::Overlaid(m_rom, 0x67B8, kRedRecord);
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("rom.bin")), m_rom));
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("red.ips")), Ips::Make(m_rom, red)));
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("red.bps")), Bps::Make(m_rom, red)));
}

void TestApplyPatchWindow::InDialog(const std::function<void(ApplyPatchDialog &)> &steps,
                                    const std::function<void()> &opener)
{
    std::function<void()> open = opener;
    if (!open)
        open = [this] { m_window->Form().Applypatch1->trigger(); };
    QVERIFY2(ModalDriver::InDialog(steps, open), "the Apply patch dialog did not open");
}

void TestApplyPatchWindow::menuItemAndProposal_data()
{
    QTest::addColumn<QString>("rom");
    QTest::addColumn<QString>("proposed");
    // "-patched" goes before the last extension only: "kvz.v2.smd" becomes "kvz.v2-patched.smd". A
    // name with no extension gets it appended.
    QTest::newRow("with an extension") << "Kavazor (U).bin"
                                       << "Kavazor (U)-patched.bin";
    QTest::newRow("SMD") << "kvz.v2.smd"
                         << "kvz.v2-patched.smd";
    QTest::newRow("without an extension") << "Kavazor"
                                          << "Kavazor-patched";
}

void TestApplyPatchWindow::menuItemAndProposal()
{
    QFETCH(QString, rom);
    QFETCH(QString, proposed);
    TForm1 &form = m_window->Form();
    // The action must sit fifth in the Tools menu, at index 4.
    QCOMPARE(form.Tools1->actions().at(4), form.Applypatch1);
    QCOMPARE(form.Applypatch1->text(), QStringLiteral("Apply patch..."));
    QCOMPARE(form.Applypatch1->objectName(), QStringLiteral("Applypatch1"));
    QVERIFY(ScratchFiles::WriteFile(path(rom), m_rom));
    // A second ROM, used later to show that a typed output name survives choosing another ROM.
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("typed.bin")), m_rom));
    InDialog([&](ApplyPatchDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Apply patch"));
        QCOMPARE(dialog.ButtonBox->button(QDialogButtonBox::Ok)->text(), QStringLiteral("&Apply"));
        QCOMPARE(dialog.focusWidget(), dialog.RomPathEdit);
        BoxAnswers::ChooseFile(dialog.RomBrowseButton, path(rom));
        // Choosing the ROM proposes an output in the same folder.
        QCOMPARE(dialog.OutputPathEdit->text(), Native(path(proposed)));
        // The chooser of the result opens on the proposal.
        QString offered;
        // Registered before the click, because the file dialog is modal and the click does not
        // return until it closes. The callback reads the file dialog's name field, then cancels.
        ModalDriver::WhenModal([&](QWidget *modal) {
            offered = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            ModalDriver::CancelDialog(modal);
        });
        QTest::mouseClick(dialog.OutputBrowseButton, Qt::LeftButton);
        // The file dialog offers only the file name, not the full path shown in the field.
        QCOMPARE(offered, proposed);
        // A name typed stays when another ROM is chosen.
        dialog.OutputPathEdit->setText(Native(path(QStringLiteral("mine.bin"))));
        BoxAnswers::ChooseFile(dialog.RomBrowseButton, path(QStringLiteral("typed.bin")));
        QCOMPARE(dialog.OutputPathEdit->text(), Native(path(QStringLiteral("mine.bin"))));
    });
}

void TestApplyPatchWindow::resultIsKvzColorsApply_data()
{
    QTest::addColumn<RomLayout>("layout");
    QTest::addColumn<QString>("patch");
    // %DIFFERING% in a row's text is replaced by a count the test computes.
    QTest::addColumn<QString>("note"); // what the message says after the size
    QTest::newRow("IPS, raw") << RomLayout::Raw << "red.ips"
                              << "The patch changed 6 bytes of the game.";
    QTest::newRow("BPS, raw") << RomLayout::Raw << "red.bps"
                              << "The patch changed 6 bytes of the game.";
    QTest::newRow("BPS, SMD") << RomLayout::Smd << "red.bps"
                              << "The patch changed 6 bytes of the game.\n\nThe ROM is SMD interleaved: the patch "
                                 "went to the game's bytes, and the patched ROM is SMD interleaved too.";
    QTest::newRow("IPS, byte-swapped") << RomLayout::ByteSwapped << "red.ips"
                                       << "The patch changed 6 bytes of the game.\n\nThe ROM is byte-swapped: the "
                                          "patch went to the game's bytes, and the patched ROM is byte-swapped too.";
    // 16 bytes inserted at 0x8000: the bytes after them all moved.
    QTest::newRow("BPS, raw, bytes inserted")
        << RomLayout::Raw << "grown.bps"
        << "The patch took the game from 262144 to 262160 bytes. Compared place by place, %DIFFERING% bytes differ: "
           "bytes moved by an insertion or a removal count among them.";
    // An IPS made from the ROM to itself, which changes nothing.
    QTest::newRow("IPS, nothing to change") << RomLayout::Raw << "same.ips"
                                            << "The patch changed none of the game's bytes: the file is a copy of "
                                               "the ROM.";
}

void TestApplyPatchWindow::resultIsKvzColorsApply()
{
    QFETCH(RomLayout, layout);
    QFETCH(QString, patch);
    QFETCH(QString, note);
    WriteRomAndPatches();
    // same.ips and grown.bps are written here because only this test's rows use them.
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("same.ips")), Ips::Make(m_rom, m_rom)));
    const QByteArray grown = QByteArray(m_rom).insert(0x8000, QByteArray(16, 'K'));
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("grown.bps")), Bps::MakeDelta(m_rom, grown)));
    const QByteArray expected = patch == QLatin1String("same.ips") ? m_rom
        : patch == QLatin1String("grown.bps")                      ? grown
                                                                   : ScratchFiles::Overlaid(m_rom, 0x67B8, kRedRecord);
    // Counted here the plain way: the bytes that differ at one place, and those past the shorter one's end.
    qint64 differing = std::abs(expected.size() - m_rom.size());
    for (qsizetype i = 0; i < std::min(expected.size(), m_rom.size()); ++i)
        differing += expected[i] != m_rom[i];
    note.replace(QLatin1String("%DIFFERING%"), QString::number(differing));
    const QString rom = path(QStringLiteral("Kavazor.bin"));
    QVERIFY(ScratchFiles::WriteFile(rom, SyntheticRom::ToLayout(m_rom, layout)));
    // The ROM is left readable only. Applying must only read it, and the last check shows its
    // bytes are unchanged.
    QVERIFY(QFile::setPermissions(rom, QFile::ReadOwner));
    // The name the dialog proposes for Kavazor.bin, which is accepted without being typed.
    const QString output = path(QStringLiteral("Kavazor-patched.bin"));
    QStringList said;
    InDialog([&](ApplyPatchDialog &dialog) {
        BoxAnswers::ChooseFile(dialog.RomBrowseButton, rom);
        BoxAnswers::ChooseFile(dialog.PatchBrowseButton, path(patch));
        // Returns the text of each box shown, prefixed by its kind, such as "message: " or "error:
        // ".
        said = BoxAnswers::ClickAndAnswer(dialog.ButtonBox->button(QDialogButtonBox::Ok));
        // A successful apply closes the dialog.
        QVERIFY(!dialog.isVisible());
    });
    const QByteArray result = ScratchFiles::ReadFile(output);
    // The size in the message is the written file's own length, so a message giving another size
    // fails.
    QCOMPARE(said,
             QStringList{QStringLiteral("message: Patched ROM saved as \"%1\": %2 bytes.\n\n%3")
                             .arg(Native(output))
                             .arg(result.size())
                             .arg(note)});
    // kvz-color's result to the byte, in the ROM's own layout.
    const CliApply cli = KvzColorApply(rom, path(patch), path(QStringLiteral("cli.bin")));
    QVERIFY2(cli.exitCode == 0, qPrintable(cli.error));
    // A first difference of -1 means the dialog's file and kvz-color's are identical.
    QCOMPARE(ScratchFiles::FirstDifference(result, cli.result), -1);
    // The result keeps the ROM's layout. Its game bytes, converted back to raw, must equal the
    // expected image.
    QCOMPARE(RomImage(result).Layout(), layout);
    QCOMPARE(ScratchFiles::FirstDifference(SyntheticRom::FromLayout(result, layout), expected), -1);
    QVERIFY(ScratchFiles::ReadFile(rom) == SyntheticRom::ToLayout(m_rom, layout));
}

void TestApplyPatchWindow::refusalsAreKvzColorsWords_data()
{
    QTest::addColumn<QString>("rom");
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("words"); // what the message must say besides matching kvz-color's
    // The patch's CRC-32s come from rom.bin; other.bin is another ROM of its size, short.bin of another size.
    QTest::newRow("BPS for another ROM of that size") << "other.bin"
                                                      << "red.bps"
                                                      << "it is not the file the patch is for";
    // Both CRC-32s named: the one the patch wants, and the game bytes' of the ROM given.
    const QString wanted = HexText(Crc32(SyntheticRom::Make(0x40000)), 8);
    const QString shortCrc = HexText(Crc32(SyntheticRom::Make(0x40000).left(0x20000)), 8);
    QTest::newRow("BPS for a ROM of another size")
        << "short.bin"
        << "red.bps" << QStringLiteral("whose CRC-32 is %1 (this one's is %2)").arg(wanted, shortCrc);
    // The same CRC-32s as the row before. For an SMD ROM the message words the ROM's figure as its
    // game bytes'.
    QTest::newRow("BPS for an SMD ROM of another size")
        << "short.smd"
        << "red.bps" << QStringLiteral("whose CRC-32 is %1 (this one's game bytes have %2)").arg(wanted, shortCrc);
    QTest::newRow("damaged BPS") << "rom.bin"
                                 << "damaged.bps"
                                 << "The BPS patch is damaged";
    QTest::newRow("truncated IPS") << "rom.bin"
                                   << "cut.ips"
                                   << "The IPS patch is truncated";
    QTest::newRow("not a patch") << "rom.bin"
                                 << "text.bps"
                                 << "Not a BPS patch";
    QTest::newRow("a result the SMD file cannot hold") << "rom.smd"
                                                       << "grow.ips"
                                                       << "apply the patch to a raw copy of the ROM instead";
    // none.ips is never written, so reading it fails.
    QTest::newRow("missing patch") << "rom.bin"
                                   << "none.ips"
                                   << "No such file or directory";
}

void TestApplyPatchWindow::refusalsAreKvzColorsWords()
{
    QFETCH(QString, rom);
    QFETCH(QString, patch);
    QFETCH(QString, words);
    WriteRomAndPatches();
    QByteArray damaged = ScratchFiles::ReadFile(path(QStringLiteral("red.bps")));
    // Flips one bit of byte 6, which damages the patch without changing its length.
    damaged[6] = static_cast<char>(damaged[6] ^ 0x40);
    const QList<std::pair<const char *, QByteArray>> files{
        {"other.bin", ScratchFiles::Overlaid(m_rom, 0x100, "X")},
        {"short.bin", m_rom.left(0x20000)},
        {"short.smd", SyntheticRom::ToLayout(m_rom.left(0x20000), RomLayout::Smd)},
        {"damaged.bps", damaged},
        {"cut.ips", ScratchFiles::ReadFile(path(QStringLiteral("red.ips"))).chopped(3)},
        {"text.bps", "a text that is no patch"},
        {"rom.smd", SyntheticRom::ToLayout(m_rom, RomLayout::Smd)},
        {"grow.ips", "PATCH" + QByteArray::fromHex("040000 0001 41") + "EOF"},
    };
    for (const auto &[name, bytes] : files)
        QVERIFY(ScratchFiles::WriteFile(path(QLatin1String(name)), bytes));
    const CliApply cli = KvzColorApply(path(rom), path(patch), path(QStringLiteral("cli.bin")));
    // kvz-color must refuse first, with exit status 1 and the row's words. That fixes the wording
    // the dialog is then held to.
    QCOMPARE(cli.exitCode, 1);
    QVERIFY2(cli.error.contains(words), qPrintable(cli.error));

    // Taken after every input is written, so any file the dialog creates or changes shows up in
    // the comparison.
    const QMap<QString, QByteArray> before = ScratchFiles::Snapshot(m_dir->path());
    QStringList said;
    bool openAfter = false;
    InDialog([&](ApplyPatchDialog &dialog) {
        // Typed straight into the fields, so no proposal from the browse buttons takes part. The
        // output is out.bin.
        dialog.RomPathEdit->setText(Native(path(rom)));
        dialog.PatchPathEdit->setText(Native(path(patch)));
        dialog.OutputPathEdit->setText(Native(path(QStringLiteral("out.bin"))));
        said = BoxAnswers::ClickAndAnswer(dialog.ButtonBox->button(QDialogButtonBox::Ok));
        openAfter = dialog.isVisible();
    });
    // kvz-color's words, to the letter, each in its program's style: the line reads
    // "cannot apply ...: <why>", the box "Cannot apply .... <why>".
    const QString failed = patch == QLatin1String("none.ips")
        ? QStringLiteral("Cannot read file \"%1\"").arg(Native(path(patch)))
        : QStringLiteral("Cannot apply \"%1\" to \"%2\"").arg(Native(path(patch)), Native(path(rom)));
    // For example, "Cannot apply \"p\" to \"r\"" becomes the line start "cannot apply \"p\" to
    // \"r\": ".
    const QString lineStart = QLatin1Char('c') + failed.mid(1) + QStringLiteral(": ");
    QVERIFY2(cli.error.startsWith(lineStart), qPrintable(cli.error));
    QCOMPARE(said,
             QStringList{QStringLiteral("error: ") + failed + QStringLiteral(". ") + cli.error.mid(lineStart.size())});
    // A refusal leaves the dialog open so the fields can be corrected.
    QVERIFY(openAfter);
    QCOMPARE(ScratchFiles::Snapshot(m_dir->path()), before);
}

void TestApplyPatchWindow::outputThatIsAnInputIsRefused_data()
{
    QTest::addColumn<QString>("output");
    // The folder path is put in with forward slashes, then the whole message goes through Native.
    QTest::addColumn<QString>("error"); // %DIR% stands for the folder
    QTest::newRow("the ROM") << "rom.bin"
                             << "Cannot write \"%DIR%/rom.bin\". It is the ROM being patched, which stays as it is";
    QTest::newRow("the ROM through a link")
        << "link.bin"
        << "Cannot write \"%DIR%/link.bin\". It is the ROM being patched, which stays as it is";
    // "sub/../red.bps" resolves to red.bps, and the message names the resolved path.
    QTest::newRow("the patch, spelt otherwise") << "sub/../red.bps"
                                                << "Cannot write \"%DIR%/red.bps\". It is the patch being applied";
    QTest::newRow("no output") << ""
                               << "Choose the file to write the patched ROM to.";
}

void TestApplyPatchWindow::outputThatIsAnInputIsRefused()
{
    QFETCH(QString, output);
    QFETCH(QString, error);
#ifdef Q_OS_WIN
    if (output == QLatin1String("link.bin"))
        QSKIP("QFile::link makes a shortcut file on Windows, not a link");
#endif
    WriteRomAndPatches();
    // The link and sub are made before the snapshot, so they count among the files that must stay
    // as they are.
    QVERIFY(QFile::link(path(QStringLiteral("rom.bin")), path(QStringLiteral("link.bin"))));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    const QMap<QString, QByteArray> before = ScratchFiles::Snapshot(m_dir->path());
    QStringList said;
    InDialog([&](ApplyPatchDialog &dialog) {
        // Filled in from another field: leaving the ROM's would propose an output.
        dialog.OutputPathEdit->setFocus();
        dialog.RomPathEdit->setText(Native(path(QStringLiteral("rom.bin"))));
        dialog.PatchPathEdit->setText(Native(path(QStringLiteral("red.bps"))));
        dialog.OutputPathEdit->setText(output.isEmpty() ? output : Native(path(output)));
        // No question about replacing an input: it is refused.
        said = BoxAnswers::ClickAndAnswer(dialog.ButtonBox->button(QDialogButtonBox::Ok), {QMessageBox::Yes});
        QVERIFY(dialog.isVisible());
    });
    QCOMPARE(said,
             QStringList{QStringLiteral("error: ") + Native(error.replace(QLatin1String("%DIR%"), m_dir->path()))});
    QCOMPARE(ScratchFiles::Snapshot(m_dir->path()), before);
}

void TestApplyPatchWindow::asksBeforeReplacingATypedName()
{
    WriteRomAndPatches();
    const QString output = path(QStringLiteral("old.bin"));
    QVERIFY(ScratchFiles::WriteFile(output, "an earlier result"));
    const QString question =
        QStringLiteral("question: \"%1\" already exists.\n\nDo you want to replace it?").arg(Native(output));
    InDialog([&](ApplyPatchDialog &dialog) {
        dialog.RomPathEdit->setText(Native(path(QStringLiteral("rom.bin"))));
        dialog.PatchPathEdit->setText(Native(path(QStringLiteral("red.ips"))));
        dialog.OutputPathEdit->setText(Native(output));
        // Answering No must leave the earlier file as it was.
        QCOMPARE(BoxAnswers::ClickAndAnswer(dialog.ButtonBox->button(QDialogButtonBox::Ok), {QMessageBox::No}),
                 QStringList{question});
        QCOMPARE(ScratchFiles::ReadFile(output), QByteArray("an earlier result"));
        // Enter in the output field applies again. This time Yes is given, so two boxes appear:
        // the question and then the result's message.
        const QStringList said = BoxAnswers::EnterAndAnswer(dialog.OutputPathEdit, {QMessageBox::Yes});
        QCOMPARE(said.size(), 2);
        QCOMPARE(said.first(), question);
    });
    // After the Yes, the file holds the red patch's result in place of the earlier text.
    QCOMPARE(ScratchFiles::FirstDifference(ScratchFiles::ReadFile(output),
                                           ScratchFiles::Overlaid(m_rom, 0x67B8, kRedRecord)),
             -1);
}

void TestApplyPatchWindow::droppedPatchOpensApplyFilledIn_data()
{
    QTest::addColumn<bool>("withRom");
    QTest::newRow("the patch alone") << false;
    QTest::newRow("the patch and the ROM") << true;
}

void TestApplyPatchWindow::droppedPatchOpensApplyFilledIn()
{
    QFETCH(bool, withRom);
    WriteRomAndPatches();
    const QString rom = path(QStringLiteral("rom.bin"));
    const QString patch = path(QStringLiteral("red.bps"));
    QStringList said;
    // Opened by the drop, not the menu. Without a ROM there is no output proposal and focus waits
    // on the ROM field. With the ROM everything is filled in and focus is on Apply.
    InDialog(
        [&](ApplyPatchDialog &dialog) {
            QCOMPARE(dialog.PatchPathEdit->text(), Native(patch));
            QCOMPARE(dialog.RomPathEdit->text(), withRom ? Native(rom) : QString());
            QCOMPARE(dialog.OutputPathEdit->text(),
                     withRom ? Native(path(QStringLiteral("rom-patched.bin"))) : QString());
            if (!withRom) {
                QCOMPARE(dialog.focusWidget(), dialog.RomPathEdit);
                return;
            }
            // All filled in: Enter applies.
            QCOMPARE(dialog.focusWidget(), dialog.ButtonBox->button(QDialogButtonBox::Ok));
            // Enter on the focused Apply button must apply, showing a single box.
            said = BoxAnswers::EnterAndAnswer(QApplication::focusWidget());
        },
        [&] {
            // The patch is listed first, so the test does not depend on the ROM being listed
            // first.
            QVERIFY(Drop(&m_window->Form(), withRom ? QStringList{patch, rom} : QStringList{patch}));
        });
    if (withRom) {
        QCOMPARE(said.size(), 1);
        QCOMPARE(ScratchFiles::FirstDifference(ScratchFiles::ReadFile(path(QStringLiteral("rom-patched.bin"))),
                                               ScratchFiles::Overlaid(m_rom, 0x67B8, kRedRecord)),
                 -1);
    }
}

void TestApplyPatchWindow::droppedRomOpensItsPalettes()
{
    // A ROM dropped: its palettes, the one taken loaded as one change Undo takes back;
    // "Load colours from ROM..." then opens on it.
    const QString rom = path(QStringLiteral("colours.bin"));
    QVERIFY(ScratchFiles::WriteFile(rom, m_rom));
    TForm1 &form = m_window->Form();
    // Kept so that Undo can be shown to restore exactly these colours.
    const auto before = form.editor().state.currentColors;
    QString summary;
    bool shown = false;
    // Registered before the drop because the palettes dialog is modal. QTRY_VERIFY then waits for
    // it to have been shown.
    ModalDriver::WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<RomPalettesDialog *>(modal);
        QVERIFY2(dialog, "the ROM palettes dialog did not open");
        shown = true;
        summary = dialog->SummaryLabel->text();
        // The first palette that holds colours is Blue's: 0C86 0EEE 0000.
        QTest::mouseClick(dialog->ButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QVERIFY(Drop(&form, {rom}));
    QTRY_VERIFY(shown);
    ModalDriver::DropPendingAnswers();
    QVERIFY2(summary.startsWith(QStringLiteral("File: colours.bin")), qPrintable(summary));
    // The labels show the first two words of the six-byte record Make writes at 0x6778.
    QCOMPARE(form.Label4->text(), QStringLiteral("0C86"));
    QCOMPARE(form.Label5->text(), QStringLiteral("0EEE"));
    // One Undo must take back the whole load.
    QTest::mouseClick(form.Button10, Qt::LeftButton); // Undo
    QVERIFY(form.editor().state.currentColors == before);

    QString offered;
    ModalDriver::WhenModal([&](QWidget *modal) {
        offered = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        ModalDriver::CancelDialog(modal);
    });
    // The ROM taken from the drop becomes the file the colour loader's file dialog offers.
    form.LoadcoloursfromROM1->trigger();
    ModalDriver::DropPendingAnswers();
    QCOMPARE(offered, QStringLiteral("colours.bin"));
    // Loading palettes only reads the ROM and leaves its bytes unchanged.
    QVERIFY(ScratchFiles::ReadFile(rom) == m_rom);
}

void TestApplyPatchWindow::otherDropsAreRefused_data()
{
    // Besides a folder, a missing file and a web address, any set of files other than one patch,
    // or one patch and one ROM, is refused. This includes the same ROM listed twice.
    QTest::addColumn<QStringList>("dropped"); // names in the folder; %DIR% for the folder itself
    QTest::newRow("a folder") << QStringList{"%DIR%"};
    QTest::newRow("two ROMs") << QStringList{"rom.bin", "rom.bin"};
    QTest::newRow("two patches") << QStringList{"red.ips", "red.bps"};
    QTest::newRow("three files") << QStringList{"rom.bin", "red.ips", "red.bps"};
    QTest::newRow("a missing file") << QStringList{"none.bin"};
    QTest::newRow("a web address") << QStringList{"https://example.invalid/red.ips"};
}

void TestApplyPatchWindow::otherDropsAreRefused()
{
    QFETCH(QStringList, dropped);
    WriteRomAndPatches();
    QStringList paths;
    for (const QString &name : dropped)
        paths << (name == QLatin1String("%DIR%")            ? m_dir->path()
                      : name.contains(QLatin1String("://")) ? name
                                                            : path(name));
    bool opened = false;
    // The handler may never fire. Waiting 600 ms, longer than its 500 ms limit, lets a late dialog
    // show up before opened is checked.
    ModalDriver::WhenModal(
        [&](QWidget *modal) {
            opened = true;
            ModalDriver::CancelDialog(modal);
        },
        500, ModalDriver::Expect::Optional);
    // Refused at the drag-enter or at the drop itself.
    QVERIFY(!Drop(&m_window->Form(), paths));
    QTest::qWait(600);
    ModalDriver::DropPendingAnswers();
    QVERIFY(!opened);
}

void TestApplyPatchWindow::dialogFitsTheScreen()
{
    // Run once more by CTest on a small screen scaled by two
    // (tst_apply_patch_window_small_screen): every field and button on the screen.
    QStringList off;
    int checked = 0;
    InDialog([&](ApplyPatchDialog &dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QList<const QWidget *> parts = ScreenChecks::PartsToReach(&dialog);
        checked = static_cast<int>(parts.size());
        off = ScreenChecks::OffTheScreen(&dialog, parts);
    });
    // With no parts found, an empty list of parts off the screen would pass without checking
    // anything.
    QVERIFY(checked > 0);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1Char('\n'))));
}

int main(int argc, char *argv[])
{
    // The program's own application class is used in place of QTEST_MAIN, and it is set up before
    // the test object, so the main window fixture runs on the same application as the program.
    TApplication app(argc, argv);
    Application->Initialize();
    TestApplyPatchWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_apply_patch_window.moc"
