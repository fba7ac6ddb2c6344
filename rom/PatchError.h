#pragma once

#include "platform/Exception.h"

// Why a patch could not be made or applied. The message says it in words for the
// user; Kind() lets callers and tests tell the cases apart.
class PatchError : public Exception
{
public:
    enum class Reason {
        BadSignature,   // neither "PATCH" nor "BPS1" at the start
        Truncated,      // the patch ends before its own structure does
        Malformed,      // a record or action points outside the files it works on
        PatchCrc,       // the BPS patch's own CRC-32 does not match its contents
        SourceSize,     // the file is not as long as the one the BPS patch was made for
        SourceCrc,      // the file's CRC-32 is not that of the one the BPS patch was made for
        TargetCrc,      // the result's CRC-32 is not the one the BPS patch promises
        TooLarge,       // the result would be larger than this program handles
        BeyondIpsReach, // a change past what IPS offsets can address
        NotInLayout,    // the result cannot be written in the ROM file's layout (SMD, byte-swapped)
    };

    PatchError(Reason reason, const QString &message) : Exception(message), m_reason(reason) {}
    Reason Kind() const { return m_reason; }

private:
    Reason m_reason;
};
