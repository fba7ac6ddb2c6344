#pragma once

#include "platform/Exception.h"

// Why a ROM file could not be read or patched: the system's reason, or the
// program's own (no regular file, a record an interleaved file cannot take).
// The caller puts the path in front.
class RomError : public Exception
{
public:
    using Exception::Exception;
};
