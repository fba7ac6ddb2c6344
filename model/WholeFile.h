#pragma once

#include <QByteArray>
#include <QString>

// Makes contents the whole of the file at path, creating it or replacing it.
//
// A regular file is written beside its final name and renamed over it once every
// byte is on disk: a failure leaves no partial file and keeps an older file of
// that name as it was. A device or pipe is written where it is, never replaced.
//
// Throws Exception, the system's reason last:
//   Cannot create file "<full path>". Permission denied
//   Cannot write file "<full path>". No space left on device
void WriteWholeFile(const QString &path, const QByteArray &contents);
