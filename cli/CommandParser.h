#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The options and arguments of one command, with --help and --version as on the
// program itself. Wraps QCommandLineParser so that its errors end as usage errors
// (exit status 2) and the help names the command in its usage lines.
class CommandParser
{
public:
    // usage: the lines after "Usage: ", e.g. "kvz-color show ROM [--extended] [--json]".
    // notes: sections shown after the options; the exit statuses always close the help.
    CommandParser(QStringList usage, QString description, const QStringList &notes = {});

    QCommandLineParser &parser() { return m_parser; }

    // Parses arguments, the first being the program's name. False when --help or
    // --version has been answered and there is nothing left to do.
    bool Parse(const QStringList &arguments);

    // A command's whole run: parses its arguments (the program and command names
    // first), answers --help and --version, checks its positional arguments as
    // Positionals does and hands them to work. The exit status is success: every
    // failure is thrown.
    int Run(const QStringList &arguments, const QStringList &names, qsizetype min, qsizetype max,
            const std::function<void(const QStringList &given)> &work);

    // The positional arguments, refused with a usage error unless there are
    // between min and max of them. names: what each position means, for messages.
    QStringList Positionals(const QStringList &names, qsizetype min, qsizetype max) const;

    // The value of an option that takes one, or nothing when it was not given.
    std::optional<QString> OptionalValue(const QCommandLineOption &option) const;

    QString HelpText() const;

private:
    QCommandLineParser m_parser;
    QStringList m_usage;
    QString m_notes;
};

// --preset NAME, shared by the commands that take three colours.
QCommandLineOption PresetOption();

// --json, shared by the commands that print a report.
QCommandLineOption JsonOption();

// "kvz-color 1.3.0.4"
QString VersionText();
