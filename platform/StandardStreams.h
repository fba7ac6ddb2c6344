#pragma once

// For a command-line program's start: standard output and error carry the program's
// bytes as they are, "\n" as "\n" and a PNG byte for byte, whatever the system, and a
// console shows the program's UTF-8 text as such.
void KeepStandardStreamsAsBytes();

// For a command-line program's start: a write to a pipe whose reader has gone fails
// with an error the program reports ("Broken pipe"), as it reports a full disk, instead
// of a signal ending the program without a word in the middle of its work.
void ReportClosedPipes();
