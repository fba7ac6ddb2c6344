/*
 * Answers -h/--help and -v/--version from the raw arguments before any Qt object exists. It prints
 * the help text or the version to standard output and returns the exit status. Any other argument
 * is skipped here and left for Qt.
 */
#include "EditorCommandLine.h"

#include "Version.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kHelp[] = "Usage: kvz-color-editor [Qt options]\n"
                         "Pick three console colours for the cars of KVZ, the Mega Drive racing game, on a\n"
                         "live preview of its five vehicles; write them into a ROM image as a six-byte\n"
                         "palette record; save the recoloured preview as a PNG. The editor keeps no\n"
                         "settings. kvz-color does the same work from scripts, without a display.\n"
                         "\n"
                         "Options:\n"
                         "  -h, --help     Shows this help.\n"
                         "  -v, --version  Shows the program's version.\n"
                         "Qt's own options apply as well, such as -platform NAME and -display DISPLAY.\n";

bool IsOption(const char *argument, const char *shortName, const char *longName)
{
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

} // namespace

std::optional<int> AnswerCommandLine(int argc, const char *const *argv)
{
    // Arguments are scanned in order from argv[1], so the first option recognised wins: `-v -h`
    // prints only the version.
    for (int i = 1; i < argc; ++i) {
        if (IsOption(argv[i], "-h", "--help")) {
            std::fputs(kHelp, stdout);
            // The status is 1 when flushing stdout fails or its error flag is set, so a failed
            // write is not reported as success.
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        if (IsOption(argv[i], "-v", "--version")) {
            std::printf("kvz-color-editor %s\n", KvzVersion);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
    }
    return std::nullopt;
}
