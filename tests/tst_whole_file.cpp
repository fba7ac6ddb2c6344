#include "platform/WholeFile.h"
#include "platform/Exception.h"
#include "platform/FileCalls.h"
#include "support/ChildProcess.h"
#include "support/FileCallProbe.h"
#include "support/PeerProgram.h"
#include "support/ScratchFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// WriteWholeFile, the one writer of every output (pictures, patches, patched copies):
// the file it writes is the one named, byte for byte, and what a failure, a full disk
// or a kill at any moment leaves behind.

namespace {

using ScratchFiles::NativeEntries;
using ScratchFiles::ReadNative;
using ScratchFiles::WriteNative;

// "\xEF\xBF\xBD" is U+FFFD in UTF-8: the name Qt reads "\xFF" as.
const QByteArray kOdd("cw\xFF");
const QByteArray kTwin("cw\xEF\xBF\xBD");

const QByteArray kOlder(100000, 'o');
const QByteArray kUnrelated("an unrelated file that reads like the target");

QByteArray NewContents(qsizetype size = 70000)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 23);
    return bytes;
}

// Runs write in a child; returns its exception's message or "written".
[[maybe_unused]] QByteArray WriteInChild(const std::function<void()> &write)
{
    const std::optional<QByteArray> report = ChildProcess::Run([&]() -> QByteArray {
        try {
            write();
        } catch (const Exception &e) {
            return e.what();
        }
        return "written";
    });
    return report.value_or("the child did not finish");
}

[[maybe_unused]] bool IsTemporaryName(const QByteArray &name, const QByteArray &target)
{
    static const QRegularExpression suffix(QStringLiteral("^\\.kvz-[A-Za-z0-9]{6}$"));
    const QByteArray stem = "." + target;
    return name.startsWith(stem) && suffix.match(QString::fromLatin1(name.mid(stem.size()))).hasMatch();
}

// A target whose new contents go into the file itself: a second hard link keeps it
// from being replaced by a renamed file.
struct LinkedTarget
{
    QTemporaryDir tmp;
    QByteArray folder = QFile::encodeName(tmp.path());
    QByteArray path = folder + "/KVZpal.png";
    QByteArray other = folder + "/linked.png";

    bool Make(const QByteArray &older, bool linked)
    {
        QFile::remove(QFile::decodeName(other));
        if (!WriteNative(path, older))
            return false;
        return !linked || ScratchFiles::HardLink(path, other);
    }
    QList<QByteArray> Leftovers() const
    {
        QList<QByteArray> names = NativeEntries(folder);
        names.removeAll("KVZpal.png");
        names.removeAll("linked.png");
        return names;
    }
    void RemoveLeftovers() const
    {
        for (const QByteArray &name : Leftovers())
            QFile::remove(QFile::decodeName(folder + '/' + name));
    }
};

} // namespace

class TestWholeFile : public QObject
{
    Q_OBJECT
private slots:
    void namesFollowedAsBytes_data();
    void namesFollowedAsBytes();
    void nameWithReplacementCharacter();
    void failureAtEveryCall_data();
    void failureAtEveryCall();
    void killAtEveryCall_data();
    void killAtEveryCall();
    void killedBySizeLimit_data();
    void killedBySizeLimit();
    void anyUnicodeName_data();
    void anyUnicodeName();
    void readOnlyTargetRefused();
    void targetOpenInAnotherProgram();
    void attributesKept();
};

void TestWholeFile::namesFollowedAsBytes_data()
{
    QTest::addColumn<QString>("how");   // how the target is named
    QTest::addColumn<bool>("linked");   // the target has a second hard link: written in place
    QTest::addColumn<bool>("withTwin"); // a name that reads the same as the target's sits beside it
    for (const bool linked : {false, true}) {
        const char *kind = linked ? "hard-linked target" : "own target";
        QTest::addRow("symbolic link to a name that is not UTF-8, %s", kind) << "file link" << linked << true;
        QTest::addRow("through a linked folder, %s", kind) << "folder link" << linked << true;
        QTest::addRow("working folder not UTF-8, %s", kind) << "working folder" << linked << true;
        QTest::addRow("working folder not UTF-8, no twin, %s", kind) << "working folder" << linked << false;
    }
}

void TestWholeFile::namesFollowedAsBytes()
{
#ifdef Q_OS_WIN
    QSKIP("names that are not UTF-8 exist on Unix only: Windows names files in UTF-16");
#else
    // A name resolved as text turns the byte \xFF into U+FFFD, the name of another file:
    // that file must never be written, and the one named must be.
    QFETCH(QString, how);
    QFETCH(bool, linked);
    QFETCH(bool, withTwin);
    QTemporaryDir tmp;
    const QByteArray root = QFile::encodeName(tmp.path());
    const QByteArray odd = root + '/' + kOdd;
    const QByteArray twin = root + '/' + kTwin;
    QVERIFY(::mkdir(odd.constData(), 0755) == 0);
    if (withTwin)
        QVERIFY(::mkdir(twin.constData(), 0755) == 0);
    const auto removeAll = qScopeGuard([&] {
        for (const QByteArray &folder : {odd, twin}) {
            for (const QByteArray &name : NativeEntries(folder))
                ::unlink((folder + '/' + name).constData());
            ::rmdir(folder.constData());
        }
    });

    QByteArray target = odd + "/out.png";
    QByteArray unrelated = twin + "/out.png";
    QString named;
    QByteArray workingFolder = root;
    if (how == "file link") {
        target = root + "/shot\xFF.png";
        unrelated = root + "/shot\xEF\xBF\xBD.png";
        QVERIFY(::symlink("shot\xFF.png", (root + "/link.png").constData()) == 0);
        named = QStringLiteral("link.png");
    } else if (how == "folder link") {
        QVERIFY(::symlink(kOdd.constData(), (root + "/folder").constData()) == 0);
        named = QStringLiteral("folder/out.png");
    } else {
        workingFolder = odd;
        named = QStringLiteral("out.png");
    }
    QVERIFY(WriteNative(target, kOlder));
    if (linked)
        QVERIFY(::link(target.constData(), (target + ".link").constData()) == 0);
    if (withTwin)
        QVERIFY(WriteNative(unrelated, kUnrelated));
    const QList<QByteArray> oddBefore = NativeEntries(odd);
    const QList<QByteArray> rootBefore = NativeEntries(root);

    const QByteArray contents = NewContents();
    const QByteArray outcome = WriteInChild([&] {
        if (::chdir(workingFolder.constData()) != 0)
            throw Exception(QStringLiteral("cannot enter the working folder"));
        WriteWholeFile(named, contents);
    });
    QCOMPARE(outcome, QByteArray("written"));
    QVERIFY2(ReadNative(target) == contents, "the file named was not written");
    if (linked)
        QVERIFY(ReadNative(target + ".link") == contents);
    if (withTwin)
        QCOMPARE(ReadNative(unrelated), kUnrelated);
    // No temporary file left, and a link stays a link.
    QCOMPARE(NativeEntries(odd), oddBefore);
    QCOMPARE(NativeEntries(root), rootBefore);
    if (how != "working folder") {
        struct stat status{};
        QVERIFY(::lstat((root + '/' + QFile::encodeName(named.section('/', 0, 0))).constData(), &status) == 0);
        QVERIFY(S_ISLNK(status.st_mode));
    }
#endif
}

void TestWholeFile::nameWithReplacementCharacter()
{
#ifdef Q_OS_WIN
    QSKIP("names that are not UTF-8 exist on Unix only: Windows names files in UTF-16");
#else
    // A name that is valid UTF-8 and holds U+FFFD itself is a name like any other, even
    // beside one that only reads like it.
    QTemporaryDir tmp;
    const QByteArray root = QFile::encodeName(tmp.path());
    const QByteArray odd = root + "/pic\xFF.png";
    const QString exact = tmp.filePath(QStringLiteral("pic\uFFFD.png"));
    const auto removeOdd = qScopeGuard([&] { ::unlink(odd.constData()); });
    QVERIFY(WriteNative(odd, kUnrelated));

    const QByteArray contents = NewContents();
    WriteWholeFile(exact, contents);
    QVERIFY(ReadNative(QFile::encodeName(exact)) == contents);
    QCOMPARE(ReadNative(odd), kUnrelated);

    // A file dialog's name is held to more: with that file there, it is the one meant
    // and passes; without it, the odd name beside is what the dialog showed.
    RequireNameAsShown(exact);
    QVERIFY(QFile::remove(exact));
    QVERIFY_THROWS_EXCEPTION(Exception, RequireNameAsShown(exact));
    RequireNameAsShown(tmp.filePath(QStringLiteral("other\uFFFD.png")));
#endif
}

void TestWholeFile::failureAtEveryCall_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("new file") << "new";
    QTest::newRow("own file, replaced by a renamed one") << "own";
    QTest::newRow("hard-linked file, written in place") << "linked";
}

void TestWholeFile::failureAtEveryCall()
{
    // Each call that changes a file fails in turn, as a full or failing disk makes it
    // fail: the error names the file, no temporary file stays, and the target is as
    // it was unless the failure came while its own bytes were being written.
    QFETCH(QString, setup);
#ifdef Q_OS_WIN
    if (setup == "linked")
        QSKIP("Windows always replaces by a renamed file: a second hard link keeps the old contents");
#endif
    LinkedTarget files;
    const QString path = QFile::decodeName(files.path);
    const QByteArray contents = NewContents(3 << 20); // several pieces of an in-place copy
    const QByteArray older = setup == "new" ? QByteArray() : kOlder;

    // Removing the temporary file is left out: its failure is nothing to report.
    QVERIFY(setup == "new" || files.Make(older, setup == "linked"));
    const int calls = FileCallProbe::Count([&] { WriteWholeFile(path, contents); }, FileCalls::Kind::Remove);
    QVERIFY(calls >= 4);

    for (int failing = 1; failing <= calls; ++failing) {
        const QString row = QStringLiteral("call %1 of %2").arg(failing).arg(calls);
        QFile::remove(path);
        if (setup != "new")
            QVERIFY(files.Make(older, setup == "linked"));
        int seen = 0;
        bool targetTouched = false;
        FileCalls::Observe([&](const FileCalls::Call &call) {
            if (call.kind == FileCalls::Kind::Remove)
                return 0;
            ++seen;
            // The target changes when the new file is renamed over it, or in place
            // with its first piece (the temporary copy is the first write).
            if ((call.kind == FileCalls::Kind::Rename && seen < failing)
                || (setup == "linked" && call.kind == FileCalls::Kind::Write && seen > 2))
                targetTouched = true;
            return seen == failing ? EIO : 0;
        });
        QString message;
        try {
            WriteWholeFile(path, contents);
        } catch (const Exception &e) {
            message = e.Message();
        }
        FileCalls::Observe({});
        QVERIFY2(message.endsWith(QStringLiteral("file \"%1\". Input/output error").arg(QDir::toNativeSeparators(path))),
                 qPrintable(row + ": " + message));
        QVERIFY2(files.Leftovers().isEmpty(), qPrintable(row));
        if (targetTouched)
            continue;
        if (setup == "new")
            QVERIFY2(!QFile::exists(path), qPrintable(row));
        else
            QVERIFY2(ReadNative(files.path) == older, qPrintable(row));
    }
}

void TestWholeFile::killAtEveryCall_data()
{
    QTest::addColumn<bool>("linked");
    QTest::newRow("own file, replaced by a renamed one") << false;
    QTest::newRow("hard-linked file, written in place") << true;
}

void TestWholeFile::killAtEveryCall()
{
#ifdef Q_OS_WIN
    QSKIP("needs fork");
#else
    // The writer killed before each of its calls in turn: the target is wholly old or
    // wholly new, or, killed while its bytes were being copied in place, the whole new
    // file sits beside it under a name the user can tell.
    QFETCH(bool, linked);
    LinkedTarget files;
    const QString path = QFile::decodeName(files.path);
    const QByteArray contents = NewContents(3 << 20);
    QVERIFY(files.Make(kOlder, linked));
    const int calls = FileCallProbe::Count([&] { WriteWholeFile(path, contents); });

    bool sawTorn = false;
    for (int killed = 1; killed <= calls; ++killed) {
        const QString row = QStringLiteral("killed before call %1 of %2").arg(killed).arg(calls);
        files.RemoveLeftovers();
        QVERIFY(files.Make(kOlder, linked));
        const std::optional<QByteArray> report = ChildProcess::Run([&]() -> QByteArray {
            FileCallProbe::KillBeforeCall(killed);
            WriteWholeFile(path, contents);
            return "not killed";
        });
        QVERIFY2(!report.has_value(), qPrintable(row));
        const QByteArray now = ReadNative(files.path);
        if (linked)
            QVERIFY2(ReadNative(files.other) == now, qPrintable(row));
        const QList<QByteArray> leftovers = files.Leftovers();
        QVERIFY2(leftovers.size() <= 1, qPrintable(row));
        for (const QByteArray &name : leftovers)
            QVERIFY2(IsTemporaryName(name, "KVZpal.png"), name.constData());
        if (now == kOlder || now == contents)
            continue;
        sawTorn = true;
        QVERIFY2(leftovers.size() == 1 && ReadNative(files.folder + '/' + leftovers.first()) == contents,
                 qPrintable(row + ": the target is part new, and the whole new file is not beside it"));
    }
    // Only the in-place copy can tear the target.
    QCOMPARE(sawTorn, linked);
#endif
}

void TestWholeFile::killedBySizeLimit_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<qint64>("limit"); // the offset at which the writer is killed
    for (const char *setup : {"hard link", "other owner"})
        for (const qint64 limit : {qint64{4096}, qint64{3 << 19}, qint64{(3 << 20) - 1}})
            QTest::addRow("%s, killed at byte %lld", setup, limit) << QString::fromLatin1(setup) << limit;
}

void TestWholeFile::killedBySizeLimit()
{
#ifdef Q_OS_WIN
    QSKIP("needs fork and SIGXFSZ (Unix)");
#else
    // Without the seam: a size limit whose signal is not ignored kills the writer the
    // moment it writes past it, here in the middle of the new contents.
    QFETCH(QString, setup);
    QFETCH(qint64, limit);
    if (setup == "other owner" && !ChildProcess::IsRoot())
        QSKIP("only root can give a file to another user");
    LinkedTarget files;
    const QString path = QFile::decodeName(files.path);
    const QByteArray contents = NewContents(3 << 20);
    const QByteArray older(3 << 20, 'o');
    QVERIFY(files.Make(older, setup == "hard link"));
    if (setup == "other owner")
        QVERIFY(::chown(files.path.constData(), 65534, 65534) == 0);

    const std::optional<QByteArray> report = ChildProcess::Run([&]() -> QByteArray {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit capped{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (::setrlimit(RLIMIT_FSIZE, &capped) != 0)
            return "cannot limit the file size";
        WriteWholeFile(path, contents);
        return "not killed";
    });
    QVERIFY(!report.has_value());
    const QByteArray now = ReadNative(files.path);
    const QList<QByteArray> leftovers = files.Leftovers();
    const bool wholeCopyBeside =
        leftovers.size() == 1 && ReadNative(files.folder + '/' + leftovers.first()) == contents;
    QVERIFY2(now == older || now == contents || wholeCopyBeside,
             qPrintable(QStringLiteral("part new, part old from byte %1, and no whole copy beside it")
                            .arg(ScratchFiles::FirstDifference(now, contents))));
#endif
}

void TestWholeFile::anyUnicodeName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("Latin letters") << "Bilder" << QStringLiteral("Kavaz\u00F6r \u00DF.png");
    QTest::newRow("Cyrillic folder, Greek name") << QStringLiteral("\u043C\u0430\u0448\u0438\u043D\u044B")
                                                 << QStringLiteral("\u03B1\u03C5\u03C4\u03BF\u03BA\u03AF\u03BD\u03B7\u03C4\u03BF.ips");
    // A character beyond the 16-bit plane: two UTF-16 units, four UTF-8 bytes.
    QTest::newRow("beyond the 16-bit plane") << QStringLiteral("car \U0001F697")
                                             << QStringLiteral("\U0001F3CE\uFE0F race.bps");
}

void TestWholeFile::anyUnicodeName()
{
    // The file is made under exactly that name, then replaced under it, with no
    // temporary file left beside it.
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkdir(folder));
    const QString path = tmp.filePath(folder + QLatin1Char('/') + name);
    for (const QByteArray &contents : {NewContents(), QByteArray("shorter")}) {
        WriteWholeFile(path, contents);
        QCOMPARE(ScratchFiles::ReadFile(path), contents);
        QCOMPARE(QDir(tmp.filePath(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                      | QDir::NoDotAndDotDot),
                 QStringList{name});
    }
}

void TestWholeFile::readOnlyTargetRefused()
{
    // A file the user made read-only is not replaced: the user is told, and the file
    // and its folder are as they were.
    if (ChildProcess::IsRoot())
        QSKIP("root may write any file");
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("KVZpal.png"));
    QVERIFY(ScratchFiles::WriteFile(path, kOlder));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther));
    const auto writable = qScopeGuard([&] { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); });
    QString message;
    try {
        WriteWholeFile(path, NewContents());
    } catch (const Exception &e) {
        message = e.Message();
    }
    QCOMPARE(message, QStringLiteral("Cannot create file \"%1\". Permission denied").arg(QDir::toNativeSeparators(path)));
    QCOMPARE(ScratchFiles::ReadFile(path), kOlder);
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"KVZpal.png"});
}

void TestWholeFile::targetOpenInAnotherProgram()
{
    // Another program has the file open for reading, as a viewer would. Unix renames
    // the new file over it and the viewer keeps the old one; Windows does not let a
    // file that is open without sharing its deletion be replaced: the user is told,
    // the old file stays whole and no temporary file is left.
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("KVZpal.png"));
    QVERIFY(ScratchFiles::WriteFile(path, kOlder));
    PeerProgram viewer;
    QVERIFY(viewer.Hold({"open", path}));
    const QByteArray contents = NewContents();
    QString message;
    try {
        WriteWholeFile(path, contents);
    } catch (const Exception &e) {
        message = e.Message();
    }
#ifdef Q_OS_WIN
    QCOMPARE(message, QStringLiteral("Cannot write file \"%1\". It is open in another program")
                          .arg(QDir::toNativeSeparators(path)));
    QCOMPARE(ScratchFiles::ReadFile(path), kOlder);
#else
    QCOMPARE(message, QString());
    QCOMPARE(ScratchFiles::ReadFile(path), contents);
#endif
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"KVZpal.png"});
}

void TestWholeFile::attributesKept()
{
    // A file the user hid stays hidden once replaced by the new one.
#ifndef Q_OS_WIN
    QSKIP("file attributes are Windows'; Unix keeps the mode, owner and group (tst_picture_export)");
#else
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("KVZpal.png"));
    QVERIFY(ScratchFiles::WriteFile(path, kOlder));
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    QVERIFY(::SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    WriteWholeFile(path, NewContents());
    QCOMPARE(ScratchFiles::ReadFile(path), NewContents());
    const DWORD attributes = ::GetFileAttributesW(native.c_str());
    QVERIFY(attributes != INVALID_FILE_ATTRIBUTES);
    QVERIFY((attributes & FILE_ATTRIBUTE_HIDDEN) != 0);
#endif
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_whole_file.moc"
