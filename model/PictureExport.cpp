#include "model/PictureExport.h"

#include "model/ConsoleColor.h"
#include "model/PngWriter.h"
#include "model/WholeFile.h"
#include "platform/Fonts.h"

#include <QPainter>

namespace {

// Top-left corners of the three codes' first character cells: the empty black
// cell at the template's bottom right, one 12-pixel line per colour.
constexpr int kCodeLeft = 265;
constexpr std::array<int, 3> kCodeTops{200, 212, 224};

} // namespace

QImage PictureWithCodes(const QImage &shownPicture, const std::array<TColor, 3> &colours)
{
    // This may still share the shown picture's pixels; QImage copies them before the
    // painter's first write, so the codes never reach the screen.
    QImage picture = shownPicture.convertToFormat(QImage::Format_RGB888);
    if (picture.isNull())
        return picture;

    QFont font = FormFont();
    // Glyph pixels are pure white, with no edge blended into the background.
    font.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255));
    // Text is drawn on its baseline; the line box starts one ascent above it.
    // The background mode stays transparent: only glyph pixels change.
    const int ascent = painter.fontMetrics().ascent();
    for (std::size_t k = 0; k < colours.size(); ++k)
        painter.drawText(kCodeLeft, kCodeTops[k] + ascent, ColorCode(colours[k]));
    return picture;
}

void ExportPicture(FileDialog &dialog, const QImage &shownPicture, const std::array<TColor, 3> &colours)
{
    if (!dialog.Execute())
        return;
    WriteWholeFile(dialog.FileName, EncodePng(PictureWithCodes(shownPicture, colours)));
}
