#include "platform/SystemReason.h"

#include <cerrno>
#include <system_error>

QString SystemReason(int error)
{
#ifdef Q_OS_WIN
    // The Windows file calls turn a sharing violation into EBUSY (WindowsErrors).
    if (error == EBUSY)
        return QStringLiteral("It is open in another program");
#endif
    return QString::fromStdString(std::generic_category().message(error));
}
