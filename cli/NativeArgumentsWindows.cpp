#include "cli/NativeArguments.h"

#include "cli/CliError.h"

#include <windows.h>

#include <shellapi.h>

QStringList NativeArguments(int argc, const char *const *argv)
{
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    // argv holds the command line in the system's ANSI code page, where a name in any
    // other script has become '?'. The wide command line is the one the user typed,
    // every character of it; text in UTF-16 is what Qt and Windows' file names hold.
    int count = 0;
    LPWSTR *wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr)
        throw UsageError(QStringLiteral("the command line cannot be read"));
    QStringList arguments;
    for (int i = 0; i < count; ++i)
        arguments << QString::fromWCharArray(wide[i]);
    ::LocalFree(wide);
    return arguments;
}
