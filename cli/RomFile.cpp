#include "cli/RomFile.h"

namespace RomFile {

void Fail(const char *what, const QString &path, const RomError &error)
{
    throw FileError(QStringLiteral("cannot %1 \"%2\": %3").arg(QLatin1String(what), path, error.Reason()));
}

} // namespace RomFile
