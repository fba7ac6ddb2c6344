#pragma once

#include "widgets/PrivateQtRegistry.h"

#include <QSettings>

#include <optional>

// Qt's own dialogs remember things in the user's configuration folder (QtProject.conf:
// the file dialog's recent places, history and view, the colour dialog's custom
// colours; on Windows in the registry) and read them back at the next start. This
// program keeps no settings, so while an object of this class lives, Qt's settings live
// in memory only: their file is set below a path where nothing can ever be created, and
// one QSettings held open for the run keeps what the dialogs store, which Qt shares with
// every other QSettings of the same file. Nothing goes to the configuration folder or to
// a temporary one, so nothing is left behind however the program ends (a kill, a lost
// display); nothing from there or from an earlier run is read; and within one run Qt's
// dialogs still remember as usual. On Windows a private registry key in memory does the
// same for the registry (PrivateQtRegistry). Make it before the application object and
// the first dialog, and keep it until the last dialog is gone.
class PrivateQtSettings
{
public:
    PrivateQtSettings();
    ~PrivateQtSettings();
    PrivateQtSettings(const PrivateQtSettings &) = delete;
    PrivateQtSettings &operator=(const PrivateQtSettings &) = delete;

private:
    PrivateQtRegistry m_registry;
    std::optional<QSettings> m_heldOpen; // made once the paths are set
};
