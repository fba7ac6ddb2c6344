#include "Version.h"
#include "cli/Commands.h"
#include "platform/FileCalls.h"
#include "platform/StandardStreams.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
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
