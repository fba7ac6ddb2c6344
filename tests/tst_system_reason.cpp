/*
 * Checks that system error numbers become one fixed wording, both through SystemReason and through
 * a thrown SystemError, and that file writers pass that wording on when a file call fails. For
 * each writer, a hook installed with FileCalls::Observe makes one kind of file call fail with
 * EBUSY while the writer works in a temporary folder holding a synthetic ROM. The caught message
 * must end with this system's words for a file open elsewhere. A scope guard clears the hook
 * afterwards. A lock on a QFile that was never opened must be refused with EBADF.
 */
#include "platform/FileCalls.h"
#include "platform/FileLock.h"
#include "platform/SystemError.h"
#include "platform/SystemReason.h"
#include "platform/WholeFile.h"
#include "rom/RomError.h"
#include "rom/RomPatcher.h"
#include "support/SyntheticRom.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>

namespace {

// What a file held open elsewhere without sharing it reads as on this system.
QString OpenElsewhereWords()
{
#ifdef Q_OS_WIN
    // The two systems expect different words, and every test below compares against this function,
    // so each message is checked for the wording of the system it runs on.
    return QStringLiteral("It is open in another program");
#else
    return QStringLiteral("Device or resource busy");
#endif
}

} // namespace

class TestSystemReason : public QObject
{
    Q_OBJECT

private slots:
    void words_data();
    void words();
    void everyFileFailureSaysIt_data();
    void everyFileFailureSaysIt();
    void lockOfAClosedFileIsRefused();
};

void TestSystemReason::words_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing") << ENOENT << "No such file or directory";
    QTest::newRow("refused") << EACCES << "Permission denied";
    QTest::newRow("full disk") << ENOSPC << "No space left on device";
    QTest::newRow("too large") << EFBIG << "File too large";
    QTest::newRow("open elsewhere") << EBUSY << OpenElsewhereWords();
}

void TestSystemReason::words()
{
    QFETCH(int, error);
    QFETCH(QString, expected);
    // The free function and the exception's message must agree word for word, and the exception
    // keeps the number it was given.
    QCOMPARE(SystemReason(error), expected);
    const SystemError thrown(error);
    QCOMPARE(thrown.Message(), expected);
    QCOMPARE(thrown.Code(), error);
}

// Each writer of files, its call refused with EBUSY (a file another program holds
// open): the message ends in the one wording of that reason, on every system.
void TestSystemReason::everyFileFailureSaysIt_data()
{
    using Write = std::function<void(const QString &folder)>;
    // The kind of file call made to fail; calls of every other kind go through.
    QTest::addColumn<FileCalls::Kind>("refused");
    QTest::addColumn<Write>("write");
    // True for the ROM writers, whose failure is expected as a RomError carrying the error number
    // itself.
    QTest::addColumn<bool>("patchError");
    QTest::newRow("whole file, new") << FileCalls::Kind::Create << Write([](const QString &folder) {
        WriteWholeFile(folder + QStringLiteral("/shot.png"), "png");
    }) << false;
    QTest::newRow("whole file, renamed into place")
        << FileCalls::Kind::Rename
        << Write([](const QString &folder) { WriteWholeFile(folder + QStringLiteral("/shot.png"), "png"); }) << false;
    QTest::newRow("ROM patched in place") << FileCalls::Kind::Write << Write([](const QString &folder) {
        WritePaletteInPlace(folder + QStringLiteral("/rom.bin"), RomSlot{RomSlot::Kind::Standard, 0},
                            {0x4924DB, 0x0000BD, 0x00008F}, false);
    }) << true;
    QTest::newRow("ROM checksum synced") << FileCalls::Kind::Sync << Write([](const QString &folder) {
        FixChecksumInPlace(folder + QStringLiteral("/rom.bin"));
    }) << true;
}

void TestSystemReason::everyFileFailureSaysIt()
{
    using Write = std::function<void(const QString &folder)>;
    QFETCH(FileCalls::Kind, refused);
    QFETCH(Write, write);
    QFETCH(bool, patchError);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A ROM whose checksum is wrong, so that fixing it writes.
    QFile rom(folder.filePath(QStringLiteral("rom.bin")));
    QVERIFY(rom.open(QIODevice::WriteOnly));
    QVERIFY(rom.write(SyntheticRom::Make(0x20000, 0x1234)) == 0x20000);
    rom.close();

    // The observer answers EBUSY for every call of the refused kind and 0 for all others.
    FileCalls::Observe([refused](const FileCalls::Call &call) { return call.kind == refused ? EBUSY : 0; });
    // Clearing the observer on every exit, a failed QVERIFY included, keeps later rows and tests
    // from meeting refused calls.
    const auto stopWatching = qScopeGuard([] { FileCalls::Observe({}); });
    QString message;
    int code = 0;
    try {
        write(folder.path());
    } catch (const RomError &error) {
        message = error.Message();
        code = error.Code();
    } catch (const Exception &error) {
        message = error.Message();
        code = -1;
    }
    // If the writer throws nothing, message stays empty and this check fails.
    QVERIFY2(message.endsWith(OpenElsewhereWords()), qPrintable(message));
    // A ROM's failure stays a RomError with its number; a whole file's names the file.
    QCOMPARE(code, patchError ? EBUSY : -1);
    if (!patchError)
        QVERIFY2(message.startsWith(QStringLiteral("Cannot ")), qPrintable(message));
}

void TestSystemReason::lockOfAClosedFileIsRefused()
{
    // Never opened, so the lock has no file to act on.
    QFile file;
    try {
        LockExclusively(file);
        QFAIL("a file that is not open was locked");
    } catch (const SystemError &error) {
        QCOMPARE(error.Code(), EBADF);
        QCOMPARE(error.Message(), SystemReason(EBADF));
    }
}

QTEST_GUILESS_MAIN(TestSystemReason)
#include "tst_system_reason.moc"
