#pragma once

#include <QString>

#include <functional>

// The plain message box: the text and one OK button, modal. The editor installs
// a real box; a program without windows prints the text instead.
void ShowMessage(const QString &text);

using MessageHandler = std::function<void(const QString &)>;
// Returns the handler that was in place, so a caller can put it back; an empty
// handler restores printing to standard error.
MessageHandler SetMessageHandler(MessageHandler handler);
