#include "platform/ShownPath.h"

#include <QDir>
#include <QFileInfo>

// Resolves against the current folder, then converts to native separators.
QString ShownPath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}
