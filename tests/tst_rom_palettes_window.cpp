#include "model/ConsoleColor.h"
#include "model/ConsoleLevels.h"
#include "widgets/TApplication.h"
#include "rom/RomImage.h"
#include "support/EditorFixtures.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"
#include "support/QuietOffscreen.h"
#include "support/ScratchFiles.h"
#include "support/SyntheticRom.h"
#include "support/SystemWords.h"
#include "ui/RomPalettesDialog.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(RomLayout)

namespace {

const QString kRomName = QStringLiteral("Kavazor_(U)_[!].bin");
const std::array<QString, 3> kStartCodes{"042C", "000A", "0008"};
const std::array<QString, 3> kYellowCodes{"00CE", "006A", "0028"};
constexpr int kYellowRow = 4;
constexpr int kOpponent3Row = 7;

// How the user takes a palette in the dialog.
enum class Choice { OkButton, DoubleClick, Enter, Cancel };

// What the user saw on the way.
struct LoadRun
{
    QString summary;
    QStringList names;
    bool opponent3Enabled = true;
    QString opponent3Note;
    QStringList messages;
};

void CollectMessage(LoadRun &run)
{
    ModalDriver::WhenModal([&run](QWidget *modal) { run.messages << ModalDriver::AcceptMessageBox(modal); }, 5000,
                           ModalDriver::Expect::Optional);
}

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
        run.opponent3Enabled = opponent3->flags() & Qt::ItemIsEnabled;
        run.opponent3Note = opponent3->text(5);

        QTreeWidgetItem *yellow = list->topLevelItem(kYellowRow);
        list->setCurrentItem(yellow);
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
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
            break;
        case Choice::Cancel:
            ModalDriver::CancelDialog(modal);
            break;
        }
    });
}

// Answers the ROM chooser with path, then whatever follows.
void AnswerChooser(const QString &path, const std::function<void()> &next = {})
{
    ModalDriver::WhenModal([path, next](QWidget *modal) {
        if (next)
            next();
        QVERIFY(ModalDriver::AnswerFileDialog(modal, path));
    });
}

std::array<QString, 3> Codes(TForm1 &form)
{
    return {form.Label4->text(), form.Label5->text(), form.Label6->text()};
}

} // namespace

Q_DECLARE_METATYPE(Choice)

class TestRomPalettesWindow : public QObject
{
    Q_OBJECT
private slots:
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

private:
    QString romPath() const { return m_dir->filePath(kRomName); }
    void writeRom(const QByteArray &raw, RomLayout layout)
    {
        QVERIFY(ScratchFiles::WriteFile(romPath(), SyntheticRom::ToLayout(raw, layout)));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedRandom m_random;
    std::unique_ptr<MainWindowFixture> m_window;
    TForm1 *m_form = nullptr;
};

void TestRomPalettesWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<MainWindowFixture>(&m_random);
    QVERIFY(m_window->IsActive());
    m_form = &m_window->Form();
}

void TestRomPalettesWindow::cleanup()
{
    ModalDriver::CloseStrayWindows();
    m_form = nullptr;
    m_window.reset();
    m_dir.reset();
}

void TestRomPalettesWindow::choosingLoadsOneUndoableChange_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<RomLayout>("layout");
    QTest::newRow("OK, raw") << Choice::OkButton << RomLayout::Raw;
    QTest::newRow("double-click, SMD") << Choice::DoubleClick << RomLayout::Smd;
    QTest::newRow("Enter, byte-swapped") << Choice::Enter << RomLayout::ByteSwapped;
}

void TestRomPalettesWindow::choosingLoadsOneUndoableChange()
{
    QFETCH(Choice, choice);
    QFETCH(RomLayout, layout);
    writeRom(SyntheticRom::Make(), layout);
    const QByteArray before = ScratchFiles::ReadFile(romPath());

    LoadRun run;
    AnswerChooser(romPath(), [&] { AnswerPalettesDialog(run, choice); });
    m_form->LoadcoloursfromROM1->trigger();
    ModalDriver::DropPendingAnswers();

    QVERIFY2(run.summary.startsWith(QStringLiteral("File: ") + kRomName + QStringLiteral(" \u00B7 ")), qPrintable(run.summary));
    QVERIFY2(run.summary.contains(QStringLiteral("Layout: ") + RomLayouts::Name(layout)), qPrintable(run.summary));
    QVERIFY2(run.summary.contains(QStringLiteral("Title: KAVAZOR OVERSEAS")), qPrintable(run.summary));
    QVERIFY2(run.summary.contains(QStringLiteral("Checksum: correct")), qPrintable(run.summary));
    QCOMPARE(run.names.size(), 32);
    QCOMPARE(run.names.at(0), QStringLiteral("Black palette"));
    QCOMPARE(run.names.at(7), QStringLiteral("Opponent 3 palette"));
    QCOMPARE(run.names.at(8), QStringLiteral("Hack by Qe_ palette 1"));
    QCOMPARE(run.names.at(31), QStringLiteral("Hack by Qe_ palette 24"));
    QVERIFY(!run.opponent3Enabled);
    QCOMPARE(run.opponent3Note, QStringLiteral("not a console colour"));

    QCOMPARE(Codes(*m_form), kYellowCodes);
    QCOMPARE(ScratchFiles::ReadFile(romPath()), before); // reading changes nothing
    m_form->Button10->click();                          // Undo
    QCOMPARE(Codes(*m_form), kStartCodes);
}

void TestRomPalettesWindow::cancelChangesNothing()
{
    writeRom(SyntheticRom::Make(), RomLayout::Raw);
    m_form->Button5->click(); // Yellow palette, so Undo has a state to return to
    const EditorState before = m_form->editor().state;
    LoadRun run;
    AnswerChooser(romPath(), [&] { AnswerPalettesDialog(run, Choice::Cancel); });
    m_form->LoadcoloursfromROM1->trigger();
    ModalDriver::DropPendingAnswers();
    QCOMPARE(run.names.size(), 32);
    QCOMPARE(m_form->editor().state.currentColors, before.currentColors);
    QCOMPARE(m_form->editor().state.history.entries, before.history.entries);

    // Cancel in the chooser: no dialog at all. It proposed the ROM chosen before.
    ModalDriver::WhenModal([](QWidget *modal) { ModalDriver::CancelDialog(modal); });
    m_form->LoadcoloursfromROM1->trigger();
    ModalDriver::DropPendingAnswers();
    QCOMPARE(m_form->RomOpenDialog1->FileName, romPath());
    QCOMPARE(m_form->editor().state.currentColors, before.currentColors);
}

void TestRomPalettesWindow::chooserKeepsItsRomToItself()
{
    // Before any load the chooser proposes the ROM last patched; what it chooses never
    // becomes the ROM the patch commands propose, so loading colours from a reference
    // ROM cannot make the next patch write to it.
    writeRom(SyntheticRom::Make(), RomLayout::Raw);
    const QString patched = m_dir->filePath(QStringLiteral("patched.bin"));
    QVERIFY(ScratchFiles::WriteFile(patched, SyntheticRom::Make()));
    m_form->SaveDialog1->FileName = patched;

    QString proposed;
    QStringList filters;
    LoadRun run;
    ModalDriver::WhenModal([&](QWidget *modal) {
        auto *chooser = qobject_cast<QFileDialog *>(modal);
        QVERIFY2(chooser, "the ROM chooser did not open");
        proposed = QDir(chooser->directory()).filePath(chooser->findChild<QLineEdit *>("fileNameEdit")->text());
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
    QCOMPARE(m_form->SaveDialog1->FileName, patched);

    // The patch command proposes the ROM patched before; the chooser its own last ROM.
    QString patchProposal;
    ModalDriver::WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY2(dialog, "the ROM file dialog did not open");
        patchProposal = QDir(dialog->directory()).filePath(dialog->findChild<QLineEdit *>("fileNameEdit")->text());
        ModalDriver::CancelDialog(modal);
    });
    m_form->Blackpalette1->trigger();
    ModalDriver::DropPendingAnswers();
    QCOMPARE(patchProposal, patched);
    ModalDriver::WhenModal([&](QWidget *modal) {
        auto *chooser = qobject_cast<QFileDialog *>(modal);
        QVERIFY2(chooser, "the ROM chooser did not open");
        proposed = QDir(chooser->directory()).filePath(chooser->findChild<QLineEdit *>("fileNameEdit")->text());
        ModalDriver::CancelDialog(modal);
    });
    m_form->LoadcoloursfromROM1->trigger();
    ModalDriver::DropPendingAnswers();
    QCOMPARE(proposed, romPath());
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
        QVERIFY(QFile::remove(romPath()));
    });
    m_form->LoadcoloursfromROM1->trigger();
    ModalDriver::DropPendingAnswers();
    QCOMPARE(run.messages.size(), 1);
    const QString told = run.messages.first();
    QVERIFY2(told.startsWith(QStringLiteral("Cannot read file \"%1\". ").arg(QDir::toNativeSeparators(romPath())))
                 && SaysReason(told, QStringLiteral("No such file or directory")),
             qPrintable(told));
    QCOMPARE(icon, QMessageBox::Critical); // an error, as the patch dialog's are
    QCOMPARE(m_form->editor().state.currentColors, before.currentColors);
    QCOMPARE(m_form->editor().state.history.entries, before.history.entries);
}

void TestRomPalettesWindow::swatchesInTrueColoursAtTheShownLevels_data()
{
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
    const ConsoleLevels levels = measured ? ConsoleLevels::Measured : ConsoleLevels::Linear;
    // Pixels of exactly colour in a cell of the list as drawn: the swatch's inside, 24 x 11.
    auto count = [](const QImage &list, const QRect &cell, TColor colour) {
        const QRgb want = qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
        int found = 0;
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
            QTreeWidget *list = dialog->PaletteList;
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            list->setCurrentItem(list->topLevelItem(kYellowRow)); // selected, in the active window
            QTRY_VERIFY(list->hasFocus());
            const QImage shown = list->viewport()->grab().toImage();
            // Yellow (selected): 00CE 006A 0028; Blue (not selected): 0C86 0EEE 0000.
            const std::pair<int, std::array<TColor, 3>> rows[] = {
                {kYellowRow, {ColorOfLevels({7, 6, 0}), ColorOfLevels({5, 3, 0}), ColorOfLevels({4, 1, 0})}},
                {1, {ColorOfLevels({3, 4, 6}), ColorOfLevels({7, 7, 7}), ColorOfLevels({0, 0, 0})}}};
            for (const auto &[row, colours] : rows)
                for (int k = 0; k < 3; ++k) {
                    const QModelIndex index = list->model()->index(row, 2 + k);
                    const TColor colour = DisplayColor(colours[std::size_t(k)], levels);
                    const int found = count(shown, list->visualRect(index), colour);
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
    QRect available;
    QRect frame;
    QList<QRect> buttons;
    AnswerChooser(romPath(), [&] {
        ModalDriver::WhenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<RomPalettesDialog *>(modal);
            QVERIFY(dialog);
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            available = dialog->screen()->availableGeometry();
            frame = dialog->frameGeometry();
            for (auto button : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
                QPushButton *pushButton = dialog->ButtonBox->button(button);
                buttons << QRect(pushButton->mapToGlobal(QPoint(0, 0)), pushButton->size());
            }
            ModalDriver::CancelDialog(modal);
        });
    });
    m_form->LoadcoloursfromROM1->trigger();
    ModalDriver::DropPendingAnswers();
    QVERIFY(!available.isEmpty());
    auto text = [](const QRect &r) { return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()); };
    QVERIFY2(available.contains(frame), qPrintable(text(frame) + QStringLiteral(" on ") + text(available)));
    for (const QRect &button : buttons)
        QVERIFY2(available.contains(button), qPrintable(text(button) + QStringLiteral(" on ") + text(available)));
}

void TestRomPalettesWindow::toolsMenuItems()
{
    const QList<QAction *> items = m_form->Tools1->actions();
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
    m_form->Fixheaderchecksumwhenpatching1->setChecked(fix);

    LoadRun run;
    AnswerChooser(romPath(), [&] { CollectMessage(run); });
    TForm2 form2(nullptr, [this](int slot) { return m_form->PatchExtendedPalette(slot); });
    Form2 = &form2;
    const auto forgetForm2 = qScopeGuard([] { Form2 = nullptr; });
    if (extended)
        form2.Button1->click(); // palette 1
    else
        m_form->Blackpalette1->trigger();
    ModalDriver::DropPendingAnswers();
    QCOMPARE(run.messages, QStringList{extended ? QStringLiteral("Hack by Qe_ palette 1 patched!")
                                                : QStringLiteral("Black palette patched!")});

    QByteArray expected = raw;
    SyntheticRom::Put(expected, extended ? 0x10F012 : 0x67B8, "042C000A0008");
    if (fix) {
        const std::uint16_t sum = SyntheticRom::Checksum(expected);
        expected[0x18E] = char(sum >> 8);
        expected[0x18F] = char(sum & 0xFF);
    }
    const QByteArray after = SyntheticRom::FromLayout(ScratchFiles::ReadFile(romPath()), layout);
    QCOMPARE(ScratchFiles::FirstDifference(after, expected), qint64(-1));
}

void TestRomPalettesWindow::checksumOptionFailureReportsNothingPatched()
{
    // One SMD block: black lies past its end, and an interleaved file is not lengthened.
    const QByteArray file = SyntheticRom::ToLayout(SyntheticRom::Make(0x4000), RomLayout::Smd);
    QVERIFY(ScratchFiles::WriteFile(romPath(), file));
    m_form->Fixheaderchecksumwhenpatching1->setChecked(true);
    LoadRun run;
    AnswerChooser(romPath(), [&] { CollectMessage(run); });
    m_form->Blackpalette1->trigger();
    ModalDriver::DropPendingAnswers();
    QCOMPARE(run.messages, QStringList{QStringLiteral("Unable to save changes")});
    QCOMPARE(ScratchFiles::ReadFile(romPath()), file);
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    Application->Initialize();
    TestRomPalettesWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_rom_palettes_window.moc"
