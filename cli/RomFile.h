#pragma once

#include "cli/CliError.h"
#include "rom/RomImage.h"

#include <QString>

#include <utility>

// The ROM file as the commands see it: the core reads and patches it; here its
// failures become the one error line, naming the path and the reason.
namespace RomFile {

[[noreturn]] void Fail(const char *what, const QString &path, const RomError &error);

// Runs a read of the file at path; a RomError becomes "cannot read "<path>": <reason>".
template <typename Read>
auto Reading(const QString &path, Read &&read)
{
    try {
        return std::forward<Read>(read)();
    } catch (const RomError &error) {
        Fail("read", path, error);
    }
}

// The same for a write: "cannot write "<path>": <reason>".
template <typename Write>
auto Writing(const QString &path, Write &&write)
{
    try {
        return std::forward<Write>(write)();
    } catch (const RomError &error) {
        Fail("write", path, error);
    }
}

} // namespace RomFile
