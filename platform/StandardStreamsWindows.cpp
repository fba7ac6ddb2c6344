#include "platform/StandardStreams.h"

#include <cstdio>
#include <cstdlib>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace {

UINT consoleCodePageBefore = 0;

void GiveTheConsoleItsCodePageBack()
{
    ::SetConsoleOutputCP(consoleCodePageBefore);
}

} // namespace

void KeepStandardStreamsAsBytes()
{
    // The C runtime opens them as text, which turns every "\n" into "\r\n": a PNG
    // written to standard output would be broken, and a script would read other lines
    // than on Linux.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // The program writes UTF-8; a console shows it as such only in that code page,
    // which the console gets back as it was when the program ends.
    DWORD mode = 0;
    const bool console = ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode)
        || ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode);
    if (console && ::GetConsoleOutputCP() != CP_UTF8) {
        consoleCodePageBefore = ::GetConsoleOutputCP();
        ::SetConsoleOutputCP(CP_UTF8);
        std::atexit(GiveTheConsoleItsCodePageBack);
    }
}

void ReportClosedPipes()
{
    // Windows has no signal for a closed pipe: the write fails, and says so.
}
