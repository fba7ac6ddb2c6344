#pragma once

#include "platform/Exception.h"
#include "platform/SystemReason.h"

#include <QRandomGenerator>
#include <QString>

#include <cerrno>

// What the Unix and the Windows whole-file writers share: their failures, worded
// alike on every system,
//   Cannot create file "<full path>". <reason>
//   Cannot write file "<full path>". <reason>
// and the names of their temporary files.
namespace WholeFileParts {

[[noreturn]] inline void CannotCreate(const QString &path, const QString &reason)
{
    throw Exception(QStringLiteral("Cannot create file \"%1\"").arg(path), reason);
}

[[noreturn]] inline void CannotWrite(const QString &path, const QString &reason)
{
    throw Exception(QStringLiteral("Cannot write file \"%1\"").arg(path), reason);
}

// Six letters that make a temporary file's name unlike any other: ".shot.png.kvz-a8Zq3x".
inline QString RandomSuffix()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix = QStringLiteral(".kvz-");
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return suffix;
}

// Makes a temporary file, create(suffix) trying one name with that suffix and
// returning 0 or its error number; a name that is taken is tried again with another
// suffix. Returns the suffix of the file made; any other error is thrown.
template <typename Create>
QString CreateWithFreshSuffix(Create &&create, const QString &shownPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString suffix = RandomSuffix();
        const int error = create(suffix);
        if (error == EEXIST)
            continue;
        if (error != 0)
            CannotCreate(shownPath, SystemReason(error));
        return suffix;
    }
    CannotCreate(shownPath, SystemReason(EEXIST));
}

} // namespace WholeFileParts
