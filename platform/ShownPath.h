#pragma once

#include <QString>

// A file's name as messages show it: absolute, so that it says which file whatever
// the current folder, and with the system's own separators.
QString ShownPath(const QString &path);
