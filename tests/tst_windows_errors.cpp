#include "platform/SystemReason.h"
#include "platform/WindowsErrors.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <string>

#include <windows.h>

// Windows' error codes as the error numbers the program reports: each code the file
// code meets, the codes Windows (here Wine) really gives in the situations the program
// meets, and the words the user reads for each number.

namespace {

using Failure = std::function<bool(const QString &folder)>;

std::wstring Native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

HANDLE Open(const QString &path, DWORD access, DWORD sharing, DWORD disposition, DWORD flags = FILE_ATTRIBUTE_NORMAL)
{
    return ::CreateFileW(Native(path).c_str(), access, sharing, nullptr, disposition, flags, nullptr);
}

// Opens a file the way a failing call of the program would, closing it if it opened.
bool Opens(const QString &path, DWORD access, DWORD sharing, DWORD disposition)
{
    const HANDLE file = Open(path, access, sharing, disposition);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(file);
    return true;
}

// A file of a few bytes in folder, held open by this object as another program would hold it.
class HeldFile
{
public:
    HeldFile(const QString &path, DWORD sharing)
        : m_file(Open(path, GENERIC_READ | GENERIC_WRITE, sharing, CREATE_ALWAYS))
    {
        DWORD written = 0;
        ::WriteFile(m_file, "held bytes", 10, &written, nullptr);
    }
    ~HeldFile() { ::CloseHandle(m_file); }
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;
    HANDLE Handle() const { return m_file; }

private:
    HANDLE m_file;
};

} // namespace

Q_DECLARE_METATYPE(Failure)

class TestWindowsErrors : public QObject
{
    Q_OBJECT
private slots:
    void errnoOfEachCode_data();
    void errnoOfEachCode();
    void errnoOfWhatTheSystemReports_data();
    void errnoOfWhatTheSystemReports();
    void reasonWords_data();
    void reasonWords();
};

void TestWindowsErrors::errnoOfEachCode_data()
{
    QTest::addColumn<qulonglong>("code");
    QTest::addColumn<int>("error");
    const auto row = [](const char *name, unsigned long code, int error) {
        QTest::newRow(name) << qulonglong{code} << error;
    };
    row("success", ERROR_SUCCESS, 0);
    // Nothing of that name: a missing file, folder, drive or network share.
    row("file not found", ERROR_FILE_NOT_FOUND, ENOENT);
    row("path not found", ERROR_PATH_NOT_FOUND, ENOENT);
    row("invalid drive", ERROR_INVALID_DRIVE, ENOENT);
    row("bad network path", ERROR_BAD_NETPATH, ENOENT);
    row("bad network name", ERROR_BAD_NET_NAME, ENOENT);
    // Refused: the rights, a write-protected medium, a folder that cannot take the file.
    row("access denied", ERROR_ACCESS_DENIED, EACCES);
    row("write protect", ERROR_WRITE_PROTECT, EACCES);
    row("cannot make", ERROR_CANNOT_MAKE, EACCES);
    // Another program has the file: its own words ("open in another program").
    row("sharing violation", ERROR_SHARING_VIOLATION, EBUSY);
    row("lock violation", ERROR_LOCK_VIOLATION, EBUSY);
    row("user mapped file", ERROR_USER_MAPPED_FILE, EBUSY);
    row("file exists", ERROR_FILE_EXISTS, EEXIST);
    row("already exists", ERROR_ALREADY_EXISTS, EEXIST);
    // A full disk reads as it does on Linux.
    row("disk full", ERROR_DISK_FULL, ENOSPC);
    row("handle disk full", ERROR_HANDLE_DISK_FULL, ENOSPC);
    row("file too large", ERROR_FILE_TOO_LARGE, EFBIG);
    row("file name too long", ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG);
    row("invalid name", ERROR_INVALID_NAME, EINVAL);
    row("a folder where a file was expected", ERROR_DIRECTORY, EINVAL);
    row("invalid parameter", ERROR_INVALID_PARAMETER, EINVAL);
    row("not supported", ERROR_NOT_SUPPORTED, EINVAL);
    row("invalid handle", ERROR_INVALID_HANDLE, EBADF);
    row("broken pipe", ERROR_BROKEN_PIPE, EPIPE);
    row("pipe being closed", ERROR_NO_DATA, EPIPE);
    row("not enough memory", ERROR_NOT_ENOUGH_MEMORY, ENOMEM);
    row("out of memory", ERROR_OUTOFMEMORY, ENOMEM);
    row("not same device", ERROR_NOT_SAME_DEVICE, EXDEV);
    // Any other failure is still a failure, never success or a made-up reason.
    row("CRC error", ERROR_CRC, EIO);
    row("general failure", ERROR_GEN_FAILURE, EIO);
    row("device not ready", ERROR_NOT_READY, EIO);
    row("handle at end of file", ERROR_HANDLE_EOF, EIO);
    row("largest code", 0xFFFFFFFFul, EIO);
}

void TestWindowsErrors::errnoOfEachCode()
{
    QFETCH(qulonglong, code);
    QFETCH(int, error);
    QCOMPARE(WindowsErrors::ErrnoOf(static_cast<unsigned long>(code)), error);
    // LastErrno reads the code the thread's last failing call left.
    ::SetLastError(static_cast<DWORD>(code));
    QCOMPARE(WindowsErrors::LastErrno(), error);
}

void TestWindowsErrors::errnoOfWhatTheSystemReports_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<int>("error");
    QTest::newRow("opening a missing file") << Failure([](const QString &folder) {
        return Opens(folder + QStringLiteral("/missing.bin"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    }) << ENOENT;
    QTest::newRow("creating a file in a missing folder") << Failure([](const QString &folder) {
        return Opens(folder + QStringLiteral("/missing/new.png"), GENERIC_WRITE, 0, CREATE_NEW);
    }) << ENOENT;
    QTest::newRow("creating a file that exists") << Failure([](const QString &folder) {
        const HeldFile held(folder + QStringLiteral("/there.png"), FILE_SHARE_READ | FILE_SHARE_WRITE);
        return Opens(folder + QStringLiteral("/there.png"), GENERIC_WRITE, 0, CREATE_NEW);
    }) << EEXIST;
    QTest::newRow("making a folder that exists")
        << Failure([](const QString &folder) { return ::CreateDirectoryW(Native(folder).c_str(), nullptr) != 0; })
        << EEXIST;
    QTest::newRow("opening a file another program holds unshared") << Failure([](const QString &folder) {
        const HeldFile held(folder + QStringLiteral("/held.png"), 0);
        return Opens(folder + QStringLiteral("/held.png"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     OPEN_EXISTING);
    }) << EBUSY;
    QTest::newRow("locking bytes another program locked") << Failure([](const QString &folder) {
        const QString path = folder + QStringLiteral("/locked.bin");
        const HeldFile held(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
        OVERLAPPED at{};
        if (!::LockFileEx(held.Handle(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 10, 0, &at))
            return true; // the first lock could not be taken: the test fails
        const HANDLE other = Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  OPEN_EXISTING);
        OVERLAPPED same{};
        const bool locked = ::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 10, 0, &same)
            != 0;
        const DWORD error = ::GetLastError();
        ::CloseHandle(other);
        ::SetLastError(error);
        return locked;
    }) << EBUSY;
    QTest::newRow("writing to a folder as if a file") << Failure([](const QString &folder) {
        return Opens(folder, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    }) << EACCES;
    QTest::newRow("a name with a character Windows forbids") << Failure([](const QString &folder) {
        return Opens(folder + QStringLiteral("/a<b>.png"), GENERIC_WRITE, 0, CREATE_NEW);
    }) << EINVAL;
    QTest::newRow("reading from a closed handle") << Failure([](const QString &) {
        char one = 0;
        DWORD got = 0;
        return ::ReadFile(INVALID_HANDLE_VALUE, &one, 1, &got, nullptr) != 0;
    }) << EBADF;
    QTest::newRow("writing to a pipe nobody reads") << Failure([](const QString &) {
        HANDLE read = nullptr;
        HANDLE write = nullptr;
        if (!::CreatePipe(&read, &write, nullptr, 0))
            return true; // no pipe to try: the test fails
        ::CloseHandle(read);
        DWORD written = 0;
        const bool wrote = ::WriteFile(write, "x", 1, &written, nullptr) != 0;
        const DWORD error = ::GetLastError();
        ::CloseHandle(write);
        ::SetLastError(error);
        return wrote;
    }) << EPIPE;
}

void TestWindowsErrors::errnoOfWhatTheSystemReports()
{
    QFETCH(Failure, failure);
    QFETCH(int, error);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY2(!failure(folder.path()), "the call that should fail succeeded");
    const DWORD code = ::GetLastError();
    QVERIFY2(WindowsErrors::LastErrno() == error,
             qPrintable(QStringLiteral("code %1 reads as error %2, not %3")
                            .arg(code)
                            .arg(WindowsErrors::ErrnoOf(code))
                            .arg(error)));
}

void TestWindowsErrors::reasonWords_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("words");
    // Where Windows means more by a number, its own words.
    QTest::newRow("EBUSY") << EBUSY << QStringLiteral("It is open in another program");
    // The reasons the file code gives most, in the words the Linux program prints.
    QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("No space left on device");
    QTest::newRow("EACCES") << EACCES << QStringLiteral("Permission denied");
    QTest::newRow("ENOENT") << ENOENT << QStringLiteral("No such file or directory");
    QTest::newRow("EFBIG") << EFBIG << QStringLiteral("File too large");
    QTest::newRow("EEXIST") << EEXIST << QStringLiteral("File exists");
    QTest::newRow("EISDIR") << EISDIR << QStringLiteral("Is a directory");
    QTest::newRow("EINVAL") << EINVAL << QStringLiteral("Invalid argument");
}

void TestWindowsErrors::reasonWords()
{
    QFETCH(int, error);
    QFETCH(QString, words);
    QCOMPARE(SystemReason(error), words);
}

QTEST_APPLESS_MAIN(TestWindowsErrors)
#include "tst_windows_errors.moc"
