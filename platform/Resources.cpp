#include "platform/Resources.h"

#include "platform/BmpReader.h"

#include <QDir>
#include <QFileInfo>
#include <QResource>

QString ResourcePath(const QString &name)
{
    // Resources are stored under their upper-case names, with whatever picture suffix they carry.
    const QDir dir(QStringLiteral(":/resources"));
    const QString wanted = name.toUpper();
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files)) {
        if (entry.completeBaseName().toUpper() == wanted)
            return entry.filePath();
    }
    return {};
}

QImage LoadResourceImage(const QString &name)
{
    const QString path = ResourcePath(name);
    if (path.isEmpty())
        return {};
    // Stored uncompressed, the bytes are read where they lie in the program.
    const QByteArray bytes = QResource(path).uncompressedData();
    QImage bitmap = ReadBmp24(bytes);
    return bitmap.isNull() ? QImage(path) : bitmap;
}
