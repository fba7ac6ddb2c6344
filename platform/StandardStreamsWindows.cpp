#include "platform/StandardStreams.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>

void KeepStandardStreamsAsBytes()
{
    // The C runtime opens them as text, which turns every "\n" into "\r\n": a PNG
    // written to standard output would be broken, and a script would read other lines
    // than on Linux.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}
