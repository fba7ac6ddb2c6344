#pragma once

#include <QByteArray>
#include <QString>

// Makes contents the whole of the regular file at path, creating it or replacing it.
//
// A new file, or one that a renamed copy can stand in for, is written beside its
// final name and renamed over it once every byte is on disk: a failure leaves no
// partial file and keeps an older file of that name as it was. A file that a rename
// would change otherwise (other hard links, another owner or group, a folder the
// user may not write in) is overwritten in place instead; room for the new contents
// is taken first, so a full disk still leaves the old contents whole.
// A pipe, socket or device is refused, never opened; so is a name that stands for a
// file whose name on disk is not UTF-8 (Qt reads such bytes as U+FFFD).
//
// Throws Exception, the system's reason last:
//   Cannot create file "<full path>". Permission denied
//   Cannot create file "<full path>". Is a named pipe
//   Cannot write file "<full path>". No space left on device
void WriteWholeFile(const QString &path, const QByteArray &contents);
