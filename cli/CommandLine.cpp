#include "cli/CliError.h"
#include "cli/CommandParser.h"
#include "cli/Commands.h"
#include "cli/HelpTexts.h"
#include "cli/NativeArguments.h"
#include "cli/Output.h"
#include "platform/SameFile.h"

#include <QLatin1String>

#include <exception>
#include <functional>
#include <new>

namespace {

using CommandFunction = int (*)(const QStringList &);

struct Command
{
    const char *name;
    CommandFunction run;
    const char *task; // what it does, for "not enough memory to ..."
};

// One command a line, as --help lists them.
// clang-format off
constexpr Command kCommands[] = {
    {"show", RunShow, "read the palettes"},
    {"patch", RunPatch, "patch the ROM"},
    {"export", RunExport, "export the picture"},
    {"checksum", RunChecksum, "check the checksum"},
    {"info", RunInfo, "read the ROM"},
    {"diff", RunDiff, "make the patch"},
    {"apply", RunApply, "apply the patch"},
};
// clang-format on

// The task of the command the arguments name, for a message about the whole run.
QString TaskOf(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i)
        for (const Command &command : kCommands)
            if (QLatin1String(argv[i]) == QLatin1String(command.name))
                return QLatin1String(command.task);
    return QStringLiteral("run");
}

const QString kCommandList = QStringLiteral(
    "Commands:\n"
    "  show ROM [--extended] [--json]        print the palettes stored in ROM\n"
    "  patch ROM SLOT COLOR1 COLOR2 COLOR3   write three colours into a palette\n"
    "  patch ROM SLOT --preset NAME          write a preset into a palette\n"
    "  patch ROM SLOT ... --ips|--bps OUT    write the change as a patch file instead\n"
    "  export OUT.png COLOR1 COLOR2 COLOR3   save the preview picture in those colours\n"
    "  export OUT.png --preset NAME          save it in a preset's colours\n"
    "  checksum ROM [--fix]                  check or fix the header checksum\n"
    "  info ROM [--json]                     print the layout and the console header\n"
    "  diff ORIGINAL MODIFIED OUT.ips|.bps   write a patch from one file to another\n"
    "  apply ROM PATCH OUT                   write ROM with an IPS or BPS patch applied\n"
    "\n"
    "\"kvz-color COMMAND --help\" tells more about a command.\n");

int RunProgram(const QStringList &arguments)
{
    CommandParser program({QStringLiteral("kvz-color COMMAND [options] ARGUMENTS...")},
                          QStringLiteral("Reads and patches the car palettes of KVZ ROM images, and saves the\n"
                                         "KVZ car colour editor's preview picture, from scripts."),
                          {kCommandList, HelpTexts::Colors(), HelpTexts::Slots(), HelpTexts::Presets()});
    // Everything after the command word is the command's own business.
    program.parser().setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!program.Parse(arguments))
        return static_cast<int>(ExitCode::Success);
    const QStringList rest = program.parser().positionalArguments();
    if (rest.isEmpty())
        throw UsageError(QStringLiteral("no command given; \"kvz-color --help\" lists them"));
    for (const Command &command : kCommands)
        if (rest.first() == QLatin1String(command.name))
            return command.run(QStringList{arguments.first()} + rest);
    throw UsageError(QStringLiteral("unknown command \"%1\"; \"kvz-color --help\" lists them").arg(rest.first()));
}

} // namespace

int ReportingFailures(const std::function<int()> &run, const QString &task)
{
    try {
        return run();
    } catch (const CliError &error) {
        PrintError(ErrorLine(error));
        return static_cast<int>(error.Code());
    } catch (const OutputIsInput &error) {
        // Checked by the core before anything is read, and a wrong command line all the same.
        PrintError(ErrorLine(error));
        return static_cast<int>(ExitCode::UsageError);
    } catch (const std::bad_alloc &) {
        // Outputs are made whole in memory before they are written, and a patch in place
        // is rolled back whatever failed: the files are as they were.
        PrintError(QStringLiteral("not enough memory to %1").arg(task));
        return static_cast<int>(ExitCode::FileError);
    } catch (const Exception &error) {
        // Nothing the core throws is about the command line: the file side failed.
        PrintError(ErrorLine(error));
        return static_cast<int>(ExitCode::FileError);
    } catch (const std::exception &error) {
        PrintError(QString::fromLocal8Bit(error.what()));
        return static_cast<int>(ExitCode::FileError);
    }
}

int RunCommandLine(int argc, const char *const *argv)
{
    return ReportingFailures([&] { return RunProgram(NativeArguments(argc, argv)); }, TaskOf(argc, argv));
}
