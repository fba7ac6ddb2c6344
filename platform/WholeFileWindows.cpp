#include "platform/WholeFile.h"

#include "platform/FileCalls.h"
#include "platform/ShownPath.h"
#include "platform/SystemReason.h"
#include "platform/WholeFileParts.h"
#include "platform/WindowsErrors.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <string>
#include <utility>

#include <windows.h>

#include <io.h>

// Windows: every file is written as a new file beside its name and renamed over it
// with MoveFileExW (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH), never by
// ReplaceFileW. The rename is one step of the file system: until it is made, the old
// file keeps its name and every byte. ReplaceFileW keeps more of the old file (its
// access list, its creation time), but it is several steps, and without a backup
// name a failure between them can leave no file of that name at all. A picture or a
// patch in the user's own folder has the folder's access list anyway; its attributes
// (hidden, archive ...) are carried over by hand. A second hard link to the old file,
// rare on Windows, keeps the old contents.

namespace {

using WholeFileParts::CannotCreate;
using WholeFileParts::CannotWrite;

// The attributes a user gives a file that the new one keeps; read-only is refused first.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
    | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The longest name a folder entry can have, in UTF-16 units.
constexpr int kNameMax = 255;

std::wstring Wide(const QString &text)
{
    return QDir::toNativeSeparators(text).toStdWString();
}

// Windows refuses to rename over a file that another program holds open without
// letting it be deleted, and calls that "access denied". Asking for the file's deletion
// ourselves tells the two apart: a sharing violation means another program has it.
bool OpenElsewhere(const std::wstring &path)
{
    const HANDLE file = ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return false;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// A new file beside the final name, ".<name>.kvz-XXXXXX", removed when this object
// goes unless it was renamed into place.
class TemporaryFile
{
public:
    TemporaryFile(const std::wstring &folder, const QString &finalName, const QString &shownPath) : m_folder(folder)
    {
        const QString stem = QLatin1Char('.') + finalName.left(kNameMax - 12);
        const QString suffix = WholeFileParts::CreateWithFreshSuffix(
            [&](const QString &tried) {
                return FileCalls::Create(m_folder.c_str(), (stem + tried).toStdWString().c_str(), 0600, &m_fd);
            },
            shownPath);
        m_name = (stem + suffix).toStdWString();
    }
    ~TemporaryFile()
    {
        Close();
        if (!m_name.empty())
            FileCalls::Remove(m_folder.c_str(), m_name.c_str());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // Every byte of contents, on the storage device, and the file closed: an open
    // handle would keep it from being renamed where sharing is strict.
    void Fill(const QByteArray &contents, const QString &shownPath)
    {
        int error = FileCalls::WriteAt(m_fd, contents.constData(), contents.size(), 0);
        if (error == 0)
            error = FileCalls::Sync(m_fd);
        if (error == 0 && ::_close(std::exchange(m_fd, -1)) != 0)
            error = EIO;
        if (error != 0)
            CannotWrite(shownPath, SystemReason(error));
    }

    void KeepAttributes(DWORD attributes, const QString &shownPath)
    {
        if ((attributes & kKeptAttributes) == 0)
            return;
        const std::wstring path = m_folder + L'\\' + m_name;
        if (!::SetFileAttributesW(path.c_str(), attributes & kKeptAttributes))
            CannotWrite(shownPath, SystemReason(WindowsErrors::LastErrno()));
    }

    // Renamed over target: from here on it is the file of that name.
    void RenameOver(const std::wstring &target, const QString &shownPath)
    {
        if (const int error = FileCalls::Rename(m_folder.c_str(), m_name.c_str(), target.c_str()))
            CannotWrite(shownPath,
                        SystemReason(error == EACCES && OpenElsewhere(m_folder + L'\\' + target) ? EBUSY : error));
        m_name.clear();
    }

private:
    void Close()
    {
        if (m_fd >= 0)
            ::_close(std::exchange(m_fd, -1));
    }

    std::wstring m_folder;
    std::wstring m_name;
    int m_fd = -1;
};

// The file the name stands for: the file itself, wherever a symbolic link leads. A link
// that leads nowhere yet stays a link: the file is made where it points.
QFileInfo TargetOf(const QFileInfo &given)
{
    if (given.exists())
        // A shortcut (.lnk) is a file of its own, written over as any other, not followed.
        return QFileInfo(given.isSymbolicLink() ? given.canonicalFilePath() : given.absoluteFilePath());
    // The system's own limit on links followed in one name.
    constexpr int kMostLinks = 40;
    QFileInfo end = given;
    for (int followed = 0; end.isSymbolicLink() && followed < kMostLinks; ++followed)
        end = QFileInfo(end.symLinkTarget());
    return QFileInfo(end.absoluteFilePath());
}

} // namespace

void WriteWholeFile(const QString &path, const QByteArray &contents)
{
    const QFileInfo given(path);
    const QString shownPath = ShownPath(path);
    const QFileInfo target = TargetOf(given);
    const DWORD attributes = ::GetFileAttributesW(Wide(target.absoluteFilePath()).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Nothing there yet; a folder on the way that is missing is reported as such.
        const int error = WindowsErrors::LastErrno();
        if (error != ENOENT)
            CannotCreate(shownPath, SystemReason(error));
    } else {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            CannotCreate(shownPath, SystemReason(EISDIR));
        // isFile() looks through a shortcut to its target, which may be gone: the
        // shortcut itself is a file of its own all the same.
        if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0 || !(target.isFile() || target.isShortcut()))
            CannotCreate(shownPath, QStringLiteral("Is not a regular file"));
        // A file the user marked read-only is not replaced behind its back.
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
            CannotCreate(shownPath, SystemReason(EACCES));
    }
    const std::wstring folder = Wide(target.absolutePath());
    if (!QFileInfo(target.absolutePath()).isDir())
        CannotCreate(shownPath, SystemReason(ENOENT));
    TemporaryFile file(folder, target.fileName(), shownPath);
    file.Fill(contents, shownPath);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        file.KeepAttributes(attributes, shownPath);
    file.RenameOver(target.fileName().toStdWString(), shownPath);
}

void RequireNameAsShown(const QString &path)
{
    // Windows names files in UTF-16, as Qt holds text: the name shown is the name on disk.
    Q_UNUSED(path);
}
