/*
 * Reaches files by their raw byte paths through POSIX calls, so names that are not valid UTF-8
 * pass through unchanged, and asks the file system for holes with SEEK_HOLE. Descriptors for
 * reading and writing are opened close-on-exec, so a child process started by a test does not
 * inherit them.
 */
#include "support/ScratchFiles.h"

#include <QFile>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

// Files named by the system's bytes, and holes, on Unix.
namespace ScratchFiles {

bool WriteNative(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // One write call: a short write counts as failure, and so does a failed close, which can
    // report errors from deferred writes.
    const bool written = ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

QByteArray ReadNative(const QByteArray &path)
{
    QFile file;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // Once QFile has opened the descriptor, AutoCloseHandle makes QFile close it; before that, a
    // descriptor that was opened is closed here.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    return file.readAll();
}

QList<QByteArray> NativeEntries(const QByteArray &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(folder.constData());
    if (dir == nullptr)
        return names;
    // readdir gives names in no set order, hence the sort afterwards.
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool HardLink(const QByteArray &path, const QByteArray &second)
{
    return ::link(path.constData(), second.constData()) == 0;
}

bool HasHoles(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const off_t end = ::lseek(fd, 0, SEEK_END);
    // The first hole at or after 0 is the end of the file unless there is a real one.
    const off_t hole = ::lseek(fd, 0, SEEK_HOLE);
    ::close(fd);
    // A failed seek gives -1 and counts as no hole. A 1 MiB file without holes gives hole equal to
    // end, 1048576, and so false.
    return hole >= 0 && hole < end;
}

} // namespace ScratchFiles
