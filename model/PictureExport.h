#pragma once

#include "platform/Dialogs.h"
#include "platform/TBitmap.h"
#include "platform/TColor.h"

#include <array>

// The shown picture with the codes of the three colours printed in white in its
// bottom-right cell, colour 1 on top. A picture someone else still holds, such as the
// one on the screen, is left untouched; one handed over for good is written where it lies.
TBitmap PictureWithCodes(TBitmap shownPicture, const std::array<TColor, 3> &colours);

// The "Save Image As..." command. Runs dialog; on OK saves the shown picture with
// the codes of colours, as they are now, as a PNG file named by dialog.FileName.
// Cancel creates and changes nothing. Throws Exception when the file cannot be
// created or written; an older file of that name then stays as it was.
void ExportPicture(FileDialog &dialog, TBitmap shownPicture, const std::array<TColor, 3> &colours);
