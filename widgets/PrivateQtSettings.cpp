#include "widgets/PrivateQtSettings.h"

#include <QDir>
#include <QSettings>

namespace {

// Where no temporary folder can be made: a path below a file that is no folder, where
// no folder can ever be created, so Qt's settings stay in memory for the run.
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
    : m_folder(QDir(QDir::tempPath()).filePath(QStringLiteral("kvz-color-editor-XXXXXX"))),
      m_path(m_folder.isValid() ? m_folder.path() : NowhereToWrite())
{
    // Qt's dialogs open QSettings(UserScope, "QtProject"): the native format, which on
    // Unix is an INI file under the path set for it. The system scope is pointed there
    // as well, so no file of another program is read either. (On Windows the native
    // format is the registry, which no path reaches: m_registry keeps that private.)
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, m_path);
}

PrivateQtSettings::~PrivateQtSettings() = default;
