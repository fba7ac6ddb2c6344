// kvz-render-preview COLOURS OUT.png: the preview as the editor's core renders it,
// for the end-to-end test to hold against what the real window shows. COLOURS is
// 1-8 for a preset palette, 0 for the start-up colours, or three colour codes in one
// argument ("042E,000A,0008").

#include "model/PaletteText.h"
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
    bool isPreset = false;
    const int preset = args.value(1).toInt(&isPreset);
    const ParsedPalette codes = ParsePaletteText(args.value(1));
    if (args.size() != 3 || (isPreset && (preset < 0 || preset > 8)) || (!isPreset && !codes.ok())) {
        std::fprintf(stderr, "usage: kvz-render-preview PRESET(0-8)|CODES OUT.png\n");
        return 2;
    }
    StartedEditor<LastView> started;
    if (!isPreset)
        started.editor.LoadColors(codes.colors);
    else if (preset > 0)
        started.editor.LoadPreset(preset);
    if (!ImageOf(started.view.last.picture).save(args[2], "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
