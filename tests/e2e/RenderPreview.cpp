// kvz-render-preview PRESET OUT.png: the preview as the editor's core renders it,
// for the end-to-end test to hold against what the real window shows. PRESET is
// 1-8 for a preset palette, 0 for the start-up colours.

#include "support/EditorFixtures.h"
#include "widgets/BitmapImage.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int preset = args.value(1).toInt(&ok);
    if (args.size() != 3 || !ok || preset < 0 || preset > 8) {
        std::fprintf(stderr, "usage: kvz-render-preview PRESET(0-8) OUT.png\n");
        return 2;
    }
    StartedEditor<LastView> started;
    if (preset > 0)
        started.editor.LoadPreset(preset);
    if (!ImageOf(started.view.last.picture).save(args[2], "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
