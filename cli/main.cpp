#include "cli/Commands.h"
#include "cli/QtMessageFilter.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    InstallQtMessageFilter();
    // The application object sees only the program's name: Qt's own options
    // (-platform, -style ...) are no options of this program, and the arguments are
    // read below, byte for byte. No command draws with a font or shows anything:
    // no platform, no font database, and so no display is ever needed.
    int applicationArgc = 1;
    char *applicationArgv[] = {argv[0], nullptr};
    QCoreApplication application(applicationArgc, applicationArgv);
    QCoreApplication::setApplicationName(QStringLiteral("kvz-color"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KVZ_VERSION));
    return RunCommandLine(argc, argv);
}
