#pragma once

#include "platform/SystemError.h"

// Why a ROM file could not be read or patched: the system's reason (with its error
// number), or the program's own (no regular file, a record an interleaved file cannot
// take; Code() 0). The caller puts the path in front.
class RomError : public SystemError
{
public:
    using SystemError::SystemError;
    explicit RomError(const QString &reason) : SystemError(0, reason) {}
};
