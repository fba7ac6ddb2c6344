#include "cli/Output.h"

#include "cli/CliError.h"
#include "platform/SystemReason.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>

void WriteOut(const QByteArray &bytes)
{
    // A script that reads a report cut short must not be told all went well.
    errno = 0;
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout)
            == static_cast<std::size_t>(bytes.size())
        && std::fflush(stdout) == 0;
    if (!written) {
        const int error = errno != 0 ? errno : EIO;
        std::clearerr(stdout);
        throw FileError(QStringLiteral("cannot write to standard output: %1").arg(SystemReason(error)));
    }
}

// Text goes out as UTF-8 on every system: what Qt's local encoding is on Linux, and
// on Windows the one encoding that holds every file name (the ANSI code page does not).
void PrintOut(const QString &text)
{
    WriteOut(text.toUtf8());
}

void PrintOutAfterWriting(const QString &written, const QString &text)
{
    try {
        PrintOut(text);
    } catch (const CliError &error) {
        throw FileError(QStringLiteral("\"%1\" was written, but %2").arg(written, error.Message()));
    }
}

QString Printable(const QString &text, Backslashes backslashes)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)
            || (backslashes == Backslashes::Escaped && c == QLatin1Char('\\')))
            shown += QStringLiteral("\\x") + QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

namespace {

// "Cannot" starts a line in the middle of others' sentences; "ROM" and "OUT" stay as they are.
QString LowerFirstWord(QString text)
{
    if (text.size() >= 2 && text.at(0).isUpper() && text.at(1).isLower())
        text[0] = text.at(0).toLower();
    return text;
}

} // namespace

QString ErrorLine(const Exception &error)
{
    if (error.Failed().isEmpty())
        return LowerFirstWord(error.Why());
    return QStringLiteral("%1: %2").arg(LowerFirstWord(error.Failed()), error.Why());
}

void PrintError(const QString &line)
{
    // A message is one line whatever it quotes, and a name cannot speak to the terminal.
    const QString flat = Printable(line, Backslashes::Kept);
    const QString program = QCoreApplication::applicationName();
    std::fprintf(stderr, "%s: %s\n", program.toUtf8().constData(), flat.toUtf8().constData());
    std::fflush(stderr);
}
