/*
 * Keeps one icon provider for the whole run and gives it to every file dialog, which is set to
 * Qt's own dialog rather than the platform's.
 */
#include "widgets/FileDialogs.h"

#include <QCoreApplication>
#include <QFileIconProvider>

namespace {
QFileIconProvider *g_icons = nullptr;
}

QAbstractFileIconProvider *FileDialogIcons()
{
    if (!g_icons) {
        // Made on the first call only; the post routine deletes it with the application object and
        // clears the pointer.
        g_icons = new QFileIconProvider;
        // Its icons go with the application object, before the window system does.
        qAddPostRoutine([] {
            delete g_icons;
            g_icons = nullptr;
        });
    }
    return g_icons;
}

void SetUpFileDialog(QFileDialog &dialog, QFileDialog::AcceptMode accept, QFileDialog::FileMode files)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(FileDialogIcons());
    dialog.setAcceptMode(accept);
    dialog.setFileMode(files);
}
