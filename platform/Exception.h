#pragma once

#include <QString>

#include <stdexcept>
#include <string>

// Every error the program throws: a std::exception with Message(), which the editor
// shows in its standard error box and kvz-color prints as one line. Kinds that callers
// tell apart derive from it (SystemError, RomError, PatchError, CliError).
//
// A message says what failed and why. The two are kept apart, so that each program
// joins them in its own style: the editor's box reads "<failed>. <why>" (Message()),
// kvz-color's line "<failed>: <why>". A message that names no failed task is its why alone.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &why) : Exception(QString(), why) {}
    Exception(const QString &failed, const QString &why) : m_failed(failed), m_why(why) { Join(); }

    QString Message() const { return m_message; }
    QString Failed() const { return m_failed; }
    QString Why() const { return m_why; }
    const char *what() const noexcept override { return m_what.c_str(); }

    // Says what failed in front of why, keeping the error's kind: catch it by
    // reference, call this, and rethrow it with `throw;`. why is the message so far
    // unless another is given.
    void PutInFront(const QString &failed) { PutInFront(failed, m_message); }
    void PutInFront(const QString &failed, const QString &why)
    {
        m_failed = failed;
        m_why = why;
        Join();
    }

private:
    void Join()
    {
        m_message = m_failed.isEmpty() ? m_why : QStringLiteral("%1. %2").arg(m_failed, m_why);
        m_what = m_message.toStdString();
    }

    QString m_failed;
    QString m_why;
    QString m_message;
    std::string m_what;
};
