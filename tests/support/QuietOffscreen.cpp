/*
 * Filters Qt's messages through a handler that drops only warnings beginning "This plugin does not
 * support" and passes every other message to the handler it replaced.
 */
#include "support/QuietOffscreen.h"

#include <QString>
#include <QtGlobal>

namespace {
QtMessageHandler previousHandler = nullptr;

void Filter(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    previousHandler(type, context, message);
}
} // namespace

void InstallQuietOffscreenMessages()
{
    previousHandler = qInstallMessageHandler(Filter);
}
