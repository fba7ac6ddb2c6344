#pragma once

// For a command-line program's start: standard output and error carry the program's
// bytes as they are, "\n" as "\n" and a PNG byte for byte, whatever the system, and a
// console shows the program's UTF-8 text as such.
void KeepStandardStreamsAsBytes();
