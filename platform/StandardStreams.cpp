#include "platform/StandardStreams.h"

void KeepStandardStreamsAsBytes()
{
    // Unix streams are bytes already.
}
