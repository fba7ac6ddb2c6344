/*
 * Runs the export command. It adds the --preset and --levels options and lets CommandParser::Run
 * check the arguments. The work callback then turns the colour words or the preset into a
 * PaletteChoice and picks linear or measured levels. PreviewPng renders the picture in memory as
 * PNG bytes. Those bytes go either to standard output, alone, or to the named file; after a file
 * write, one report line with the path and the three colour codes follows.
 */
#include "cli/CliError.h"
#include "cli/ColorArguments.h"
#include "cli/CommandParser.h"
#include "cli/Commands.h"
#include "cli/HelpTexts.h"
#include "cli/Output.h"
#include "editor/Preview.h"
#include "model/ConsoleColor.h"
#include "model/ConsoleLevels.h"
#include "platform/WholeFile.h"

int RunExport(const QStringList &arguments)
{
    CommandParser command({QStringLiteral("kvz-color export OUT.png COLOR1 COLOR2 COLOR3"),
                           QStringLiteral("kvz-color export OUT.png --preset NAME")},
                          QStringLiteral("Saves the editor's preview of the five vehicles in those colours, with\n"
                                         "the three colour codes printed on it: the same PNG file, byte for byte,\n"
                                         "as the editor's \"Save Image As...\". An existing OUT.png is replaced.\n"
                                         "OUT.png \"-\" writes the picture to standard output instead."),
                          {HelpTexts::Colors(), HelpTexts::Presets()});
    const QCommandLineOption presetOption = PresetOption();
    command.parser().addOption(presetOption);
    const QCommandLineOption levelsOption(
        QStringLiteral("levels"),
        QStringLiteral("How the car colours are drawn: linear (the default, the editor's usual picture) or "
                       "measured (as the console's video output shows them, like the editor's \"Show colours "
                       "as on the console\")."),
        QStringLiteral("levels"));
    command.parser().addOption(levelsOption);
    const QStringList positionals{QStringLiteral("OUT.png"), QStringLiteral("colours")};
    // One to four positionals: OUT.png plus up to three colour words, so "export OUT.png --preset
    // NAME" passes the count check. The colour words and the --preset value reach
    // ParsePaletteChoice together.
    return command.Run(arguments, positionals, 1, 4, [&](const QStringList &given) {
        const QString path = given.at(0);
        const PaletteChoice choice = ParsePaletteChoice(given.mid(1), command.OptionalValue(presetOption));
        // Linear unless --levels is given. OptionalValue refuses a repeated --levels, and an
        // unknown name is a usage error rather than a fallback to linear.
        ConsoleLevels levels = ConsoleLevels::Linear;
        if (const std::optional<QString> name = command.OptionalValue(levelsOption)) {
            const std::optional<ConsoleLevels> named = LevelsFromName(*name);
            if (!named)
                throw UsageError(QStringLiteral("unknown levels \"%1\": use linear or measured").arg(*name));
            levels = *named;
        }

        // "-" is standard output, as for most programs: the picture alone, no report.
        if (path == QLatin1String("-")) {
            // Nothing else is written to standard output here, so the stream holds only the PNG
            // bytes.
            WriteOut(PreviewPng(choice.colors, levels));
            return;
        }
        // A failure is already one line: Cannot create file "<full path>". <reason>
        WriteWholeFile(path, PreviewPng(choice.colors, levels));
        // The report reads e.g. "out.png: A B C", with ColorCode giving each of the three colours
        // in order.
        PrintOutAfterWriting(path,
                             QStringLiteral("%1: %2 %3 %4\n")
                                 .arg(path, ColorCode(choice.colors[0]), ColorCode(choice.colors[1]),
                                      ColorCode(choice.colors[2])));
    });
}
