/*
 * Turns the three colours into one line of codes and reads such a line back. ParsePaletteText
 * splits at runs of whitespace, commas or semicolons, refuses any count but three with one
 * problem, and otherwise hands each word to ParseColorText, collecting one problem per word that
 * fails; Quoted shortens the text named in those problems.
 */
#include "model/PaletteText.h"

#include "model/ColorText.h"
#include "model/ConsoleColor.h"

#include <QRegularExpression>

namespace {

// Enough of a long text to recognise it by, on one line.
QString Quoted(const QString &text)
{
    constexpr qsizetype kShown = 40;
    QString shown = text.simplified();
    // A text of 50 characters after simplifying shows its first 39 and an ellipsis, 40 characters
    // in all.
    if (shown.size() > kShown)
        shown = shown.left(kShown - 1) + QChar(0x2026);
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

} // namespace

QString PaletteCodes(const std::array<TColor, 3> &colors)
{
    return ColorCode(colors[0]) + QLatin1Char(' ') + ColorCode(colors[1]) + QLatin1Char(' ') + ColorCode(colors[2]);
}

ParsedPalette ParsePaletteText(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    const QStringList words = text.split(separators, Qt::SkipEmptyParts);
    ParsedPalette parsed;
    if (words.isEmpty()) {
        parsed.problems << QStringLiteral("there is no text to read; copy three colour codes such as "
                                          "\"042C 000A 0008\", or three #RRGGBB colours, first.");
        return parsed;
    }
    if (words.size() != 3) {
        parsed.problems << QStringLiteral("%1 holds %2 words, not the three colours of colours 1, 2 and 3 "
                                          "(such as \"042C 000A 0008\").")
                               .arg(Quoted(text))
                               .arg(words.size());
        return parsed;
    }
    // Every word is tried even after one fails, so one paste names all its bad words.
    for (std::size_t k = 0; k < 3; ++k) {
        const QString &word = words.at(static_cast<qsizetype>(k));
        const ParsedColor colour = ParseColorText(word, ColorForms(ColorForm::Code) | ColorForm::Web);
        if (colour.ok())
            parsed.colors[k] = colour.color;
        else
            parsed.problems << QStringLiteral("colour %1, %2, is %3.").arg(k + 1).arg(Quoted(word), colour.problem);
    }
    return parsed;
}
