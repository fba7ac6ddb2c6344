#include "model/PictureExport.h"

#include "model/CodeFont.h"
#include "model/ConsoleColor.h"
#include "model/PngWriter.h"
#include "platform/WholeFile.h"

namespace {

// Top-left corners of the three codes' first character cells: the empty black
// cell at the template's bottom right, one 12-pixel line per colour.
constexpr int kCodeLeft = 265;
constexpr std::array<int, 3> kCodeTops{200, 212, 224};

} // namespace

TBitmap PictureWithCodes(TBitmap shownPicture, const std::array<TColor, 3> &colours)
{
    // This may still share the shown picture's pixels; the bitmap copies them before the
    // first pixel is set, so the codes never reach the screen. Pixels nobody else holds
    // are written in place: no second picture's worth of fresh memory.
    // White glyph pixels only, no background: everything else keeps its colour.
    for (std::size_t k = 0; k < colours.size(); ++k)
        CodeFont::DrawText(shownPicture, kCodeLeft, kCodeTops[k], ColorCode(colours[k]), clWhite);
    return shownPicture;
}

void ExportPicture(FileDialog &dialog, TBitmap shownPicture, const std::array<TColor, 3> &colours)
{
    if (!dialog.Execute())
        return;
    RequireNameAsShown(dialog.FileName);
    WriteWholeFile(dialog.FileName, EncodePng(PictureWithCodes(std::move(shownPicture), colours)));
}
