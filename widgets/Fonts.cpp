#include "widgets/Fonts.h"

#include <QStringList>

QFont FormFont()
{
    QFont font;
    // Tahoma first; then faces of similar width, so the labels keep their designed room.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}
