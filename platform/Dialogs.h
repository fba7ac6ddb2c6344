#pragma once

#include "platform/TColor.h"

#include <QString>

// The two kinds of modal question the editor asks. The windows own real Qt
// dialogs behind these; code without widgets sees only this much.

class ColorDialog
{
public:
    virtual ~ColorDialog() = default;
    TColor Color = clBlack;
    // Shows the dialog on Color; true and the chosen colour in Color on OK.
    virtual bool Execute() = 0;
};

class FileDialog
{
public:
    virtual ~FileDialog() = default;
    // The name proposed at the next opening; after OK, the full path chosen.
    QString FileName;
    virtual bool Execute() = 0;
};
