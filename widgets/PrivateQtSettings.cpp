#include "widgets/PrivateQtSettings.h"

namespace {

// Below a file that is no folder: no folder, and so no settings file, can ever be
// created there, and every attempt of Qt's to save its settings fails quietly.
QString NowhereToWrite()
{
#ifdef Q_OS_UNIX
    return QStringLiteral("/dev/null/kvz-color-editor");
#else
    return QStringLiteral("NUL/kvz-color-editor");
#endif
}

} // namespace

PrivateQtSettings::PrivateQtSettings()
{
    // Qt's dialogs open QSettings(UserScope, "QtProject"): the native format, which on
    // Unix is an INI file under the path set for it. The system scope is pointed there
    // as well, so no file of another program is read either. (On Windows the native
    // format is the registry, which no path reaches: m_registry keeps that private.)
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, NowhereToWrite());
    m_heldOpen.emplace(QSettings::UserScope, QStringLiteral("QtProject"));
}

PrivateQtSettings::~PrivateQtSettings() = default;
