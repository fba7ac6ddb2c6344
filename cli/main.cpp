#include "cli/Commands.h"
#include "cli/QtMessageFilter.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

int main(int argc, char *argv[])
{
    // Drawing the codes on an exported picture needs a platform; over ssh and in CI
    // there is no display, and the offscreen one draws the same glyphs. A platform
    // the user chose is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    InstallQtMessageFilter();
    // The commands that only read and patch files start no platform at all.
    const std::unique_ptr<QCoreApplication> application = CommandLineDraws(argc, argv)
        ? std::make_unique<QGuiApplication>(argc, argv)
        : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kvz-color"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KVZ_VERSION));
    return RunCommandLine(QCoreApplication::arguments());
}
