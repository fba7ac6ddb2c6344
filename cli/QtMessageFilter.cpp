/*
 * Puts a filter in front of Qt's message handler: QStandardPaths warnings that mention the runtime
 * folder are dropped, and every other message goes on to the handler that was installed before.
 */
#include "cli/QtMessageFilter.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler previousHandler = nullptr;

bool IsRuntimeFolderWarning(QtMsgType type, const QString &message)
{
    return type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: "))
        && (message.contains(QLatin1String("XDG_RUNTIME_DIR")) || message.contains(QLatin1String("runtime directory")));
}

void Filter(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (IsRuntimeFolderWarning(type, message))
        return;
    previousHandler(type, context, message);
}

} // namespace

void InstallQtMessageFilter()
{
    previousHandler = qInstallMessageHandler(Filter);
}
