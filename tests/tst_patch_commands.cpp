/*
 * Checks the commands that turn a chosen file into a palette patch. ScratchRom gives each test a 2
 * MiB patterned file in a folder of its own. ScriptedFileDialog plays back queued answers and
 * records the name it was shown with, and MessageRecorder catches what the user is told. Standard
 * commands go through the dialog and confirm with their own message, while PatchExtendedPalette
 * writes to the dialog's current FileName. Each patched file is compared byte for byte with the
 * original, with the six-byte record laid over it at the slot's offset.
 */
#include "rom/PatchCommands.h"
#include "support/EditorFacts.h"
#include "support/MessageRecorder.h"
#include "support/ScratchFiles.h"
#include "support/ScriptedFileDialog.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ScratchFiles;

namespace {

using EditorFacts::kStartColours;
constexpr qint64 kSame = -1; // FirstDifference of equal contents
const QString kUnableToSave = QStringLiteral("Unable to save changes");

// The record that the start-up colours make; every test here passes kStartColours, so every patch
// writes these six bytes.
QByteArray StartRecord()
{
    return QByteArray::fromHex("042C000A0008");
}

// A ROM-sized file of the pattern in a folder of its own.
struct ScratchRom
{
    ScratchRom() : path(dir.filePath(QStringLiteral("Kavazor_(U)_[!].bin"))), original(Pattern(2 * 1024 * 1024))
    {
        // ready stays false if the folder could not be made or the write failed, and each test
        // checks it before touching path.
        ready = dir.isValid() && WriteFile(path, original);
    }
    // Declared before path because members are built in declaration order, and path's initializer
    // asks dir for a file path.
    QTemporaryDir dir;
    QString path;
    QByteArray original;
    bool ready = false;
};

} // namespace

class TestPatchCommands : public QObject
{
    Q_OBJECT
private slots:
    void standardCommands_data();
    void standardCommands();
    void cancelWritesAndShowsNothing();
    void failedWriteShowsOnlyTheWritersMessage();
    void extendedPatch_data();
    void extendedPatch();
    void extendedPatchFailure();
    void extendedMessage_data();
    void extendedMessage();
};

void TestPatchCommands::standardCommands_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("slot");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QString>("message");
    // The submenu, top to bottom.
    int slot = 0;
    // Slots are numbered by position in kStandardSlots, so the first row expects slot 0 and its
    // caption followed by " patched!".
    for (const EditorFacts::SlotRow &row : EditorFacts::kStandardSlots) {
        const QString caption = QString::fromLatin1(row.caption);
        QTest::newRow(row.caption) << caption << slot++ << row.offset << caption + QStringLiteral(" patched!");
    }
}

void TestPatchCommands::standardCommands()
{
    QFETCH(QString, caption);
    QFETCH(int, slot);
    QFETCH(qint64, offset);
    QFETCH(QString, message);

    // The row at the item's menu position.
    const StandardPatchCommand &command = StandardPatchCommands.at(static_cast<std::size_t>(slot));
    // The command's caption, slot and message must all agree with the row taken from the menu
    // list.
    QCOMPARE(QString(command.caption), caption);
    QCOMPARE(command.slot, slot);
    QCOMPARE(QString(command.message), message);

    ScratchRom rom;
    QVERIFY(rom.ready);
    ScriptedFileDialog dialog;
    dialog.FileName = QStringLiteral("Kavazor_(U)_[!].bin");
    // One answer for each of the two runs below, and both pick the same file.
    dialog.answers = {rom.path, rom.path};
    MessageRecorder recorder;

    QVERIFY(RunStandardPatchCommand(dialog, kStartColours, command.slot));
    QCOMPARE(dialog.shownWith, QStringList{"Kavazor_(U)_[!].bin"});
    QCOMPARE(recorder.messages, QStringList{message});
    const QByteArray patched = ReadFile(rom.path);
    QCOMPARE(FirstDifference(patched, Overlaid(rom.original, offset, StartRecord())), kSame);

    // Again on the same file: nothing more changes, and the user is told again.
    QVERIFY(RunStandardPatchCommand(dialog, kStartColours, command.slot));
    // The second showing starts from rom.path, the answer the first run left in FileName, not from
    // the preset bare name.
    QCOMPARE(dialog.shownWith, (QStringList{"Kavazor_(U)_[!].bin", rom.path}));
    QCOMPARE(recorder.messages, (QStringList{message, message}));
    QCOMPARE(FirstDifference(ReadFile(rom.path), patched), kSame);
}

void TestPatchCommands::cancelWritesAndShowsNothing()
{
    ScratchRom rom;
    QVERIFY(rom.ready);
    // The dialog already holds a good ROM: only Cancel keeps it from being patched.
    ScriptedFileDialog dialog;
    dialog.FileName = rom.path;
    // An empty answer is how the scripted dialog plays Cancel.
    dialog.answers = {std::nullopt};
    MessageRecorder recorder;

    QVERIFY(!RunStandardPatchCommand(dialog, kStartColours, 0));
    QCOMPARE(dialog.shownWith, QStringList{rom.path});
    // Cancelling leaves the dialog's file name as it was.
    QCOMPARE(dialog.FileName, rom.path);
    QCOMPARE(recorder.messages, QStringList());
    QCOMPARE(FirstDifference(ReadFile(rom.path), rom.original), kSame);
}

void TestPatchCommands::failedWriteShowsOnlyTheWritersMessage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScriptedFileDialog dialog;
    // No file exists at this path, so the writer fails, and the command must add no message of its
    // own after the writer's one.
    dialog.answers = {dir.filePath(QStringLiteral("gone.bin"))};
    MessageRecorder recorder;

    QVERIFY(!RunStandardPatchCommand(dialog, kStartColours, 7));
    QCOMPARE(recorder.messages, QStringList{kUnableToSave});
}

void TestPatchCommands::extendedPatch_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<qint64>("offset");
    // Extended slots lie 0x20 apart from 0x10F012: slot 23 is at 0x10F012 + 23 × 0x20 = 0x10F2F2.
    QTest::newRow("first") << 0 << qint64{0x10F012};
    QTest::newRow("last") << 23 << qint64{0x10F2F2};
}

void TestPatchCommands::extendedPatch()
{
    QFETCH(int, slot);
    QFETCH(qint64, offset);
    ScratchRom rom;
    QVERIFY(rom.ready);
    // The file chosen a moment ago; the dialog itself is not shown again.
    ScriptedFileDialog dialog;
    dialog.FileName = rom.path;
    MessageRecorder recorder;

    QVERIFY(PatchExtendedPalette(dialog, kStartColours, slot));
    QCOMPARE(dialog.shownWith, QStringList());
    // Confirming is the caller's part, once its dialog is done.
    QCOMPARE(recorder.messages, QStringList());
    QCOMPARE(FirstDifference(ReadFile(rom.path), Overlaid(rom.original, offset, StartRecord())), kSame);
}

void TestPatchCommands::extendedPatchFailure()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScriptedFileDialog dialog;
    // The dialog is never shown here, so the failure comes from writing to this missing file
    // alone.
    dialog.FileName = dir.filePath(QStringLiteral("gone.bin"));
    MessageRecorder recorder;

    QVERIFY(!PatchExtendedPalette(dialog, kStartColours, 0));
    QCOMPARE(recorder.messages, QStringList{kUnableToSave});
}

void TestPatchCommands::extendedMessage_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("message");
    // Messages number palettes from 1: slot 9 reads 10, which checks the step to two digits.
    QTest::newRow("first") << 0 << "Hack by Qe_ palette 1 patched!";
    QTest::newRow("two digits") << 9 << "Hack by Qe_ palette 10 patched!";
    QTest::newRow("last") << 23 << "Hack by Qe_ palette 24 patched!";
}

void TestPatchCommands::extendedMessage()
{
    QFETCH(int, slot);
    QFETCH(QString, message);
    QCOMPARE(ExtendedPatchMessage(slot), message);
}

QTEST_GUILESS_MAIN(TestPatchCommands)
#include "tst_patch_commands.moc"
