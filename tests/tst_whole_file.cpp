#include "platform/Exception.h"
#include "platform/FileCalls.h"
#include "platform/WholeFile.h"
#include "support/ChildProcess.h"
#include "support/FileCallProbe.h"
#include "support/HarmlessKernelFile.h"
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
#include <sys/xattr.h>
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

#ifdef Q_OS_UNIX
// An access list as the system keeps it in "system.posix_acl_access": version 2, then
// entries of tag, permissions (r 4, w 2, x 1) and id, in the order of their tags.
struct AclEntry
{
    quint16 tag;
    quint16 permissions;
    quint32 id = 0xFFFFFFFF; // none, but for a named user or group
};
QByteArray AccessList(std::initializer_list<AclEntry> entries)
{
    QByteArray bytes;
    auto put = [&bytes](quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(2, 4);
    for (const AclEntry &entry : entries) {
        put(entry.tag, 2);
        put(entry.permissions, 2);
        put(entry.id, 4);
    }
    return bytes;
}
constexpr quint16 kOwner = 0x01, kNamedUser = 0x02, kOwningGroup = 0x04, kMask = 0x10, kOthers = 0x20;
constexpr char kAccessListName[] = "system.posix_acl_access";

// The attribute's value, or "(none)".
QByteArray Attribute(const QByteArray &path, const char *name)
{
    QByteArray value(4096, '\0');
    const ssize_t size = ::lgetxattr(path.constData(), name, value.data(), std::size_t(value.size()));
    return size < 0 ? QByteArray("(none)") : value.left(size);
}
#endif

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
    void kernelFilesRefused_data();
    void kernelFilesRefused();
    void danglingLinkGetsItsFile_data();
    void danglingLinkGetsItsFile();
    void shortcutIsAFileOfItsOwn_data();
    void shortcutIsAFileOfItsOwn();
    void accessListAndAttributesKept_data();
    void accessListAndAttributesKept();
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
        struct stat status = {};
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
        QVERIFY2(message.endsWith(
                     QStringLiteral("file \"%1\". Input/output error").arg(QDir::toNativeSeparators(path))),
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
    const bool wholeCopyBeside = leftovers.size() == 1
        && ReadNative(files.folder + '/' + leftovers.first()) == contents;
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
    QTest::newRow("Cyrillic folder, Greek name")
        << QStringLiteral("\u043C\u0430\u0448\u0438\u043D\u044B")
        << QStringLiteral("\u03B1\u03C5\u03C4\u03BF\u03BA\u03AF\u03BD\u03B7\u03C4\u03BF.ips");
    // A character beyond the 16-bit plane: two UTF-16 units, four UTF-8 bytes.
    QTest::newRow("beyond the 16-bit plane")
        << QStringLiteral("car \U0001F697") << QStringLiteral("\U0001F3CE\uFE0F race.bps");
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
        QCOMPARE(QDir(tmp.filePath(folder))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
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
    QCOMPARE(message,
             QStringLiteral("Cannot create file \"%1\". Permission denied").arg(QDir::toNativeSeparators(path)));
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
    QCOMPARE(message,
             QStringLiteral("Cannot write file \"%1\". It is open in another program")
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

void TestWholeFile::kernelFilesRefused_data()
{
    QTest::addColumn<QString>("how"); // how the output is named
    QTest::newRow("a kernel file") << "file";
    QTest::newRow("a symbolic link to a kernel file") << "link";
    QTest::newRow("a new name in a kernel folder") << "new";
}

void TestWholeFile::kernelFilesRefused()
{
#ifndef Q_OS_LINUX
    QSKIP("/proc and /sys are Linux's (under Wine /proc is a folder where nothing can be created)");
#else
    // A kernel file passes for a regular file, and writing one changes the system (as
    // root, the machine's name). It is refused before anything is opened for writing:
    // no file call is made. Each one is refused here too, so that none gets through.
    QFETCH(QString, how);
    const HarmlessKernelFile kernel;
    QVERIFY(!kernel.Path().isEmpty());
    const QByteArray before = kernel.Read();
    QTemporaryDir tmp;
    QString named = kernel.Path();
    if (how == "link") {
        named = tmp.filePath(QStringLiteral("kernel.png"));
        QVERIFY(QFile::link(kernel.Path(), named));
    }
    if (how == "new")
        named = QStringLiteral("/sys/kernel/kvz-kernel.png");

    QList<FileCalls::Kind> calls;
    FileCalls::Observe([&calls](const FileCalls::Call &call) {
        calls << call.kind;
        return EIO;
    });
    QString message;
    try {
        WriteWholeFile(named, NewContents());
    } catch (const Exception &e) {
        message = e.Message();
    }
    FileCalls::Observe({});
    QCOMPARE(message, QStringLiteral("Cannot create file \"%1\". Is a kernel file, not a regular file").arg(named));
    QVERIFY2(calls.isEmpty(), "a file call was made");
    QCOMPARE(kernel.Read(), before);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/sys/kernel/kvz-kernel.png")));
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             how == "link" ? QStringList{"kernel.png"} : QStringList());
    if (how == "link")
        QCOMPARE(QFileInfo(named).symLinkTarget(), kernel.Path());
#endif
}

void TestWholeFile::danglingLinkGetsItsFile_data()
{
    QTest::addColumn<QByteArrayList>("links"); // name, what it points to; the first is the name written
    QTest::addColumn<QString>("target");       // where the file is made, in the test's folder; empty: nowhere
    QTest::newRow("to a name beside it") << QByteArrayList{"out.bps", "target.bps"} << "target.bps";
    QTest::newRow("into a folder") << QByteArrayList{"out.bps", "sub/target.bps"} << "sub/target.bps";
    QTest::newRow("by a full path") << QByteArrayList{"out.bps", "%DIR%/sub/target.bps"} << "sub/target.bps";
    QTest::newRow("to a link to a name") << QByteArrayList{"out.bps", "second.bps", "second.bps", "sub/target.bps"}
                                         << "sub/target.bps";
    QTest::newRow("into a missing folder") << QByteArrayList{"out.bps", "none/target.bps"} << "";
}

void TestWholeFile::danglingLinkGetsItsFile()
{
#ifdef Q_OS_WIN
    QSKIP("symbolic links are made by privileged users only on Windows");
#else
    // A link whose file is not there yet is followed to the name it gives: that file is
    // made, and the link stays a link, leading to it now.
    QFETCH(QByteArrayList, links);
    QFETCH(QString, target);
    QTemporaryDir tmp;
    const QByteArray folder = QFile::encodeName(tmp.path());
    QVERIFY(::mkdir((folder + "/sub").constData(), 0755) == 0);
    for (qsizetype i = 0; i + 1 < links.size(); i += 2) {
        QByteArray pointsTo = links.at(i + 1);
        pointsTo.replace("%DIR%", folder);
        QVERIFY(::symlink(pointsTo.constData(), (folder + '/' + links.at(i)).constData()) == 0);
    }
    const QList<QByteArray> linksBefore = NativeEntries(folder);
    const QString named = tmp.filePath(QString::fromLatin1(links.first()));
    QString message;
    try {
        WriteWholeFile(named, NewContents());
    } catch (const Exception &e) {
        message = e.Message();
    }
    QList<QByteArray> expected = linksBefore;
    if (target.isEmpty()) {
        QCOMPARE(message, QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(named));
    } else {
        QCOMPARE(message, QString());
        QCOMPARE(ReadNative(QFile::encodeName(tmp.filePath(target))), NewContents());
        if (!target.startsWith(QLatin1String("sub/"))) {
            expected << QFile::encodeName(target);
            std::sort(expected.begin(), expected.end());
        }
    }
    // Every link is still the link it was, and nothing else was left beside them.
    QCOMPARE(NativeEntries(folder), expected);
    for (qsizetype i = 0; i + 1 < links.size(); i += 2) {
        struct stat status = {};
        QVERIFY(::lstat((folder + '/' + links.at(i)).constData(), &status) == 0);
        QVERIFY2(S_ISLNK(status.st_mode), links.at(i).constData());
    }
    QCOMPARE(NativeEntries(folder + "/sub"),
             target.startsWith(QLatin1String("sub/")) ? QList<QByteArray>{"target.bps"} : QList<QByteArray>{});
#endif
}

void TestWholeFile::shortcutIsAFileOfItsOwn_data()
{
    QTest::addColumn<bool>("targetThere"); // whether the file the shortcut leads to exists
    QTest::newRow("to a file") << true;
    QTest::newRow("to a file that is gone") << false;
}

void TestWholeFile::shortcutIsAFileOfItsOwn()
{
#ifndef Q_OS_WIN
    QSKIP("a shortcut (.lnk) is a file of the Windows shell's");
#else
    // A shortcut is no link of the file system's: a name that ends in .lnk is written
    // over as any other file, and the file it leads to is neither written nor made.
    QFETCH(bool, targetThere);
    QTemporaryDir tmp;
    const QString target = tmp.filePath(QStringLiteral("cars.png"));
    const QString shortcut = tmp.filePath(QStringLiteral("cars.lnk"));
    QVERIFY(ScratchFiles::WriteFile(target, kOlder));
    QVERIFY(QFile::link(target, shortcut));
    const QFileInfo made(shortcut);
    QVERIFY2(made.isSymLink() && !made.isSymbolicLink(), "QFile::link makes a shortcut on Windows");
    if (!targetThere)
        QVERIFY(QFile::remove(target));
    QString message;
    try {
        WriteWholeFile(shortcut, NewContents());
    } catch (const Exception &e) {
        message = e.Message();
    }
    QCOMPARE(message, QString());
    QCOMPARE(ScratchFiles::ReadFile(shortcut), NewContents());
    if (targetThere)
        QCOMPARE(ScratchFiles::ReadFile(target), kOlder);
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             targetThere ? QStringList({"cars.lnk", "cars.png"}) : QStringList{"cars.lnk"});
#endif
}

void TestWholeFile::accessListAndAttributesKept_data()
{
    QTest::addColumn<bool>("accessList");    // the file grants a named user rights beyond its mode
    QTest::addColumn<bool>("userAttribute"); // the file carries an attribute of the user's
    QTest::addColumn<bool>("refused");       // the system refuses to give the new file an attribute
    QTest::addColumn<bool>("folderDefault"); // the folder gives new files an access list of its own
    QTest::newRow("access list") << true << false << false << false;
    QTest::newRow("user attribute") << false << true << false << false;
    QTest::newRow("both") << true << true << false << false;
    QTest::newRow("an attribute the new file cannot take: written in place") << true << true << true << false;
    QTest::newRow("no access list, in a folder that gives one") << false << false << false << true;
}

void TestWholeFile::accessListAndAttributesKept()
{
#ifdef Q_OS_WIN
    QSKIP("access lists in extended attributes are Unix's; Windows keeps the file's attributes (attributesKept)");
#else
    // A file replaced by a renamed one keeps what was set on it: its access list (with
    // it the group's rights, which its mode's group bits only bound), its attributes.
    // Where one cannot be given to a new file, the file is written in place instead.
    QFETCH(bool, accessList);
    QFETCH(bool, userAttribute);
    QFETCH(bool, refused);
    QFETCH(bool, folderDefault);
    QTemporaryDir tmp;
    const QByteArray folder = QFile::encodeName(tmp.path());
    const QByteArray path = folder + "/KVZpal.png";
    QVERIFY(WriteNative(path, kOlder));
    QVERIFY(::chmod(path.constData(), accessList ? 0640 : 0664) == 0);
    // The owner rw, user 65534 rw, the owning group r: the group bits of the mode show
    // the mask, rw, and a file without the list would give the whole group rw.
    const QByteArray list = AccessList(
        {{kOwner, 6}, {kNamedUser, 6, 65534}, {kOwningGroup, 4}, {kMask, 6}, {kOthers, 0}});
    if (::setxattr(path.constData(), "user.kvz.note", "kept", 4, 0) != 0 && errno == ENOTSUP)
        QSKIP("this file system has no extended attributes");
    if (!userAttribute)
        QVERIFY(::removexattr(path.constData(), "user.kvz.note") == 0);
    if (accessList && ::setxattr(path.constData(), kAccessListName, list.constData(), std::size_t(list.size()), 0) != 0)
        QSKIP("this file system has no access lists");
    if (folderDefault) {
        const QByteArray inherited = AccessList(
            {{kOwner, 7}, {kNamedUser, 6, 65534}, {kOwningGroup, 5}, {kMask, 7}, {kOthers, 5}});
        QVERIFY(::setxattr(folder.constData(), "system.posix_acl_default", inherited.constData(),
                           std::size_t(inherited.size()), 0)
                == 0);
    }
    struct stat before = {};
    QVERIFY(::stat(path.constData(), &before) == 0);
    const QByteArray listBefore = Attribute(path, kAccessListName);
    const QByteArray noteBefore = Attribute(path, "user.kvz.note");
    QCOMPARE(listBefore == "(none)", !accessList);

    int attributeCalls = 0;
    FileCalls::Observe([&](const FileCalls::Call &call) {
        if (call.kind != FileCalls::Kind::Attribute)
            return 0;
        ++attributeCalls;
        return refused ? EPERM : 0;
    });
    WriteWholeFile(QFile::decodeName(path), NewContents());
    FileCalls::Observe({});
    QCOMPARE(ReadNative(path), NewContents());
    struct stat after = {};
    QVERIFY(::stat(path.constData(), &after) == 0);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(Attribute(path, kAccessListName), listBefore);
    QCOMPARE(Attribute(path, "user.kvz.note"), noteBefore);
    // Renamed over unless refused; the calls were made where something was to be given.
    QCOMPARE(after.st_ino == before.st_ino, refused);
    QCOMPARE(attributeCalls > 0, accessList || userAttribute || folderDefault);
    QCOMPARE(NativeEntries(folder), QList<QByteArray>{"KVZpal.png"});
#endif
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_whole_file.moc"
