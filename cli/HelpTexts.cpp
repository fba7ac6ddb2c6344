/*
 * Builds the shared --help sections as fixed text (colour notations, slot names, preset names,
 * exit statuses), which a command's help puts together with Join.
 */
#include "cli/HelpTexts.h"

namespace HelpTexts {

QString Colors()
{
    // The examples #DB2449 and 0x4924DB name the same colour, their three bytes in reverse order.
    return QStringLiteral("Colours:\n"
                          "  042C       a console colour code: 0, then the blue, green and red digits,\n"
                          "             each one of 0 2 4 6 8 A C E (an odd digit is no console colour)\n"
                          "  #DB2449    red, green and blue, as on the web\n"
                          "  0x4924DB   a 24-bit number 0xBBGGRR: blue, green, red, red in the low byte\n"
                          "  Every colour is snapped to the console's 512 colours, as the editor does.\n");
}

QString Slots()
{
    return QStringLiteral("Slots:\n"
                          "  black, blue, red, green, yellow, opponent1, opponent2, opponent3\n"
                          "             the game's eight palettes, as in the editor's patch menu\n"
                          "  ext1 ... ext24\n"
                          "             the extended palettes of the modified ROM (\"Hack by Qe_\")\n");
}

QString Presets()
{
    return QStringLiteral("Presets (the editor's \"Load default\" buttons), in any case:\n"
                          "  black, blue, red, green, yellow, opp1, opp2, opp3\n"
                          "  or the button's caption (\"Yellow palette\", \"Opp 3 palette\");\n"
                          "  opponent1 ... opponent3 name the opp presets too.\n");
}

QString ExitStatus()
{
    // Status 1 is also what ReportingFailures gives any exception other than a CliError.
    return QStringLiteral("Exit status: 0 done, 1 a file could not be read or written, 2 the command\n"
                          "line is wrong. Nothing is written unless the whole command line is valid.\n");
}

QString Join(const QStringList &sections)
{
    // Each section already ends in a newline, so one more newline leaves a blank line between
    // sections; an empty list gives an empty string.
    return sections.join(QLatin1Char('\n'));
}

} // namespace HelpTexts
