#include "support/ScratchFiles.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <windows.h>

// Windows names files in UTF-16: a name's bytes are its UTF-8, which Qt reaches exactly.
namespace ScratchFiles {

bool WriteNative(const QByteArray &path, const QByteArray &bytes)
{
    return WriteFile(QFile::decodeName(path), bytes);
}

QByteArray ReadNative(const QByteArray &path)
{
    return ReadFile(QFile::decodeName(path));
}

QList<QByteArray> NativeEntries(const QByteArray &folder)
{
    QList<QByteArray> names;
    const QStringList entries = QDir(QFile::decodeName(folder))
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        names << QFile::encodeName(entry);
    std::sort(names.begin(), names.end());
    return names;
}

bool HardLink(const QByteArray &path, const QByteArray &second)
{
    const auto wide = [](const QByteArray &name) {
        return QDir::toNativeSeparators(QFile::decodeName(name)).toStdWString();
    };
    return ::CreateHardLinkW(wide(second).c_str(), wide(path).c_str(), nullptr);
}

bool HasHoles(const QString &path)
{
    // Only sparse files have holes on Windows, and nothing here makes one.
    Q_UNUSED(path);
    return false;
}

} // namespace ScratchFiles
