#pragma once

#include <QString>

#include <stdexcept>
#include <string>

// Every error the program throws: a std::exception with Message(), which the editor
// shows in its standard error box and kvz-color prints as one line. Kinds that callers
// tell apart derive from it (SystemError, RomError, PatchError, CliError).
class Exception : public std::exception
{
public:
    explicit Exception(const QString &message) : m_message(message), m_what(message.toStdString()) {}
    QString Message() const { return m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

    // Says what failed in front of why, "<failed>. <why>", keeping the error's kind:
    // catch it by reference, call this, and rethrow it with `throw;`. why is the
    // message so far unless another is given.
    void PutInFront(const QString &failed) { PutInFront(failed, m_message); }
    void PutInFront(const QString &failed, const QString &why)
    {
        m_message = QStringLiteral("%1. %2").arg(failed, why);
        m_what = m_message.toStdString();
    }

private:
    QString m_message;
    std::string m_what;
};
