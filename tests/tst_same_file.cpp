#include "platform/SameFile.h"
#include "support/ScratchFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// IsSameFile, which keeps an output from overwriting one of its inputs: two names are
// one file exactly when they lead to the same file on disk, one implementation for Unix
// (device and inode) and one for Windows (volume and file index).

class TestSameFile : public QObject
{
    Q_OBJECT
private slots:
    void namesOfOneFile_data();
    void namesOfOneFile();
};

void TestSameFile::namesOfOneFile_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    const auto row = [](const char *name, const char *a, const char *b, bool same) {
        QTest::newRow(name) << QString::fromUtf8(a) << QString::fromUtf8(b) << same;
    };
    row("the same name", "rom.bin", "rom.bin", true);
    row("by way of a folder", "rom.bin", "sub/../rom.bin", true);
    row("a hard link", "rom.bin", "hard.bin", true);
    row("a name not ASCII and its hard link", "Kavazör 車.bin", "hard 車.bin", true);
    row("a copy, byte for byte", "rom.bin", "copy.bin", false);
    row("two files", "rom.bin", "Kavazör 車.bin", false);
    row("a folder and itself", "sub", "sub/.", true);
    row("a file and its folder", "rom.bin", ".", false);
    row("a missing file and itself", "missing.bin", "missing.bin", false);
    row("a file and a missing one", "rom.bin", "missing.bin", false);
#ifdef Q_OS_WIN
    // Windows' names: either separator, and letters in any case, name one file.
    row("backslashes", "rom.bin", "sub\\..\\rom.bin", true);
    row("another case", "rom.bin", "ROM.Bin", true);
#else
    row("a symbolic link", "rom.bin", "link.bin", true);
    row("another case", "rom.bin", "ROM.Bin", false);
#endif
}

void TestSameFile::namesOfOneFile()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QTemporaryDir dir;
    const auto path = [&dir](const QString &name) { return dir.filePath(name); };
    const QByteArray rom(4096, '\xF5');
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("rom.bin")), rom));
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("copy.bin")), rom));
    QVERIFY(ScratchFiles::WriteFile(path(QStringLiteral("Kavazör 車.bin")), rom));
    QVERIFY(
        ScratchFiles::HardLink(path(QStringLiteral("rom.bin")).toUtf8(), path(QStringLiteral("hard.bin")).toUtf8()));
    QVERIFY(ScratchFiles::HardLink(path(QStringLiteral("Kavazör 車.bin")).toUtf8(),
                                   path(QStringLiteral("hard 車.bin")).toUtf8()));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
#ifndef Q_OS_WIN
    QVERIFY(QFile::link(path(QStringLiteral("rom.bin")), path(QStringLiteral("link.bin"))));
#endif
    QCOMPARE(IsSameFile(path(a), path(b)), same);
    QCOMPARE(IsSameFile(path(b), path(a)), same);
}

QTEST_APPLESS_MAIN(TestSameFile)
#include "tst_same_file.moc"
