#pragma once

#include "widgets/PrivateQtRegistry.h"

#include <QString>
#include <QTemporaryDir>

// Qt's own dialogs remember things in the user's configuration folder (QtProject.conf:
// the file dialog's recent places, history and view, the colour dialog's custom
// colours; on Windows in the registry) and read them back at the next start. This
// program keeps no settings, so while an object of this class lives, Qt's settings
// live in a private temporary folder (on Windows a private registry key in memory),
// removed with the object: nothing goes to the configuration folder, nothing from
// there or from an earlier run is read, and within one run Qt's dialogs still
// remember as usual. Make it before the application object and the first dialog, and
// keep it until the last dialog is gone.
class PrivateQtSettings
{
public:
    PrivateQtSettings();
    ~PrivateQtSettings();
    PrivateQtSettings(const PrivateQtSettings &) = delete;
    PrivateQtSettings &operator=(const PrivateQtSettings &) = delete;

    // Where Qt's settings go for now.
    QString Folder() const { return m_path; }

private:
    PrivateQtRegistry m_registry;
    QTemporaryDir m_folder;
    QString m_path;
};
