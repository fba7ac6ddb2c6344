#include "cli/Commands.h"
#include "cli/QtMessageFilter.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    InstallQtMessageFilter();
    // No command draws with a font or shows anything: no platform, no font database,
    // and so no display is ever needed.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kvz-color"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KVZ_VERSION));
    return RunCommandLine(QCoreApplication::arguments());
}
