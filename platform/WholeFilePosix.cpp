#include "platform/WholeFile.h"

#include "platform/FileCalls.h"
#include "platform/KernelFiles.h"
#include "platform/ShownPath.h"
#include "platform/SystemReason.h"
#include "platform/WholeFileParts.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using WholeFileParts::CannotCreate;
using WholeFileParts::CannotWrite;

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

// The in-place copy goes in pieces of this size. A kill tears one large call at any
// page as readily as it falls between pieces, and pieces let a test stop it midway.
constexpr qint64 kCopyPiece = qint64{1} << 20;

// A file name as bytes: the folder it sits in and its own name. Names are never
// turned into text on the way, so a byte that is not UTF-8 stays that byte.
struct NativeName
{
    QByteArray folder;
    QByteArray name;
};

NativeName Split(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// The file at the end of every symbolic link, as bytes.
QByteArray Resolved(const QByteArray &path)
{
    char *resolved = ::realpath(path.constData(), nullptr);
    if (resolved == nullptr)
        return {};
    QByteArray bytes(resolved);
    std::free(resolved);
    return bytes;
}

// Where a name that is a symbolic link leading nowhere points: the file to create, so
// that the link stays a link. Links that lead to links are followed to the last; a
// name that is no link is its own end. Empty, with errno set, for a loop.
QByteArray DanglingLinkEnd(QByteArray path)
{
    // The system's own limit on links followed in one name.
    constexpr int kMostLinks = 40;
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        struct stat status = {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        QByteArray target(static_cast<qsizetype>(status.st_size > 0 ? status.st_size : PATH_MAX), '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), static_cast<std::size_t>(target.size()));
        if (length < 0)
            return {};
        target.truncate(length);
        // A relative target is read from the link's own folder.
        path = target.startsWith('/') ? target : Split(path).folder + '/' + target;
    }
    errno = ELOOP;
    return {};
}

// A file's extended attributes, names and values; its access list, if it has one
// beyond its mode, is the attribute kAccessList.
using Attributes = std::vector<std::pair<QByteArray, QByteArray>>;
constexpr char kAccessList[] = "system.posix_acl_access";

// The attributes of the file at path (no link); nothing when they cannot be read all.
std::optional<Attributes> ReadAttributes(const QByteArray &path)
{
    // Another program may change them between the calls that size and read them.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t listSize = ::llistxattr(path.constData(), nullptr, 0);
        if (listSize < 0)
            return errno == ENOTSUP ? std::optional(Attributes{}) : std::nullopt;
        QByteArray names(static_cast<qsizetype>(listSize), '\0');
        const ssize_t listed = ::llistxattr(path.constData(), names.data(), static_cast<std::size_t>(names.size()));
        if (listed < 0 && errno == ERANGE)
            continue;
        if (listed < 0)
            return std::nullopt;
        names.truncate(listed);
        Attributes attributes;
        bool changed = false;
        for (const QByteArray &name : names.split('\0')) {
            if (name.isEmpty())
                continue;
            const ssize_t valueSize = ::lgetxattr(path.constData(), name.constData(), nullptr, 0);
            if (valueSize < 0 && errno == ENODATA)
                continue;
            if (valueSize < 0)
                return std::nullopt;
            QByteArray value(static_cast<qsizetype>(valueSize), '\0');
            const ssize_t read = ::lgetxattr(path.constData(), name.constData(), value.data(),
                                             static_cast<std::size_t>(value.size()));
            if (read < 0 && errno == ERANGE) {
                changed = true;
                break;
            }
            if (read < 0 && errno != ENODATA)
                return std::nullopt;
            if (read >= 0)
                attributes.emplace_back(name, value.left(read));
        }
        if (!changed)
            return attributes;
    }
    return std::nullopt;
}

// The value of the open file's attribute name, if it has it.
std::optional<QByteArray> AttributeOf(int fd, const char *name)
{
    const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
    if (size < 0)
        return std::nullopt;
    QByteArray value(static_cast<qsizetype>(size), '\0');
    const ssize_t read = ::fgetxattr(fd, name, value.data(), static_cast<std::size_t>(value.size()));
    if (read < 0)
        return std::nullopt;
    value.truncate(read);
    return value;
}

class OpenFolder
{
public:
    explicit OpenFolder(const QByteArray &path) : m_fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~OpenFolder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    int fd() const { return m_fd; }
    bool Writable() const { return ::faccessat(m_fd, ".", W_OK | X_OK, AT_EACCESS) == 0; }

private:
    int m_fd;
};

// A new file beside the final name, named so that a user who finds one left by a
// killed program knows what it is: ".shot.png.kvz-a8Zq3x". Removed when this object
// goes, unless it was renamed into place.
class TemporaryFile
{
public:
    TemporaryFile(const OpenFolder &folder, const QByteArray &finalName, int mode, const QString &shownPath)
        : m_folder(folder)
    {
        // The whole name must stay within the system's limit of 255 bytes.
        const QByteArray stem = "." + finalName.left(NAME_MAX - 12);
        const QString suffix = WholeFileParts::CreateWithFreshSuffix(
            [&](const QString &tried) {
                return FileCalls::Create(folder.fd(), (stem + tried.toLatin1()).constData(), mode, &m_fd);
            },
            shownPath);
        m_name = stem + suffix.toLatin1();
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty())
            FileCalls::Remove(m_folder.fd(), m_name.constData());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const { return m_fd; }
    const QByteArray &name() const { return m_name; }

    // Every byte of contents, on the storage device.
    void Fill(const QByteArray &contents, const QString &shownPath)
    {
        int error = FileCalls::WriteAt(m_fd, contents.constData(), contents.size(), 0);
        if (error == 0)
            error = FileCalls::Sync(m_fd);
        if (error != 0)
            CannotWrite(shownPath, SystemReason(error));
    }

    // Renamed over target: from here on it is the file of that name.
    void RenameOver(const QByteArray &target, const QString &shownPath)
    {
        if (const int error = FileCalls::Rename(m_folder.fd(), m_name.constData(), target.constData()))
            CannotWrite(shownPath, SystemReason(error));
        m_name.clear();
    }

private:
    const OpenFolder &m_folder;
    QByteArray m_name;
    int m_fd = -1;
};

// The folder's entries on the storage device too: a renamed file keeps its new name
// after a crash. Some file systems cannot sync a folder and say EINVAL.
void SyncFolder(const OpenFolder &folder, const QString &shownPath)
{
    const int error = FileCalls::Sync(folder.fd());
    if (error != 0 && error != EINVAL)
        CannotWrite(shownPath, SystemReason(error));
}

// The file a renamed one replaces: its mode and extended attributes (its access list
// among them), which the new file takes over.
struct Replaced
{
    mode_t mode = 0;
    Attributes attributes;
};

// Gives the new file what the replaced one had. False when an attribute cannot be
// given (the file system or the user's rights do not allow it): the file is then
// written in place instead, and keeps them all. An error of the system is thrown.
bool TakeOver(const TemporaryFile &file, const Replaced &old, const QString &shownPath)
{
    const int fd = file.fd();
    // An access list the new file took from its folder's default, where the old file
    // had none, would give others rights the old file did not.
    const bool oldHasList = std::any_of(old.attributes.begin(), old.attributes.end(),
                                        [](const auto &attribute) { return attribute.first == kAccessList; });
    if (!oldHasList && AttributeOf(fd, kAccessList) && FileCalls::RemoveAttribute(fd, kAccessList) != 0)
        return false;
    // The mode first: an access list set after it brings the group's bits to the list's mask.
    if (::fchmod(fd, old.mode & 07777) != 0)
        CannotWrite(shownPath, SystemReason(errno));
    for (const auto &[name, value] : old.attributes) {
        // What the new file has already (a security label given by the system) is not set again.
        if (AttributeOf(fd, name.constData()) == value)
            continue;
        if (FileCalls::SetAttribute(fd, name.constData(), value) != 0)
            return false;
    }
    return true;
}

// Writes contents as a new file of that name in folder, replacing one there only
// once every byte is on disk; the new file takes over what old had. False, with
// nothing written, when it cannot take over all of it.
bool WriteByRename(const OpenFolder &folder, const QByteArray &name, const QString &shownPath,
                   const QByteArray &contents, const Replaced *old)
{
    // A new file gets what the user's umask lets it have, as any program's would.
    TemporaryFile file(folder, name, 0666, shownPath);
    if (old && !TakeOver(file, *old, shownPath))
        return false;
    file.Fill(contents, shownPath);
    file.RenameOver(name, shownPath);
    SyncFolder(folder, shownPath);
    return true;
}

// A file renamed over target keeps what the user had only when target has no other
// name, the new file gets target's owner and group, and the folder lets it be made.
bool RenameKeeps(const struct stat &target, const OpenFolder &folder)
{
    struct stat folderStatus = {};
    if (::fstat(folder.fd(), &folderStatus) != 0)
        return false;
    // In a set-group-ID folder a new file takes the folder's group.
    const gid_t newGroup = (folderStatus.st_mode & S_ISGID) != 0 ? folderStatus.st_gid : ::getegid();
    return target.st_nlink == 1 && target.st_uid == ::geteuid() && target.st_gid == newGroup && folder.Writable();
}

// Writes contents over the regular file name in folder, keeping the file itself: its
// other names, owner, group and permissions. Where the folder takes a new file, the
// contents go to a temporary file there first, whole and on disk, and only then are
// copied over the target: a kill during that copy leaves the whole new file beside
// it. Room for the new contents is taken before the target changes, so a full disk
// fails while the old contents are whole.
void WriteInPlace(const OpenFolder &folder, const QByteArray &name, const struct stat &expected,
                  const QString &shownPath, const QByteArray &contents)
{
    // Non-blocking: something put there since it was looked at must not hang the caller.
    const int fd = ::openat(folder.fd(), name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        CannotCreate(shownPath, SystemReason(errno == ELOOP ? ENOENT : errno));
    auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        CannotCreate(shownPath, SystemReason(errno));
    if (!S_ISREG(status.st_mode))
        CannotCreate(shownPath, NotAFileReason(status.st_mode));
    if (status.st_dev != expected.st_dev || status.st_ino != expected.st_ino)
        CannotCreate(shownPath, QStringLiteral("It was replaced while it was being written"));

    std::optional<TemporaryFile> copy;
    if (folder.Writable()) {
        copy.emplace(folder, name, 0600, shownPath);
        copy->Fill(contents, shownPath);
    }

    const qint64 size = contents.size();
    if (size > status.st_size) {
        const int error = FileCalls::Reserve(fd, size);
        // Where the file system cannot reserve room, the writes below still report a full disk.
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            if (FileCalls::Resize(fd, status.st_size) != 0) {
                // The old contents are whole; only their length may be off, and the error below says why.
            }
            CannotWrite(shownPath, SystemReason(error));
        }
    }
    for (qint64 done = 0; done < size; done += kCopyPiece) {
        const qint64 piece = std::min(kCopyPiece, size - done);
        if (const int error = FileCalls::WriteAt(fd, contents.constData() + done, piece, done))
            CannotWrite(shownPath, SystemReason(error));
    }
    int error = FileCalls::Resize(fd, size);
    if (error == 0)
        error = FileCalls::Sync(fd);
    if (error != 0)
        CannotWrite(shownPath, SystemReason(error));
    closeFile.dismiss();
    if (::close(fd) != 0)
        CannotWrite(shownPath, SystemReason(errno));
    if (copy) {
        copy.reset();
        SyncFolder(folder, shownPath);
    }
}

// A file of the kernel's is not written, nor made in a folder of them: writing one
// changes the system. Checked before anything is opened for writing.
void RefuseKernelFile(const QByteArray &path, const QString &shownPath)
{
    if (IsKernelFile(path))
        CannotCreate(shownPath, QStringLiteral("Is a kernel file, not a regular file"));
}

void WriteNative(const QByteArray &path, const QString &shownPath, const QByteArray &contents)
{
    if (path.isEmpty())
        CannotCreate(shownPath, SystemReason(ENOENT));
    struct stat status = {};
    if (::stat(path.constData(), &status) != 0) {
        // Nothing there yet: the file is made beside its name and renamed into place.
        // A folder on the way that is missing or locked is reported as the system words it.
        if (errno != ENOENT)
            CannotCreate(shownPath, SystemReason(errno));
        // A symbolic link that leads nowhere yet stays a link: the file is made where it points.
        const QByteArray end = DanglingLinkEnd(path);
        if (end.isEmpty())
            CannotCreate(shownPath, SystemReason(errno));
        const NativeName target = Split(end);
        RefuseKernelFile(target.folder, shownPath);
        const OpenFolder folder(target.folder);
        if (folder.fd() < 0)
            CannotCreate(shownPath, SystemReason(errno));
        WriteByRename(folder, target.name, shownPath, contents, nullptr);
        return;
    }
    // A pipe, socket or device is never opened: writing to it could wait forever.
    if (!S_ISREG(status.st_mode))
        CannotCreate(shownPath, NotAFileReason(status.st_mode));
    // The file itself, wherever links lead, as bytes from here on.
    const QByteArray resolved = Resolved(path);
    if (resolved.isEmpty())
        CannotCreate(shownPath, SystemReason(errno));
    RefuseKernelFile(resolved, shownPath);
    const NativeName target = Split(resolved);
    const OpenFolder folder(target.folder);
    if (folder.fd() < 0)
        CannotCreate(shownPath, SystemReason(errno));
    if (RenameKeeps(status, folder)) {
        // A file the user may not write is not replaced behind its back.
        if (::faccessat(folder.fd(), target.name.constData(), W_OK, AT_EACCESS) != 0)
            CannotCreate(shownPath, SystemReason(errno));
        // Attributes that cannot be read, or given to a new file, keep the file in place.
        if (std::optional<Attributes> attributes = ReadAttributes(resolved)) {
            const Replaced old{status.st_mode, std::move(*attributes)};
            if (WriteByRename(folder, target.name, shownPath, contents, &old))
                return;
        }
    }
    WriteInPlace(folder, target.name, status, shownPath, contents);
}

} // namespace

void WriteWholeFile(const QString &path, const QByteArray &contents)
{
    WriteNative(QFile::encodeName(path), ShownPath(path), contents);
}

void RequireNameAsShown(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!name.contains(QChar::ReplacementCharacter) || info.exists() || info.isSymbolicLink())
        return;
    DIR *folder = ::opendir(QFile::encodeName(info.absolutePath()).constData());
    if (folder == nullptr)
        return;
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
    if (lost)
        CannotCreate(ShownPath(path), SystemReason(EILSEQ));
}
