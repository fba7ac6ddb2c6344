#pragma once

#include <QString>

// True when both names lead to one file on disk, whatever links, folders or spellings
// lead there (a file compared with itself by another name included); false when
// either cannot be looked at.
bool IsSameFile(const QString &a, const QString &b);
