/*
 * Sends every message through one replaceable handler, printing to standard error by default.
 */
#include "platform/Messages.h"

#include <cstdio>
#include <utility>

namespace {
void PrintMessage(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

MessageHandler &CurrentHandler()
{
    static MessageHandler handler = PrintMessage;
    return handler;
}
} // namespace

void ShowMessage(const QString &text)
{
    // The handler is never empty, because SetMessageHandler replaces an empty one with printing.
    CurrentHandler()(text);
}

MessageHandler SetMessageHandler(MessageHandler handler)
{
    if (!handler)
        handler = PrintMessage;
    return std::exchange(CurrentHandler(), std::move(handler));
}
