// kvz-test-peer: another program at work on a file while a test runs, the same way
// on every system (a forked copy of the test is Unix's alone).
//
//   kvz-test-peer open PATH              holds PATH open for reading, as a viewer would
//   kvz-test-peer lock PATH [MS]         holds the lock a patch takes on PATH
//   kvz-test-peer patch PATH KIND INDEX  patches slot KIND (standard, extended) INDEX red
//
// open and lock print "held" once they hold the file, and let go when their standard
// input closes, or after MS milliseconds. patch prints "patched" or the reason it failed.

#include "platform/FileLock.h"
#include "platform/SystemError.h"
#include "rom/RomError.h"
#include "rom/RomPatcher.h"
#include "rom/RomSlot.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

int Hold(QFile &file, const QStringList &arguments)
{
    std::puts("held");
    std::fflush(stdout);
    if (arguments.size() > 3) {
        QThread::msleep(arguments.at(3).toULong());
        return 0;
    }
    while (std::fgetc(stdin) != EOF) {}
    file.close();
    return 0;
}

int Patch(const QStringList &arguments)
{
    const RomSlot slot{arguments.at(3) == QLatin1String("extended") ? RomSlot::Kind::Extended : RomSlot::Kind::Standard,
                       arguments.at(4).toInt()};
    try {
        WritePaletteInPlace(arguments.at(2), slot, {0x4924DB, 0x0000BD, 0x00008F}, false);
    } catch (const RomError &error) {
        std::puts(error.Message().toUtf8().constData());
        return 1;
    }
    std::puts("patched");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    const QString mode = arguments.at(1);
    if (mode == QLatin1String("patch") && arguments.size() == 5)
        return Patch(arguments);
    QFile file(arguments.at(2));
    if (mode == QLatin1String("open") && file.open(QIODevice::ReadOnly))
        return Hold(file, arguments);
    if (mode == QLatin1String("lock") && file.open(QIODevice::ReadWrite)) {
        try {
            LockExclusively(file);
        } catch (const SystemError &refused) {
            std::puts(refused.Message().toUtf8().constData());
            return 1;
        }
        return Hold(file, arguments);
    }
    return 2;
}
