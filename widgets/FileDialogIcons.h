#pragma once

class QAbstractFileIconProvider;

// The icons every file dialog of the run shows. Shared, so that a dialog opened again
// shows the same icons: Qt keeps a picture of each icon it has drawn in its pixmap
// cache, and a provider made afresh for every dialog would add new ones each time.
QAbstractFileIconProvider *FileDialogIcons();
