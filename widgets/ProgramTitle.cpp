/*
 * One fixed string, the same on every call.
 */
#include "widgets/ProgramTitle.h"

QString ProgramTitle()
{
    return QStringLiteral("KVZ [SMD] car color editor");
}
