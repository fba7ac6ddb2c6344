#pragma once

#include "cli/CliError.h"
#include "rom/RomError.h"
#include "rom/RomLayout.h"

#include <QString>

#include <utility>

// The ROM file as the commands see it: the core reads and patches it; here its
// failures become the one error line, naming the path and the reason.
namespace RomFile {

enum class Access { Read, Write };

[[noreturn]] void Fail(Access access, const QString &path, const RomError &error);

// Runs work on the file at path; a RomError becomes "cannot read "<path>": <reason>"
// (or "cannot write ...").
template <typename Work>
auto Run(Access access, const QString &path, Work &&work)
{
    try {
        return std::forward<Work>(work)();
    } catch (const RomError &error) {
        Fail(access, path, error);
    }
}

// Patching a file of no known layout, or applying a patch to one, works as for a raw
// file, and may be a mistake: a warning on standard error says so.
void WarnOfUnknownLayout(RomLayout layout, const QString &path);

} // namespace RomFile
