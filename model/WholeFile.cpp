#include "model/WholeFile.h"

#include "platform/Exception.h"
#include "platform/FileSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <system_error>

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

// A device or a pipe takes the bytes in place: a file renamed over it would replace it.
void WriteInPlace(const QString &path, const QString &shownPath, const QByteArray &contents)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        CannotCreate(shownPath, file.errorString());
    WriteAll(file, shownPath, contents);
}

} // namespace

void WriteWholeFile(const QString &path, const QByteArray &contents)
{
    const QFileInfo target(path); // follows symbolic links to what they name
    const QString shownPath = QDir::toNativeSeparators(target.absoluteFilePath());

    if (target.isDir())
        CannotCreate(shownPath, SystemReason(EISDIR));
    if (target.exists() && !target.isFile()) {
        WriteInPlace(path, shownPath, contents);
        return;
    }
    // QSaveFile words this case its own way; the user gets the system's reason as for any other.
    if (target.exists() && !target.isWritable())
        CannotCreate(shownPath, SystemReason(EACCES));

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
