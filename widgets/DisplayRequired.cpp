#include "widgets/DisplayRequired.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

// Qt's message handler is one plain function for the whole process: the state of the
// one DisplayRequired that holds it.
const char *g_program = nullptr;
QtMessageHandler g_previous = nullptr;
std::vector<HeldMessage> g_held;

// What is missing, from what the process was given.
QByteArray NoDisplayReason()
{
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty() && wayland.isEmpty())
        return QByteArrayLiteral("no display to open the window on (DISPLAY is not set)");
    return QByteArrayLiteral("no display to open the window on (cannot connect to \"")
        + (display.isEmpty() ? wayland : display) + QByteArrayLiteral("\")");
}

void HoldMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: %s\n", g_program, NoDisplayReason().constData());
        std::fflush(stderr);
        // Qt would abort next; nothing of this run needs cleaning up.
        std::_Exit(EXIT_FAILURE);
    }
    g_held.push_back({type, QByteArray(context.category), text});
}

} // namespace

DisplayRequired::DisplayRequired(const char *program)
{
    g_program = program;
    g_previous = qInstallMessageHandler(HoldMessage);
}

DisplayRequired::~DisplayRequired()
{
    Connected();
}

void DisplayRequired::Connected()
{
    if (!g_previous)
        return;
    qInstallMessageHandler(g_previous);
    const QtMessageHandler handler = g_previous;
    g_previous = nullptr;
    for (const HeldMessage &message : g_held) {
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         message.category.isEmpty() ? nullptr : message.category.constData());
        handler(message.type, context, message.text);
    }
    g_held.clear();
}
