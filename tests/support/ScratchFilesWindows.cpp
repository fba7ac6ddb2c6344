#include "support/ScratchFiles.h"

#include <QDir>

#include <algorithm>

#include <windows.h>

// Windows names files in UTF-16: a name's bytes are its UTF-8, which Qt reaches exactly
// (QFile::encodeName would give the ANSI code page's, which lacks most letters).
namespace ScratchFiles {

bool WriteNative(const QByteArray &path, const QByteArray &bytes)
{
    return WriteFile(QString::fromUtf8(path), bytes);
}

QByteArray ReadNative(const QByteArray &path)
{
    return ReadFile(QString::fromUtf8(path));
}

QList<QByteArray> NativeEntries(const QByteArray &folder)
{
    QList<QByteArray> names;
    const QStringList entries = QDir(QString::fromUtf8(folder))
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        names << entry.toUtf8();
    std::sort(names.begin(), names.end());
    return names;
}

bool HardLink(const QByteArray &path, const QByteArray &second)
{
    const auto wide = [](const QByteArray &name) {
        return QDir::toNativeSeparators(QString::fromUtf8(name)).toStdWString();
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
