#pragma once

#include <QFileDialog>

class QAbstractFileIconProvider;

// The icons every file dialog of the run shows. Shared, so that a dialog opened again
// shows the same icons: Qt keeps a picture of each icon it has drawn in its pixmap
// cache, and a provider made afresh for every dialog would add new ones each time.
QAbstractFileIconProvider *FileDialogIcons();

// Every file chooser of the program: Qt's own dialog, alike on every system (and one
// a test can drive), with the shared icons, choosing files as accept and files say.
void SetUpFileDialog(QFileDialog &dialog, QFileDialog::AcceptMode accept, QFileDialog::FileMode files);
