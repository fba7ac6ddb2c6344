#include "cli/RomFile.h"

#include "cli/CliError.h"
#include "platform/FileSync.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace RomFile {

namespace {

CliError Failure(const QString &what, const QString &path, const QString &reason)
{
    return FileError(QStringLiteral("cannot %1 \"%2\": %3").arg(what, path, reason));
}

// Opening a FIFO would wait for a writer and a folder is no ROM: both are refused
// before any open.
void RequireRegularFile(const QString &what, const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return; // open() words the reason ("No such file or directory", "Permission denied")
    if (info.isDir())
        throw Failure(what, path, QStringLiteral("it is a directory"));
    if (!info.isFile())
        throw Failure(what, path, QStringLiteral("it is not a regular file"));
}

void OpenForUpdate(QFile &file, const QString &what)
{
    RequireRegularFile(what, file.fileName());
    // ExistingOnly: a ROM is patched, never made. Unbuffered: a failing write fails here.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        throw Failure(what, file.fileName(), file.errorString());
}

} // namespace

Contents Read(const QString &path, qint64 limit)
{
    RequireRegularFile(QStringLiteral("read"), path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("read"), path, file.errorString());
    Contents contents;
    contents.size = file.size();
    contents.bytes = limit < 0 ? file.readAll() : file.read(limit);
    const qint64 expected = limit < 0 ? contents.size : std::min(limit, contents.size);
    if (file.error() != QFileDevice::NoError || contents.bytes.size() != expected)
        throw Failure(QStringLiteral("read"), path, file.errorString());
    return contents;
}

void CheckWritable(const QString &path)
{
    QFile file(path);
    OpenForUpdate(file, QStringLiteral("write"));
}

void WriteAt(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile file(path);
    OpenForUpdate(file, QStringLiteral("write"));
    const bool written = file.seek(offset) && file.write(bytes) == bytes.size() && SyncToStorage(file);
    if (!written)
        throw Failure(QStringLiteral("write"), path, file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("write"), path, file.errorString());
}

} // namespace RomFile
