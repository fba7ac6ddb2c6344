#include "platform/Resources.h"

#include <QDir>
#include <QFileInfo>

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
