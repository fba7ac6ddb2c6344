#pragma once

#include "model/ConsoleLevels.h"
#include "platform/TColor.h"

#include <QString>

#include <array>

class QWidget;
class ScaledPicture;
class TForm1;

// What the tests check of a colour seen on the cars before it is taken.
namespace PreviewChecks {

// Whether the main window shows colours (at levels) on its picture, swatches and codes,
// exactly as it shows them once they are taken. Empty when so, else what differs.
QString WindowShows(TForm1 &form, const std::array<TColor, 3> &colours, ConsoleLevels levels = ConsoleLevels::Linear);

// Whether the cars can be seen while dialog is open: it stands clear of the main window's
// picture, or shows ownPicture, a copy of that picture. Empty when so, else what is wrong.
QString CarsInView(TForm1 &form, const QWidget *dialog, const ScaledPicture *ownPicture);

} // namespace PreviewChecks
