/*
 * Builds, reads and compares file contents for the patch tests. It provides a fixed byte pattern,
 * whole-file write and read through QFile, and the content expected once bytes are laid over a
 * file. It also finds the first index where two contents differ and maps a folder's files to
 * digests for before-and-after comparison.
 */
#include "support/ScratchFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ScratchFiles {

QByteArray Pattern(qint64 size)
{
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(0xF1 + (i * 7 + i / 4093) % 15);
    return bytes;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened truncated and every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Overlaid(QByteArray content, qint64 offset, const QByteArray &bytes)
{
    const auto at = static_cast<qsizetype>(offset);
    // A 4-byte content, offset 6 and 2 bytes: 4 zero bytes are appended to reach 8, then bytes 6
    // and 7 are replaced.
    if (content.size() < at + bytes.size())
        content.append(QByteArray(at + bytes.size() - content.size(), '\0'));
    std::copy(bytes.begin(), bytes.end(), content.begin() + at);
    return content;
}

qint64 FirstDifference(const QByteArray &a, const QByteArray &b)
{
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (mismatch.first == a.end() && mismatch.second == b.end())
        return -1;
    return mismatch.first - a.begin();
}

QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    // Keyed by file name alone, since QDir::Files leaves subfolders out; a file that cannot be
    // read is hashed as empty content.
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        files.insert(entry.fileName(),
                     QCryptographicHash::hash(ReadFile(entry.filePath()), QCryptographicHash::Sha256));
    return files;
}

} // namespace ScratchFiles
