#pragma once

#include <QString>

// The files every chooser of a ROM offers first: a ROM in any of its layouts, under any
// of its usual names; then every file.
inline const QString kRomFilter = QStringLiteral(
    "ROM images (*.bin *.gen *.md *.smd)|*.bin;*.gen;*.md;*.smd|All files (*)|*.*");
