#pragma once

#include <QByteArray>
#include <QStringList>

// The command line as the system hands it over, turned into text.
//
// Windows: the wide command line, whatever argv holds; every name arrives whole.
// Unix: argv's bytes. Qt reads file names as UTF-8: bytes that are not UTF-8 become
// U+FFFD, and the name then leads to another file than the one the user named. Such
// an argument is refused with a usage CliError rather than followed.
QStringList NativeArguments(int argc, const char *const *argv);

// raw as text, each byte that is not part of a UTF-8 character shown as \xFF. Unix only.
QString ShownBytes(const QByteArray &raw);
