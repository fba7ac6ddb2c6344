#pragma once

#include "platform/TColor.h"

#include <QFlags>
#include <QString>

// Colours typed as text, read the same way by the console colour picker and by
// kvz-color:
//   042C      a console colour code: "0", then the blue, green and red digits, all even
//   #DB2449   red, green, blue as a web colour, snapped to the console
//   0x4924DB  a TColor, 0x00BBGGRR: red in the low byte, snapped to the console
enum class ColorForm : unsigned { Code = 1, Web = 2, TColorValue = 4 };
Q_DECLARE_FLAGS(ColorForms, ColorForm)
Q_DECLARE_OPERATORS_FOR_FLAGS(ColorForms)

constexpr ColorForms kEveryColorForm = ColorForms(ColorForm::Code) | ColorForm::Web | ColorForm::TColorValue;

struct ParsedColor
{
    TColor color = clBlack; // console-legal; meaningful only when problem is empty
    // What is wrong with the text, to follow "<text> is ": "not a console colour:
    // digit D is odd (...)", "malformed: ...", "out of range: ...".
    QString problem;
    bool ok() const { return problem.isEmpty(); }
};

// Reads text in one of the forms allowed; anything else gets a problem that names
// the forms allowed.
ParsedColor ParseColorText(const QString &text, ColorForms forms = kEveryColorForm);
