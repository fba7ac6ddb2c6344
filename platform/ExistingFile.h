#pragma once

#include "platform/FileCalls.h"

#include <QFile>

#include <memory>

// The existing file at path, open as a QFile for reading, or for reading and writing,
// unbuffered: what is read is what is on disk. Its handle() is for FileCalls. A failure
// throws SystemError with the system's error number, for the caller to put the file's
// name in front.
std::unique_ptr<QFile> OpenExistingFile(const QString &path, FileCalls::Access access);
