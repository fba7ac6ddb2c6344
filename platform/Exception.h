#pragma once

#include <QString>

#include <stdexcept>

// The error the editor reports to the user in its standard error box. Any
// std::exception is shown with its what(); this class only adds a QString
// constructor so messages with paths in them survive unmangled.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};
