#pragma once

#include <QRegularExpression>
#include <QString>

// Whether a message gives reason as the system words it. Where Qt asks Windows, a
// missing file is "The system cannot find the file specified." (under Wine "File not
// found."), not the C library's "No such file or directory".
inline bool SaysReason(const QString &message, const QString &reason)
{
    if (message.contains(reason))
        return true;
#ifdef Q_OS_WIN
    static const QRegularExpression missing(QStringLiteral("cannot find the (file|path) specified|File not found"));
    return reason.startsWith(QLatin1String("No such file")) && missing.match(message).hasMatch();
#else
    return false;
#endif
}
