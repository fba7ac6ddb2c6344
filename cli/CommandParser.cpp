/*
 * Wraps QCommandLineParser for each command. The constructor adds -h/--help and -v/--version and
 * keeps the usage lines and notes, with the exit-status section always appended last. Parse turns
 * Qt's parse errors into UsageError and answers help or version. Run chains Parse, Positionals and
 * the command's work callback, so Run itself only returns success and every failure leaves as an
 * exception. OptionalValue refuses an option given twice. HelpText puts the command's own usage
 * lines in front of the options part of Qt's generated help.
 */
#include "cli/CommandParser.h"

#include "cli/CliError.h"
#include "cli/HelpTexts.h"
#include "cli/Output.h"

#include <QCoreApplication>

#include <algorithm>

CommandParser::CommandParser(QStringList usage, QString description, const QStringList &notes)
    : m_usage(std::move(usage)), m_notes(HelpTexts::Join(notes + QStringList{HelpTexts::ExitStatus()}))
{
    // Kept in the parser so that HelpText can read it back with applicationDescription().
    m_parser.setApplicationDescription(description);
    // Not addHelpOption(): its --help-all promises Qt's own options, which mean nothing here.
    m_parser.addOption(
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help.")));
    m_parser.addOption(QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                          QStringLiteral("Shows the program's version.")));
}

bool CommandParser::Parse(const QStringList &arguments)
{
    // parse() rather than process(): Qt's process() prints its own error and exits, while this
    // turns the error text into a UsageError with exit status 2.
    if (!m_parser.parse(arguments))
        throw UsageError(m_parser.errorText());
    // Help is checked before version, so "-h -v" prints only the help.
    if (m_parser.isSet(QStringLiteral("help"))) {
        PrintOut(HelpText());
        return false;
    }
    if (m_parser.isSet(QStringLiteral("version"))) {
        PrintOut(VersionText() + QLatin1Char('\n'));
        return false;
    }
    return true;
}

int CommandParser::Run(const QStringList &arguments, const QStringList &names, qsizetype min, qsizetype max,
                       const std::function<void(const QStringList &given)> &work)
{
    // The command word is no argument of the command's own.
    if (Parse(arguments.mid(1)))
        work(Positionals(names, min, max));
    // Also reached after --help or --version, which both count as success.
    return static_cast<int>(ExitCode::Success);
}

QStringList CommandParser::Positionals(const QStringList &names, qsizetype min, qsizetype max) const
{
    const QStringList given = m_parser.positionalArguments();
    // names.at(given.size()) is the first missing position. E.g. with names {ROM, SLOT, colours}
    // and only a ROM given, the message is "missing SLOT". This needs names to have at least min
    // entries.
    if (given.size() < min)
        throw UsageError(QStringLiteral("missing %1 (see --help)").arg(names.at(given.size())));
    // given.at(max) is the first surplus word: with max 4 and five words given, the fifth is
    // quoted.
    if (given.size() > max)
        throw UsageError(QStringLiteral("unexpected argument \"%1\" (see --help)").arg(given.at(max)));
    // An empty argument names no file, slot or colour; Qt's file classes would only
    // complain in their own words.
    for (qsizetype i = 0; i < given.size(); ++i)
        if (given.at(i).isEmpty())
            throw UsageError(QStringLiteral("the %1 argument is empty").arg(names.at(std::min(i, names.size() - 1))));
    return given;
}

std::optional<QString> CommandParser::OptionalValue(const QCommandLineOption &option) const
{
    if (!m_parser.isSet(option))
        return std::nullopt;
    // QCommandLineParser keeps every value and value() gives the last: a second one
    // would silently win.
    const QStringList values = m_parser.values(option);
    // E.g. "--preset a --preset b" gives: --preset is given 2 times ("a", "b"); give it once. The
    // message uses the option's last name, which is the long one when a short name comes first.
    if (values.size() > 1)
        throw UsageError(
            QStringLiteral("--%1 is given %2 times (\"%3\"); give it once")
                .arg(option.names().constLast(), QString::number(values.size()), values.join(QLatin1String("\", \""))));
    return values.constFirst();
}

QString CommandParser::HelpText() const
{
    // QCommandLineParser's own usage line knows nothing of commands: ours replaces
    // it, and its options table follows.
    QString text;
    for (qsizetype i = 0; i < m_usage.size(); ++i)
        text += (i == 0 ? QStringLiteral("Usage: ") : QStringLiteral("       ")) + m_usage.at(i) + QLatin1Char('\n');
    // The description is followed by one blank line before the options part.
    text += m_parser.applicationDescription() + QLatin1String("\n\n");
    const QString generated = m_parser.helpText();
    // Everything before "Options:" in Qt's text, its own usage line and description, is dropped.
    // trimmed() removes the blank lines Qt leaves at the end.
    const qsizetype options = generated.indexOf(QLatin1String("Options:"));
    text += generated.mid(options).trimmed() + QLatin1Char('\n');
    if (!m_notes.isEmpty())
        text += QLatin1Char('\n') + m_notes;
    return text;
}

QCommandLineOption PresetOption()
{
    return QCommandLineOption(QStringLiteral("preset"),
                              QStringLiteral("Use the colours of the preset <name> instead of three colours."),
                              QStringLiteral("name"));
}

QCommandLineOption JsonOption()
{
    return QCommandLineOption(QStringLiteral("json"), QStringLiteral("Print the same as JSON."));
}

QString VersionText()
{
    return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
}
