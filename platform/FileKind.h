#pragma once

#include <QString>

// What stands at a path that is to be read whole (a ROM, a patch): nothing, a regular
// file, a folder, or something else that is never opened: a pipe (reading would wait
// for a writer), a socket, a device, or a kernel file (/proc, /sys), whose size says
// nothing of what it holds. Each reader words the refusal as its messages do.
enum class FileKind { Missing, Regular, Folder, Other };

FileKind KindOfFile(const QString &path);
