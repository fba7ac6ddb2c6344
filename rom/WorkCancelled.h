#pragma once

#include "platform/Exception.h"

// Thrown by long work (a patch made or applied) that was asked to stop. Nothing has
// been written when it leaves the work: callers end quietly, as after a Cancel.
class WorkCancelled : public Exception
{
public:
    WorkCancelled() : Exception(QStringLiteral("Cancelled: nothing was written")) {}
};
