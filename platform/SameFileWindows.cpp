#include "platform/SameFile.h"

#include <QDir>

#include <optional>
#include <utility>

#include <windows.h>

namespace {

// The volume and the file's index on it: what an inode and its device are on Unix.
std::optional<std::pair<DWORD, quint64>> Identity(const QString &path)
{
    // No access asked for and every kind of sharing allowed: the file may be open
    // anywhere. Backup semantics let a folder be opened too.
    const HANDLE file = ::CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(file, &information);
    ::CloseHandle(file);
    if (!known)
        return std::nullopt;
    return std::pair{information.dwVolumeSerialNumber,
                     (quint64{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

} // namespace

bool IsSameFile(const QString &a, const QString &b)
{
    const auto first = Identity(a);
    return first && first == Identity(b);
}
