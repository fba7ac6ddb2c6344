#include "platform/WholeFile.h"

#include "platform/Exception.h"
#include "platform/FileSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

#include <cerrno>
#include <system_error>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void Fail(const char *what, const QString &path, const QString &reason)
{
    throw Exception(QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(what), path, reason));
}

[[noreturn]] void CannotCreate(const QString &path, const QString &reason)
{
    Fail("Cannot create file", path, reason);
}

[[noreturn]] void CannotWrite(const QString &path, const QString &reason)
{
    Fail("Cannot write file", path, reason);
}

// The system's own words for an error number: "Read-only file system", never a guess.
QString SystemReason(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// Qt reports a short write without a reason; writing on until the system refuses gives one.
void WriteAll(QFileDevice &file, const QString &shownPath, const QByteArray &contents)
{
    for (qsizetype done = 0; done < contents.size();) {
        const qint64 written = file.write(contents.constData() + done, contents.size() - done);
        if (written <= 0)
            CannotWrite(shownPath, file.errorString());
        done += written;
    }
}

// Writes a new file beside the final name and renames it over that name once every
// byte is on disk: a failure keeps an older file of that name whole.
void WriteByRename(const QString &path, const QString &shownPath, const QByteArray &contents)
{
    QSaveFile file(path);
    // Unbuffered: commit() would rename the file even if flushing a buffer failed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        CannotCreate(shownPath, file.errorString());
    // Leaving by an exception, the QSaveFile removes its temporary file.
    WriteAll(file, shownPath, contents);
    // commit() syncs too, but goes on to rename whatever the sync reports.
    if (!SyncToStorage(file))
        CannotWrite(shownPath, SystemReason(errno));
    if (!file.commit())
        CannotWrite(shownPath, file.errorString());
}

#ifdef Q_OS_UNIX

// Why a target that is no regular file is not written. Only a folder has an error
// number of its own; the others are named in the same manner.
QString NotAFileReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return SystemReason(EISDIR);
    if (S_ISFIFO(mode))
        return QStringLiteral("Is a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("Is a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("Is a device");
    return QStringLiteral("Is not a regular file");
}

// Qt reads a name on disk that is not UTF-8 with U+FFFD in place of the odd bytes, and
// that name leads to another file (or to none). True when path's folder holds a name
// that reads as path's but is not it, as a file dialog would have shown it.
bool NameLostInReading(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!name.contains(QChar::ReplacementCharacter))
        return false;
    DIR *folder = ::opendir(QFile::encodeName(info.absolutePath()).constData());
    if (folder == nullptr)
        return false;
    const QByteArray exact = QFile::encodeName(name);
    bool lost = false;
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArray raw(entry->d_name);
        if (raw != exact && QFile::decodeName(raw) == name) {
            lost = true;
            break;
        }
    }
    ::closedir(folder);
    return lost;
}

// A file renamed over target keeps what the user had only when target has no other
// name, the new file gets target's owner and group, and the folder lets it be made.
bool RenameKeeps(const struct stat &target, const QString &resolvedPath)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(resolvedPath).absolutePath());
    struct stat folderStatus{};
    if (::stat(folder.constData(), &folderStatus) != 0)
        return false;
    // In a set-group-ID folder a new file takes the folder's group.
    const gid_t newGroup = (folderStatus.st_mode & S_ISGID) != 0 ? folderStatus.st_gid : ::getegid();
    return target.st_nlink == 1 && target.st_uid == ::geteuid() && target.st_gid == newGroup
        && ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Writes contents over the regular file at path, keeping the file itself: its other
// names, owner, group and permissions. Room for the new contents is taken first, so
// that a full disk fails before the old contents change.
void WriteInPlace(const QString &path, const QString &shownPath, const QByteArray &contents)
{
    // Non-blocking: something put there since it was looked at must not hang the caller.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        CannotCreate(shownPath, SystemReason(errno));
    auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat status{};
    if (::fstat(fd, &status) != 0)
        CannotCreate(shownPath, SystemReason(errno));
    if (!S_ISREG(status.st_mode))
        CannotCreate(shownPath, NotAFileReason(status.st_mode));

    const auto size = static_cast<off_t>(contents.size());
    if (size > status.st_size) {
        const int error = ::posix_fallocate(fd, 0, size);
        // Where the file system cannot reserve room, the writes below still report a full disk.
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            if (::ftruncate(fd, status.st_size) != 0) {
                // The old contents are whole; only their length may be off, and the error below says why.
            }
            CannotWrite(shownPath, SystemReason(error));
        }
    }
    for (off_t done = 0; done < size;) {
        const ssize_t written =
            ::pwrite(fd, contents.constData() + done, static_cast<std::size_t>(size - done), done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            CannotWrite(shownPath, SystemReason(written < 0 ? errno : ENOSPC));
        done += written;
    }
    if (::ftruncate(fd, size) != 0 || ::fsync(fd) != 0)
        CannotWrite(shownPath, SystemReason(errno));
    closeFile.dismiss();
    if (::close(fd) != 0)
        CannotWrite(shownPath, SystemReason(errno));
}

#endif

} // namespace

void WriteWholeFile(const QString &path, const QByteArray &contents)
{
    const QFileInfo target(path); // follows symbolic links to what they name
    const QString shownPath = QDir::toNativeSeparators(target.absoluteFilePath());

#ifdef Q_OS_UNIX
    if (NameLostInReading(path))
        CannotCreate(shownPath, SystemReason(EILSEQ));
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        // Nothing there yet: the file is made beside its name and renamed into place.
        // A folder on the way that is missing or locked is reported as the system words it.
        if (errno != ENOENT)
            CannotCreate(shownPath, SystemReason(errno));
        WriteByRename(path, shownPath, contents);
        return;
    }
    // A pipe, socket or device is never opened: writing to it could wait forever.
    if (!S_ISREG(status.st_mode))
        CannotCreate(shownPath, NotAFileReason(status.st_mode));
    const QString resolved = target.canonicalFilePath();
    if (!RenameKeeps(status, resolved)) {
        WriteInPlace(resolved, shownPath, contents);
        return;
    }
    // A file the user may not write is not replaced behind its back.
    if (::faccessat(AT_FDCWD, QFile::encodeName(resolved).constData(), W_OK, AT_EACCESS) != 0)
        CannotCreate(shownPath, SystemReason(errno));
    WriteByRename(resolved, shownPath, contents);
#else
    if (target.isDir())
        CannotCreate(shownPath, SystemReason(EISDIR));
    if (target.exists() && !target.isFile())
        CannotCreate(shownPath, QStringLiteral("Is not a regular file"));
    if (target.exists() && !target.isWritable())
        CannotCreate(shownPath, SystemReason(EACCES));
    WriteByRename(path, shownPath, contents);
#endif
}
