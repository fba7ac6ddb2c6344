#include "widgets/FileDialogIcons.h"

#include <QCoreApplication>
#include <QFileIconProvider>

namespace {
QFileIconProvider *g_icons = nullptr;
}

QAbstractFileIconProvider *FileDialogIcons()
{
    if (!g_icons) {
        g_icons = new QFileIconProvider;
        // Its icons go with the application object, before the window system does.
        qAddPostRoutine([] {
            delete g_icons;
            g_icons = nullptr;
        });
    }
    return g_icons;
}
