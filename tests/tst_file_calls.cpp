/*
 * Runs the FileCalls functions against real files in temporary folders, most slots driven by _data
 * tables whose rows give an input and the error number expected, zero meaning success. Each slot
 * makes its scratch files with ScratchFiles, opens them through QFile or the Folder helper, passes
 * the raw descriptor or folder to FileCalls, and then checks the outcome from outside: sizes
 * through QFileInfo, contents through ReadFile, listings through QDir. Folder and CreatedFile
 * close what they hold when they go out of scope, so a failed check that returns early leaves no
 * descriptor open.
 */
#include "platform/FileCalls.h"
#include "support/ScratchFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>

#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

// The system calls by which the program changes and locks files, one implementation
// for Unix and one for Windows, held to the same promises: what each call does to the
// file, and the error number it reports when it cannot.

namespace {

using ScratchFiles::ReadFile;
using ScratchFiles::WriteFile;

// A folder as FileCalls names it (an open folder on Unix, its path on Windows), for
// as long as this object lives.
class Folder
{
public:
    // On Unix the folder is opened read-only as a directory with close-on-exec; if that open
    // fails, m_fd is -1, the destructor skips it, and Get hands -1 to FileCalls as it is.
    explicit Folder(const QString &path)
#ifdef Q_OS_WIN
        : m_path(QDir::toNativeSeparators(path).toStdWString())
#else
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
#endif
    {}
#ifdef Q_OS_WIN
    FileCalls::Folder Get() const
    {
        // The pointer points into m_path, so it stays valid only while this Folder lives.
        return m_path.c_str();
    }
#else
    ~Folder()
    {
        // Only a descriptor that really opened is closed.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileCalls::Folder Get() const
    {
        return m_fd;
    }
#endif
    // Copying is refused because on Unix two copies would close the same descriptor twice.
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

private:
#ifdef Q_OS_WIN
    // The folder's path with native separators, kept as wide characters for the Windows calls.
    std::wstring m_path;
#else
    // -1 when the folder could not be opened.
    int m_fd;
#endif
};

// A name as the system spells it.
std::basic_string<FileCalls::NameChar> Name(const QString &name)
{
#ifdef Q_OS_WIN
    // Windows names are UTF-16 with backslashes.
    return QDir::toNativeSeparators(name).toStdWString();
#else
    // Unix names are bytes in the file system's encoding, as QFile::encodeName gives them.
    return QFile::encodeName(name).toStdString();
#endif
}

// The C runtime's descriptor of a file just made by FileCalls::Create, closed with it.
class CreatedFile
{
public:
    // Takes over the descriptor; -1 is allowed and is then never closed.
    explicit CreatedFile(int fd) : m_fd(fd) {}
    ~CreatedFile()
    {
        if (m_fd >= 0)
#ifdef Q_OS_WIN
            ::_close(m_fd);
#else
            ::close(m_fd);
#endif
    }
    CreatedFile(const CreatedFile &) = delete;
    CreatedFile &operator=(const CreatedFile &) = delete;

private:
    int m_fd;
};

// Byte i is seed plus i modulo 251, wrapping through char; for example Bytes(3, 'a') is "abc".
// Since 4096 modulo 251 is 80, a block that lands a whole 4096-byte page away from where it
// belongs reads back different.
QByteArray Bytes(qint64 size, char seed)
{
    // Uninitialized is enough because the loop writes every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i % 251);
    return bytes;
}

// The buffer starts zeroed and is returned even when the read fails, so callers must check *error
// before trusting its bytes.
QByteArray ReadAt(int fd, qint64 size, qint64 position, int *error)
{
    QByteArray bytes(size, '\0');
    *error = FileCalls::ReadAt(fd, bytes.data(), size, position);
    return bytes;
}

// 2^32, the first position whose low 32-bit half wraps to zero.
constexpr qint64 kFourGiB = qint64{1} << 32;

} // namespace

class TestFileCalls : public QObject
{
    Q_OBJECT
private slots:
    void createMakesOnlyNewFiles_data();
    void createMakesOnlyNewFiles();
    void createdFileIsReadableButNotWritableElsewhere();
    void writeAndReadAt_data();
    void writeAndReadAt();
    void readPastTheEndFails_data();
    void readPastTheEndFails();
    void reserveAndResize_data();
    void reserveAndResize();
    void renameAndRemove_data();
    void renameAndRemove();
    void lockIsExclusiveYetLetsOthersRead();

private:
    // One temporary folder shared by all slots; rows that write into it use names of their own or
    // remove their file.
    QTemporaryDir m_dir;
    QString Path(const QString &name) const { return m_dir.filePath(name); }
};

// Each row gives a name inside a fresh folder that already holds existing.png, and the error
// number Create must report.
void TestFileCalls::createMakesOnlyNewFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::newRow("a new name") << QStringLiteral("new.png") << 0;
    // Checks that Name's encoding reaches the system intact for letters outside ASCII.
    QTest::newRow("a name not ASCII") << QStringLiteral("Kavazör ß 車.png") << 0;
    QTest::newRow("an existing file") << QStringLiteral("existing.png") << EEXIST;
    // Create makes no intermediate folders, so a missing one is ENOENT.
    QTest::newRow("in a missing folder") << QStringLiteral("missing/new.png") << ENOENT;
}

void TestFileCalls::createMakesOnlyNewFiles()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    // A folder per row keeps a file made by one row from turning the next row's name into an
    // existing one.
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("existing.png")), "the old contents"));
    const Folder folder(dir.path());
    int fd = -1;
    // Create reports an error number and hands the new descriptor out through its last argument.
    QCOMPARE(FileCalls::Create(folder.Get(), Name(name).c_str(), 0644, &fd), error);
    // On failure fd must still be -1 and existing.png must keep its contents: Create did not open
    // or truncate it.
    if (error != 0) {
        QCOMPARE(fd, -1);
        QCOMPARE(ReadFile(dir.filePath(QStringLiteral("existing.png"))), QByteArray("the old contents"));
        return;
    }
    QVERIFY(fd >= 0);
    {
        // The scope closes the descriptor before the file is read back by path.
        const CreatedFile created(fd);
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(FileCalls::WriteAt(fd, "PNG!", 4, 0), 0);
        QCOMPARE(FileCalls::Sync(fd), 0);
    }
    QCOMPARE(ReadFile(path), QByteArray("PNG!"));
}

void TestFileCalls::createdFileIsReadableButNotWritableElsewhere()
{
#ifndef Q_OS_WIN
    // Only Windows has share modes to test here.
    QSKIP("Windows' sharing modes: Unix lets every program open a file it may open");
#else
    // A new output file before it is renamed into place: another program that lets it
    // be renamed under it may read it, and it may be renamed while open; no other program
    // writes into it meanwhile.
    const Folder folder(m_dir.path());
    int fd = -1;
    QCOMPARE(FileCalls::Create(folder.Get(), L"shared.png", 0644, &fd), 0);
    const CreatedFile created(fd);
    QCOMPARE(FileCalls::WriteAt(fd, "PNG!", 4, 0), 0);
    const std::wstring path = QDir::toNativeSeparators(Path(QStringLiteral("shared.png"))).toStdWString();
    // Asks for one kind of access while sharing everything, so a refusal can come only from the
    // share mode of the handle Create opened.
    const auto opens = [&path](DWORD access) {
        const HANDLE file = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        ::CloseHandle(file);
        return true;
    };
    QVERIFY(opens(GENERIC_READ));
    // A writer is refused with a sharing violation, while the reader on the line before is
    // allowed.
    QVERIFY(!opens(GENERIC_WRITE));
    QCOMPARE(::GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
    // The rename succeeds with fd still open, and the write after it through the same fd lands in
    // renamed.png, making it 8 bytes.
    QCOMPARE(FileCalls::Rename(folder.Get(), L"shared.png", L"renamed.png"), 0);
    QCOMPARE(FileCalls::WriteAt(fd, "PNG!", 4, 4), 0);
    QCOMPARE(FileCalls::Sync(fd), 0);
    QVERIFY(!QFileInfo::exists(Path(QStringLiteral("shared.png"))));
    QCOMPARE(QFileInfo(Path(QStringLiteral("renamed.png"))).size(), 8);
    int error = -1;
    QCOMPARE(ReadAt(fd, 8, 0, &error), QByteArray("PNG!PNG!"));
    QCOMPARE(error, 0);
#endif
}

// Rows give a write position and length against a 16-byte file.
void TestFileCalls::writeAndReadAt_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("size");
    QTest::newRow("nothing") << qint64{0} << qint64{0};
    QTest::newRow("one byte") << qint64{0} << qint64{1};
    QTest::newRow("a palette record past the start") << qint64{0x6778} << qint64{6};
    // Bytes 4095 to 74094 span many 4096-byte pages.
    QTest::newRow("over several pages") << qint64{4095} << qint64{70000};
    // Windows takes a position in two 32-bit halves.
    QTest::newRow("across 4 GiB") << kFourGiB - 3 << qint64{10};
    // 5 GiB + 7 has high half 1 and low half 1 GiB + 7.
    QTest::newRow("past 5 GiB") << (qint64{5} << 30) + 7 << qint64{100};
}

void TestFileCalls::writeAndReadAt()
{
    QFETCH(qint64, position);
    QFETCH(qint64, size);
    const QString path = Path(QStringLiteral("rom-%1-%2.bin").arg(position).arg(size));
    const QByteArray before = Bytes(16, 'a');
    QVERIFY(WriteFile(path, before));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = Bytes(size, 'K');
    QCOMPARE(FileCalls::WriteAt(file.handle(), bytes.constData(), size, position), 0);
    QCOMPARE(FileCalls::Sync(file.handle()), 0);
    // The file grows only when the write ends past byte 16: "nothing" and "one byte" keep 16, the
    // palette row gives 0x6778 + 6.
    QCOMPARE(QFileInfo(path).size(), std::max(position + size, qint64{16}));

    int error = -1;
    // A zero-length read reports success and returns an empty buffer.
    QCOMPARE(ReadAt(file.handle(), size, position, &error), bytes);
    QCOMPARE(error, 0);
    // What lies before stays as it was, and a gap reads as zeros.
    const qint64 kept = std::min(position, qint64{16});
    QCOMPARE(ReadAt(file.handle(), kept, 0, &error), before.left(kept));
    QCOMPARE(error, 0);
    // The 16 bytes just below the write position lie past the old end, so they must read as zeros;
    // for position 4095 these are bytes 4079 to 4094.
    if (position > 16) {
        QCOMPARE(ReadAt(file.handle(), 16, position - 16, &error), QByteArray(16, '\0'));
        QCOMPARE(error, 0);
    }
    // Each row names its own file, and it is removed here so the large rows do not pile up in the
    // shared folder.
    file.close();
    QVERIFY(QFile::remove(path));
}

// The file has 100 bytes; a read that cannot be filled completely must fail with EIO rather than
// return fewer bytes.
void TestFileCalls::readPastTheEndFails_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("error");
    QTest::newRow("the whole file") << qint64{0} << qint64{100} << 0;
    QTest::newRow("the last byte") << qint64{99} << qint64{1} << 0;
    // 90 + 20 = 110 runs 10 bytes past the end, so the whole read fails.
    QTest::newRow("running past the end") << qint64{90} << qint64{20} << EIO;
    QTest::newRow("at the end") << qint64{100} << qint64{1} << EIO;
    QTest::newRow("far past the end") << kFourGiB + 100 << qint64{6} << EIO;
}

void TestFileCalls::readPastTheEndFails()
{
    QFETCH(qint64, position);
    QFETCH(qint64, size);
    QFETCH(int, error);
    const QString path = Path(QStringLiteral("hundred.bin"));
    const QByteArray contents = Bytes(100, 'r');
    QVERIFY(WriteFile(path, contents));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    int got = -1;
    // got starts at -1 so a call that never sets it cannot pass for success.
    const QByteArray read = ReadAt(file.handle(), size, position, &got);
    QCOMPARE(got, error);
    // Contents are compared only on success; a failed read promises nothing about the buffer.
    if (error == 0)
        QCOMPARE(read, contents.mid(position, size));
}

// Rows run Reserve or Resize on a 1000-byte file and give the length expected afterwards.
void TestFileCalls::reserveAndResize_data()
{
    QTest::addColumn<bool>("reserve");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("reserve lengthens with zeros") << true << qint64{70000} << qint64{70000};
    // Reserve only adds room: asking for 5 bytes leaves all 1000.
    QTest::newRow("reserve never shortens") << true << qint64{5} << qint64{1000};
    QTest::newRow("reserve the same length") << true << qint64{1000} << qint64{1000};
    QTest::newRow("resize shortens") << false << qint64{5} << qint64{5};
    QTest::newRow("resize lengthens with zeros") << false << qint64{4096} << qint64{4096};
    QTest::newRow("resize to nothing") << false << qint64{0} << qint64{0};
}

void TestFileCalls::reserveAndResize()
{
    QFETCH(bool, reserve);
    QFETCH(qint64, size);
    QFETCH(qint64, expected);
#ifdef Q_OS_WIN
    // Wine answers FileAllocationInfo with ERROR_CALL_NOT_IMPLEMENTED; Windows itself has it.
    // (The Windows program reserves no room: only the Unix writer calls Reserve.)
    if (reserve && size > 1000 && ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        QSKIP("Wine does not reserve room for a file (FileAllocationInfo)");
#endif
    const QString path = Path(QStringLiteral("sized.bin"));
    const QByteArray contents = Bytes(1000, 's');
    QVERIFY(WriteFile(path, contents));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QCOMPARE(reserve ? FileCalls::Reserve(file.handle(), size) : FileCalls::Resize(file.handle(), size), 0);
    // Closed before the size is read by path.
    file.close();
    QCOMPARE(QFileInfo(path).size(), expected);
    const QByteArray now = ReadFile(path);
    // Only the expected length of the original bytes survives: resizing to 5 keeps the first five,
    // resizing to 0 keeps none.
    QCOMPARE(now.left(1000), contents.left(expected));
    // Anything past the original 1000 bytes must be zeros, 69000 of them for 70000, and none when
    // the file did not grow.
    QCOMPARE(now.mid(1000), QByteArray(std::max(expected - 1000, qint64{0}), '\0'));
}

// Each row names the call, the file it acts on, the error expected and the sorted listing left
// behind; the rename target is old.png in every row.
void TestFileCalls::renameAndRemove_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("rename over an existing file")
        << QStringLiteral("rename") << QStringLiteral(".new.kvz-1") << 0 << QStringList{QStringLiteral("old.png")};
    QTest::newRow("rename a missing file") << QStringLiteral("rename") << QStringLiteral("missing") << ENOENT
                                           << QStringList{QStringLiteral(".new.kvz-1"), QStringLiteral("old.png")};
    QTest::newRow("remove a file") << QStringLiteral("remove") << QStringLiteral(".new.kvz-1") << 0
                                   << QStringList{QStringLiteral("old.png")};
    QTest::newRow("remove a missing file") << QStringLiteral("remove") << QStringLiteral("missing") << ENOENT
                                           << QStringList{QStringLiteral(".new.kvz-1"), QStringLiteral("old.png")};
}

// Each row gets a fresh folder holding .new.kvz-1 and old.png.
void TestFileCalls::renameAndRemove()
{
    QFETCH(QString, call);
    QFETCH(QString, name);
    QFETCH(int, error);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    QVERIFY(WriteFile(dir.filePath(QStringLiteral(".new.kvz-1")), "the new picture"));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("old.png")), "the old picture"));
    const Folder folder(dir.path());
    const int result = call == QLatin1String("rename")
        ? FileCalls::Rename(folder.Get(), Name(name).c_str(), Name(QStringLiteral("old.png")).c_str())
        : FileCalls::Remove(folder.Get(), Name(name).c_str());
    QCOMPARE(result, error);
    // Hidden is needed because a leading dot hides .new.kvz-1 on Unix; sorting by name puts it
    // before old.png.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
    const bool renamed = call == QLatin1String("rename") && error == 0;
    // Only a successful rename replaces old.png's contents.
    QCOMPARE(ReadFile(dir.filePath(QStringLiteral("old.png"))),
             renamed ? QByteArray("the new picture") : QByteArray("the old picture"));
}

void TestFileCalls::lockIsExclusiveYetLetsOthersRead()
{
    // Two patches of one ROM: the second waits for the first's lock, while a reader (the
    // editor loading the ROM, kvz-color show) reads every byte meanwhile.
    const QString path = Path(QStringLiteral("locked.bin"));
    const QByteArray contents = Bytes(4096, 'L');
    QVERIFY(WriteFile(path, contents));
    QFile first(path);
    QFile second(path);
    QVERIFY(first.open(QIODevice::ReadWrite));
    QVERIFY(second.open(QIODevice::ReadWrite));
    // Both opens belong to this one process, so the refusal shows the lock belongs to each open of
    // the file, not to the process.
    QCOMPARE(FileCalls::TryLock(first.handle()), 0);
    QCOMPARE(FileCalls::TryLock(second.handle()), EWOULDBLOCK);
    int error = -1;
    // The lock stops a second lock but not reading through the same refused handle or through a
    // plain QFile.
    QCOMPARE(ReadAt(second.handle(), contents.size(), 0, &error), contents);
    QCOMPARE(error, 0);
    QFile reader(path);
    QVERIFY(reader.open(QIODevice::ReadOnly));
    QCOMPARE(reader.readAll(), contents);
    // The lock holder writes as usual.
    QCOMPARE(FileCalls::WriteAt(first.handle(), "patched", 7, 0x100), 0);
    QCOMPARE(FileCalls::TryLock(second.handle()), EWOULDBLOCK);
    // Closing the file lets the lock go.
    first.close();
    // Once first is closed, second gets the lock and sees the bytes first wrote.
    QCOMPARE(FileCalls::TryLock(second.handle()), 0);
    QCOMPARE(ReadAt(second.handle(), 7, 0x100, &error), QByteArray("patched"));
}

// No QApplication is made: these calls need no GUI.
QTEST_APPLESS_MAIN(TestFileCalls)
#include "tst_file_calls.moc"
