#include "platform/Resources.h"

#include "platform/Exception.h"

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

ResourceBitmap FindResourceBitmap(const QString &name)
{
    ResourceBitmap found;
    found.path = ResourcePath(name);
    // Stored uncompressed, the bytes are read where they lie in the program.
    if (!found.path.isEmpty())
        found.bitmap = ReadBmp24(QResource(found.path).uncompressedData(), &found.resolution);
    return found;
}

TBitmap LoadResourceBitmap(const QString &name)
{
    ResourceBitmap found = FindResourceBitmap(name);
    if (found.path.isEmpty())
        throw Exception(QStringLiteral("Resource %1 not found").arg(name));
    if (found.bitmap.Empty())
        throw Exception(QStringLiteral("Resource %1 is not a 24-bit bitmap").arg(name));
    return std::move(found.bitmap);
}
