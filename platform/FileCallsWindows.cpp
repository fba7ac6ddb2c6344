#include "platform/FileCalls.h"

#include "platform/WindowsErrors.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <string>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace FileCalls {

namespace {

// Every patching program locks this one byte, far past the end of any file, and
// never a byte a reader needs: a lock on Windows bars every other handle's reads and
// writes of its bytes, whereas on Unix the lock only keeps other patches out. A
// reader (the editor opening the ROM, kvz-color show) must not fail while a patch runs.
constexpr qint64 kLockedByte = qint64{1} << 62;

// Windows reads and writes at most 4 GiB less a byte per call.
constexpr qint64 kMostPerCall = qint64{1} << 30;

HANDLE HandleOf(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

OVERLAPPED At(qint64 position)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(position & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    return at;
}

std::wstring InFolder(Folder folder, const NameChar *name)
{
    return std::wstring(folder) + L'\\' + name;
}

int Result(BOOL succeeded)
{
    return succeeded ? 0 : WindowsErrors::LastErrno();
}

int SetLength(HANDLE file, qint64 size)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    return Result(::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end));
}

} // namespace

int Create(Folder folder, const NameChar *name, int mode, int *fd)
{
    Q_UNUSED(mode);
    if (const int refused = Ask(Kind::Create))
        return refused;
    // Others may read it and it may be renamed while open; nobody else writes it.
    const HANDLE file = ::CreateFileW(InFolder(folder, name).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                      nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return WindowsErrors::LastErrno();
    *fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
    if (*fd < 0) {
        ::CloseHandle(file);
        ::DeleteFileW(InFolder(folder, name).c_str());
        return EMFILE;
    }
    return 0;
}

int WriteAt(int fd, const char *data, qint64 size, qint64 position)
{
    if (const int refused = Ask(Kind::Write, position, size))
        return refused;
    const HANDLE file = HandleOf(fd);
    if (file == INVALID_HANDLE_VALUE)
        return EBADF;
    for (qint64 done = 0; done < size;) {
        OVERLAPPED at = At(position + done);
        DWORD written = 0;
        if (!::WriteFile(file, data + done, static_cast<DWORD>(std::min(size - done, kMostPerCall)), &written, &at))
            return WindowsErrors::LastErrno();
        // A file system that takes nothing and reports nothing is full.
        if (written == 0)
            return ENOSPC;
        done += written;
    }
    return 0;
}

int Sync(int fd)
{
    if (const int refused = Ask(Kind::Sync))
        return refused;
    // A file only: Windows has no call that hands a folder's entries down on its own.
    // A rename is made durable by its own flag instead (see Rename).
    return Result(::FlushFileBuffers(HandleOf(fd)));
}

int Reserve(int fd, qint64 size)
{
    if (const int refused = Ask(Kind::Reserve, size))
        return refused;
    const HANDLE file = HandleOf(fd);
    LARGE_INTEGER current{};
    if (!::GetFileSizeEx(file, &current))
        return WindowsErrors::LastErrno();
    if (current.QuadPart >= size)
        return 0;
    // The clusters first, so that a full disk is found before the length changes.
    FILE_ALLOCATION_INFO room{};
    room.AllocationSize.QuadPart = size;
    if (!::SetFileInformationByHandle(file, FileAllocationInfo, &room, sizeof room))
        return WindowsErrors::LastErrno();
    return SetLength(file, size);
}

int Resize(int fd, qint64 size)
{
    if (const int refused = Ask(Kind::Resize, size))
        return refused;
    return SetLength(HandleOf(fd), size);
}

int Rename(Folder folder, const NameChar *from, const NameChar *to)
{
    if (const int refused = Ask(Kind::Rename))
        return refused;
    // One step that the file system makes whole or not at all: until it is made, the
    // old file keeps its name and contents. Write-through: the call returns once the
    // new name is on the storage device, which on Unix a sync of the folder gives.
    return Result(::MoveFileExW(InFolder(folder, from).c_str(), InFolder(folder, to).c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

int Remove(Folder folder, const NameChar *name)
{
    if (const int refused = Ask(Kind::Remove))
        return refused;
    return Result(::DeleteFileW(InFolder(folder, name).c_str()));
}

int OpenExisting(const QString &path, Access access, int *fd)
{
    const DWORD wanted = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const HANDLE file = ::CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), wanted,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                      nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return WindowsErrors::LastErrno();
    *fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | (access == Access::Read ? _O_RDONLY : 0));
    if (*fd < 0) {
        ::CloseHandle(file);
        return EMFILE;
    }
    return 0;
}

int ReadAt(int fd, char *data, qint64 size, qint64 position)
{
    const HANDLE file = HandleOf(fd);
    if (file == INVALID_HANDLE_VALUE)
        return EBADF;
    for (qint64 done = 0; done < size;) {
        OVERLAPPED at = At(position + done);
        DWORD got = 0;
        if (!::ReadFile(file, data + done, static_cast<DWORD>(std::min(size - done, kMostPerCall)), &got, &at))
            return ::GetLastError() == ERROR_HANDLE_EOF ? EIO : WindowsErrors::LastErrno();
        if (got == 0)
            return EIO;
        done += got;
    }
    return 0;
}

int TryLock(int fd)
{
    const HANDLE file = HandleOf(fd);
    if (file == INVALID_HANDLE_VALUE)
        return EBADF;
    OVERLAPPED at = At(kLockedByte);
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return 0;
    const DWORD error = ::GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EWOULDBLOCK : WindowsErrors::ErrnoOf(error);
}

void IgnoreFileSizeSignal()
{
    // Windows has no file size limit per process and no signal for it: nothing to do.
}

} // namespace FileCalls
