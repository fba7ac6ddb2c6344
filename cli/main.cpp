#include "cli/Commands.h"
#include "cli/QtMessageFilter.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

int main(int argc, char *argv[])
{
    // Drawing the codes on an exported picture needs a platform, but never a display:
    // the offscreen one draws the same glyphs, over ssh, in CI and under a desktop
    // alike. A platform named in the environment (xcb without DISPLAY, say) would
    // abort the program, so it is not asked for.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    InstallQtMessageFilter();
    // The application object sees only the program's name: Qt's own options
    // (-platform, -style ...) are no options of this program, and the arguments are
    // read below, byte for byte.
    int applicationArgc = 1;
    char *applicationArgv[] = {argv[0], nullptr};
    // The commands that only read and patch files start no platform at all.
    const std::unique_ptr<QCoreApplication> application = CommandLineDraws(argc, argv)
        ? std::make_unique<QGuiApplication>(applicationArgc, applicationArgv)
        : std::make_unique<QCoreApplication>(applicationArgc, applicationArgv);
    QCoreApplication::setApplicationName(QStringLiteral("kvz-color"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KVZ_VERSION));
    return RunCommandLine(argc, argv);
}
