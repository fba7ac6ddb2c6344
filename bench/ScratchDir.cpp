/*
 * Makes one temporary folder beside the program on the first call, keeps it for the program's
 * life, and returns its path each call.
 */
#include "ScratchDir.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <stdexcept>

QString ScratchDir()
{
    static const QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/scratch-XXXXXX"));
    if (!dir.isValid())
        throw std::runtime_error("cannot create the benchmarks' scratch folder");
    return dir.path();
}
