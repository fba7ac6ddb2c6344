#include "cli/Output.h"

#include <QCoreApplication>

#include <cstdio>

void PrintOut(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

void PrintError(const QString &line)
{
    // A message is one line whatever it quotes: a newline inside a path is shown escaped.
    QString flat = line;
    flat.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    const QString program = QCoreApplication::applicationName();
    std::fprintf(stderr, "%s: %s\n", program.toLocal8Bit().constData(), flat.toLocal8Bit().constData());
    std::fflush(stderr);
}
