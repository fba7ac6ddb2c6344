/*
 * Turns a ROM failure into one file error naming the access and the path, and prints a warning
 * line for a file of unknown layout.
 */
#include "cli/RomFile.h"

#include "cli/Output.h"

namespace RomFile {

void Fail(Access access, const QString &path, const RomError &error)
{
    const QString verb = access == Access::Read ? QStringLiteral("read") : QStringLiteral("write");
    throw FileError(QStringLiteral("cannot %1 \"%2\": %3").arg(verb, path, error.Message()));
}

void WarnOfUnknownLayout(RomLayout layout, const QString &path)
{
    if (layout == RomLayout::Unknown)
        PrintError(QStringLiteral("warning: ") + RomLayouts::UnknownLayoutWarning(path));
}

} // namespace RomFile
