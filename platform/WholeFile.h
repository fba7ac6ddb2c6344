#pragma once

#include <QByteArray>
#include <QString>

// Makes contents the whole of the regular file at path, creating it or replacing it.
//
// The name is followed to the file as bytes (symbolic links, linked folders and the
// working folder included), never as text: a name on disk that is not UTF-8 is
// written as itself, not as the name it reads like. A symbolic link whose file is not
// there yet gets that file, and stays a link.
//
// A new file, or one that a renamed copy can stand in for, is written beside its
// final name as ".<name>.kvz-XXXXXX" and renamed over it once every byte is on disk:
// a failure leaves no partial file and keeps an older file of that name as it was.
// The renamed copy takes over the old file's mode and extended attributes, its access
// list among them. A file that a rename would change otherwise (other hard links,
// another owner or group, an attribute the copy cannot be given, a folder the user
// may not write in) keeps being that file: the new contents go to such a temporary
// file first, whole and on disk, and are then copied over it; only a kill during that
// copy leaves it part new, part old, with the whole new file beside it. In a folder
// the user may not write in there is no room for that copy, and the file is
// overwritten directly. Either way room for the new contents is taken first, so a
// full disk leaves the old contents whole. No temporary file stays behind after a
// failure. A pipe, socket or device is refused, never opened, and so is
// a kernel file (/proc, /sys) or a new name in a kernel folder.
//
// Throws Exception, the system's reason last:
//   Cannot create file "<full path>". Permission denied
//   Cannot create file "<full path>". Is a named pipe
//   Cannot create file "<full path>". Is a kernel file, not a regular file
//   Cannot write file "<full path>". No space left on device
void WriteWholeFile(const QString &path, const QByteArray &contents);

// For a name a file dialog gave: Qt shows a name on disk that is not UTF-8 with
// U+FFFD in place of the odd bytes, and writing that text would make another file.
// Throws the exception above with "Invalid or incomplete multibyte or wide character"
// when no file of exactly that name exists but one beside it reads the same; a file
// that is there under that very name is the one meant.
void RequireNameAsShown(const QString &path);
