#include "platform/StandardStreams.h"

#include <csignal>

void KeepStandardStreamsAsBytes()
{
    // Unix streams are bytes already.
}

void ReportClosedPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}
