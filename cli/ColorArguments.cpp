#include "cli/ColorArguments.h"

#include "cli/CliError.h"
#include "editor/PresetPalettes.h"
#include "model/ColorText.h"
#include "model/ConsoleColor.h"
#include "rom/PaletteRecord.h"

#include <QRegularExpression>

namespace {

QString Quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Names are ASCII: their case is folded only there, so that no other letter (such
// as U+212A KELVIN SIGN, which Unicode lower-cases to "k") passes for one of theirs.
QString AsciiLower(QString text)
{
    for (QChar &c : text)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return text;
}

// The normal form of a preset name: lower case, no spaces, no " palette", and
// "opponent" shortened to the buttons' "opp".
QString PresetNameKey(QString name)
{
    name = AsciiLower(name);
    name.remove(QRegularExpression(QStringLiteral("\\s+")));
    if (name.endsWith(QLatin1String("palette")))
        name.chop(7);
    if (name.startsWith(QLatin1String("opponent")))
        name.replace(0, 8, QStringLiteral("opp"));
    return name;
}

} // namespace

TColor ParseColor(const QString &text)
{
    const ParsedColor parsed = ParseColorText(text);
    if (!parsed.ok())
        throw UsageError(QStringLiteral("colour %1 is %2").arg(Quoted(text), parsed.problem));
    return parsed.color;
}

RomSlot ParseSlot(const QString &text)
{
    // The exact name in any case, nothing before or after it (a newline neither).
    const QString key = AsciiLower(text);
    for (const RomSlot &slot : StandardSlots())
        if (slot.Key() == key)
            return slot;
    static const QRegularExpression extended(QRegularExpression::anchoredPattern(QStringLiteral("ext([1-9][0-9]?)")));
    const QRegularExpressionMatch match = extended.match(key);
    if (match.hasMatch()) {
        const int number = match.captured(1).toInt();
        if (ExtendedSlot::IsValid(number - 1))
            return {RomSlot::Kind::Extended, number - 1};
    }
    throw UsageError(QStringLiteral("unknown slot %1: use black, blue, red, green, yellow, opponent1, opponent2, "
                                    "opponent3 or ext1 to ext%2")
                         .arg(Quoted(text), QString::number(ExtendedSlot::Count)));
}

int ParsePreset(const QString &text)
{
    const QString key = PresetNameKey(text);
    for (std::size_t i = 0; i < PresetPalettes.size(); ++i)
        if (!key.isEmpty() && key == PresetNameKey(QString::fromLatin1(PresetPalettes[i].caption)))
            return static_cast<int>(i) + 1;
    throw UsageError(QStringLiteral("unknown preset %1: use black, blue, red, green, yellow, opp1, opp2 or opp3 "
                                    "(or a button caption such as \"Yellow palette\")")
                         .arg(Quoted(text)));
}

PaletteChoice ParsePaletteChoice(const QStringList &colorArguments, const std::optional<QString> &preset)
{
    PaletteChoice choice;
    if (preset) {
        if (!colorArguments.isEmpty())
            throw UsageError(QStringLiteral("give three colours or --preset, not both (extra argument %1)")
                                 .arg(Quoted(colorArguments.first())));
        choice.preset = ParsePreset(*preset);
        // The same snapping as the editor's "Load default" buttons.
        const PresetPalette &palette = PresetPalettes.at(static_cast<std::size_t>(choice.preset - 1));
        for (std::size_t k = 0; k < 3; ++k)
            choice.colors[k] = SnapToConsole(palette.colors[k]);
        return choice;
    }
    if (colorArguments.size() != 3) {
        if (colorArguments.size() > 3)
            throw UsageError(QStringLiteral("too many colours: %1 is a fourth one").arg(Quoted(colorArguments.at(3))));
        throw UsageError(
            QStringLiteral("expected three colours or --preset NAME, got %1 colour(s)").arg(colorArguments.size()));
    }
    for (std::size_t k = 0; k < 3; ++k)
        choice.colors[k] = ParseColor(colorArguments.at(static_cast<qsizetype>(k)));
    return choice;
}
