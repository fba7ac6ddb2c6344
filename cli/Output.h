#pragma once

#include <QString>

class Exception;

// The program's only ways to the terminal.

// Text as it is, on standard output. Throws a file CliError with the system's
// reason when standard output does not take it all (a full disk, a closed pipe).
void PrintOut(const QString &text);
// The same after a file was written: a failure says that the file was written all
// the same ("<path>" was written, but cannot write to standard output: ...).
void PrintOutAfterWriting(const QString &written, const QString &text);
// Bytes as they are (a picture), on standard output; fails as PrintOut does.
void WriteOut(const QByteArray &bytes);
// One line on standard error, after the program's name: "kvz-color: <line>". The
// control characters of the file names and arguments it quotes are shown escaped.
void PrintError(const QString &line);
// An error in the one style of the program's lines, "<failed>: <why>", its first word
// in lower case ("cannot create file "/tmp/x.png": No space left on device"), where
// the editor's box reads "Cannot create file "/tmp/x.png". No space left on device".
QString ErrorLine(const Exception &error);

// Text as it may be shown on a terminal: a control character (which could move the
// cursor, set the window's title or start a line that looks like the program's own)
// is shown as \xNN. Escaped backslashes are shown so too, so that the text reads
// back unambiguously (header titles); kept ones stay (Windows' separators in names).
enum class Backslashes { Kept, Escaped };
QString Printable(const QString &text, Backslashes backslashes);
