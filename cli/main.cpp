#include "cli/Commands.h"
#include "platform/FileCalls.h"
#include "platform/StandardStreams.h"

#include "Version.h"

#include <QCoreApplication>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

int main(int argc, char *argv[])
{
#ifdef M_MMAP_THRESHOLD
    // A picture is a few hundred KiB: freed, it stays in the heap for the next one instead
    // of going back to the system, so the next one does not touch fresh pages again.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
    FileCalls::IgnoreFileSizeSignal();
    KeepStandardStreamsAsBytes();
    ReportClosedPipes();
    // The application object sees only the program's name: Qt's own options
    // (-platform, -style ...) are no options of this program, and the arguments are
    // read below, byte for byte. No command draws with a font or shows anything:
    // no platform, no font database, and so no display is ever needed.
    int applicationArgc = 1;
    char *applicationArgv[] = {argv[0], nullptr};
    QCoreApplication application(applicationArgc, applicationArgv);
    QCoreApplication::setApplicationName(QStringLiteral("kvz-color"));
    QCoreApplication::setApplicationVersion(QLatin1String(KvzVersion));
    return RunCommandLine(argc, argv);
}
