#pragma once

#include "platform/Messages.h"

#include <QStringList>

#include <utility>

// Collects every text shown with ShowMessage while it lives, instead of showing it,
// and puts the previous handler back when it goes.
class MessageRecorder
{
public:
    MessageRecorder() : m_previous(SetMessageHandler([this](const QString &text) { messages.append(text); })) {}
    ~MessageRecorder() { SetMessageHandler(std::move(m_previous)); }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    QStringList messages;

private:
    MessageHandler m_previous;
};
