/*
 * Turns typed colour text into a console colour, or into a message saying why the text was
 * refused. ParseColorText tries the allowed forms in a fixed order: the # web colour, then the 0x
 * number, then the four-digit code. The prefix therefore picks the form before any digit is
 * checked. Web colours and numbers are snapped to the console, while a code must already name a
 * console colour. Every refusal returns clBlack together with a problem text.
 */
#include "model/ColorText.h"

#include "model/ConsoleColor.h"
#include "model/ConsoleLevels.h"

#include <QStringList>

#include <algorithm>

namespace {

// Every character a hexadecimal digit: no sign, no space, no newline at the end (which
// a pattern's $ would let through, and toUInt() would skip).
bool IsHex(const QString &text, qsizetype minDigits, qsizetype maxDigits)
{
    const auto isDigit = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    };
    // Both bounds count characters, so IsHex(text, 4, 4) demands exactly four digits.
    return text.size() >= minDigits && text.size() <= maxDigits && std::all_of(text.begin(), text.end(), isDigit);
}

ParsedColor Refused(const QString &problem)
{
    return {clBlack, problem};
}

ParsedColor Snapped(TColor t)
{
    return {SnapToConsole(t), {}};
}

// Called only after IsHex has seen exactly four hexadecimal digits, so at(0) to at(3) exist and
// each toUInt succeeds.
ParsedColor ParseCode(const QString &text)
{
    if (text.at(0) != QLatin1Char('0'))
        return Refused(QStringLiteral("not a console colour: a colour code starts with 0"));
    int levels[3] = {};
    for (qsizetype i = 1; i < 4; ++i) {
        const QChar digit = text.at(i).toUpper();
        const uint value = QString(digit).toUInt(nullptr, 16);
        // Name the first odd digit: that is the one the user has to change.
        if (value % 2 != 0)
            return Refused(QStringLiteral("not a console colour: digit %1 is odd "
                                          "(the console's digits are 0 2 4 6 8 A C E)")
                               .arg(digit));
        // An even digit halves to its level. For "042C", blue 4 gives level 2, green 2 gives level
        // 1 and red C (12) gives level 6.
        levels[i - 1] = static_cast<int>(value / 2);
    }
    // Blue first, red last.
    return {ColorOfLevels({levels[2], levels[1], levels[0]}), {}};
}

QString FormsList(ColorForms forms)
{
    QStringList names;
    if (forms & ColorForm::Code)
        names << QStringLiteral("a colour code (042C)");
    if (forms & ColorForm::Web)
        names << QStringLiteral("#RRGGBB");
    if (forms & ColorForm::TColorValue)
        names << QStringLiteral("a 24-bit number (0x4924DB)");
    // Zero or one name is returned unjoined; with no forms allowed, the refusal reads "malformed:
    // use " with nothing after it.
    if (names.size() < 2)
        return names.join(QString());
    // With all three forms allowed this gives "a colour code (042C), #RRGGBB or a 24-bit number
    // (0x4924DB)".
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

} // namespace

ParsedColor ParseColorText(const QString &text, ColorForms forms)
{
    // With Web off, text starting with # falls through to the final refusal, because # is not a
    // hexadecimal digit.
    if ((forms & ColorForm::Web) && text.startsWith(QLatin1Char('#'))) {
        const QString digits = text.mid(1);
        if (!IsHex(digits, 6, 6))
            return Refused(QStringLiteral("malformed: a web colour is # and six hexadecimal digits"));
        // Six digits fit in 24 bits, and the shifts take red, green and blue from the top byte
        // down: #DB2449 gives red 0xDB, green 0x24 and blue 0x49.
        const uint rgb = digits.toUInt(nullptr, 16);
        return Snapped(RgbToColor(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                  static_cast<std::uint8_t>(rgb)));
    }
    // The case-insensitive test also accepts 0X.
    if ((forms & ColorForm::TColorValue) && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // One rule: any hexadecimal digits whose number is at most 0xFFFFFF, so a TColor
        // written whole with its zero top byte (0x00BBGGRR) is one too.
        const QString digits = text.mid(2);
        // The minimum of 1 refuses a bare "0x"; since the maximum is the text's own length, length
        // alone never refuses here.
        if (!IsHex(digits, 1, digits.size()))
            return Refused(QStringLiteral("malformed: a 24-bit number is 0x and hexadecimal digits, at most "
                                          "0xFFFFFF"));
        // Leading zeros are stripped before the digits are counted, so 0x00FFFFFF passes while
        // 0x1000000, with seven significant digits, is out of range.
        qsizetype zeros = 0;
        while (zeros < digits.size() && digits.at(zeros) == QLatin1Char('0'))
            ++zeros;
        const QString significant = digits.mid(zeros);
        if (significant.size() > 6)
            return Refused(QStringLiteral("out of range: a 24-bit number 0xBBGGRR is at most 0xFFFFFF"));
        // "0x000" leaves no significant digits, and toUInt of the empty string gives 0, which is
        // black.
        return Snapped(static_cast<TColor>(significant.toUInt(nullptr, 16)));
    }
    // Any four hexadecimal digits reach ParseCode, so "142C" gets the specific "starts with 0"
    // refusal rather than "malformed".
    if ((forms & ColorForm::Code) && IsHex(text, 4, 4))
        return ParseCode(text);
    return Refused(QStringLiteral("malformed: use %1").arg(FormsList(forms)));
}
