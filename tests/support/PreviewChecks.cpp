/*
 * Renders a preview afresh from the given colours and compares the main window's picture, swatches
 * and code labels with it, and checks whether a dialog leaves the window's picture in sight. Each
 * check stops at the first difference it finds and returns it as a sentence a failing test can
 * print, or an empty string when all matches.
 */
#include "support/PreviewChecks.h"

#include "editor/Preview.h"
#include "model/ConsoleColor.h"
#include "ui/Unit1.h"
#include "widgets/BitmapImage.h"
#include "widgets/ScaledPicture.h"

namespace PreviewChecks {

namespace {

// A rectangle as WxH+X+Y: a 40x30 rectangle at (5, 7) reads 40x30+5+7.
QString Text(const QRect &r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

} // namespace

QString WindowShows(TForm1 &form, const std::array<TColor, 3> &colours, ConsoleLevels levels)
{
    const Preview taken = RenderPreview(colours, levels);
    const QImage picture = form.Image1->Picture();
    // The rendered image is brought to the window picture's format first, so only pixel values,
    // not how they are stored, decide the match.
    if (picture != ImageOf(taken.picture).convertToFormat(picture.format()))
        return QStringLiteral("the picture is not that of %1 %2 %3")
            .arg(ColorCode(colours[0]), ColorCode(colours[1]), ColorCode(colours[2]));
    TImage *const swatches[] = {form.Image2, form.Image3, form.Image4};
    QLabel *const codes[] = {form.Label4, form.Label5, form.Label6};
    for (std::size_t k = 0; k < 3; ++k) {
        // A swatch shows the colour as the levels display it, while its label names the taken
        // colour itself; only the pixel at (12, 6) is sampled.
        const TColor shown = DisplayColor(taken.colours[k], levels);
        if (swatches[k]->Picture().pixel(12, 6) != qRgb(RedOf(shown), GreenOf(shown), BlueOf(shown)))
            return QStringLiteral("swatch %1 is not %2").arg(k + 1).arg(ColorCode(taken.colours[k]));
        if (codes[k]->text() != ColorCode(taken.colours[k]))
            return QStringLiteral("code %1 reads %2, not %3")
                .arg(k + 1)
                .arg(codes[k]->text(), ColorCode(taken.colours[k]));
    }
    return {};
}

QString CarsInView(TForm1 &form, const QWidget *dialog, const ScaledPicture *ownPicture)
{
    // The picture's rectangle in global coordinates, so that it can be compared with the dialog's
    // frame geometry.
    const QRect picture(form.Image1->mapToGlobal(QPoint(0, 0)), form.Image1->size());
    const QRect frame = dialog->frameGeometry();
    // A dialog clear of the picture leaves the cars in sight, so it needs no copy of its own.
    if (!frame.intersects(picture))
        return {};
    if (!ownPicture->isVisible())
        return QStringLiteral("the dialog (%1) covers the picture (%2) and shows none of its own")
            .arg(Text(frame), Text(picture));
    // Seen whole, not scrolled or clipped away inside the dialog, and no smaller than it may be.
    const QRect seen = ownPicture->visibleRegion().boundingRect();
    if (seen != ownPicture->rect() || ownPicture->width() < ownPicture->minimumSizeHint().width()
        || ownPicture->height() < ownPicture->minimumSizeHint().height())
        return QStringLiteral("the dialog's own picture (%1) is seen only at %2")
            .arg(Text(ownPicture->rect()), Text(seen));
    // The images are compared pixel by pixel, so the copy must show the same picture, not just one
    // of the same size.
    if (ownPicture->Picture() != form.Image1->Picture())
        return QStringLiteral("the dialog's own picture is not the window's");
    return {};
}

} // namespace PreviewChecks
