#include "cli/PreviewExport.h"

#include "cli/EditorStandIns.h"
#include "editor/Editor.h"
#include "model/PictureExport.h"
#include "model/PngWriter.h"

QByteArray PreviewPng(const PaletteChoice &choice, ConsoleLevels levels)
{
    KeptView view;
    AnsweringColorDialog colorDialog;
    UnusedRandom random;
    Editor editor(view, colorDialog, random, [] { return std::time_t{0}; });
    editor.InitEditor();
    if (levels != ConsoleLevels::Linear)
        editor.SetDisplayLevels(levels);
    // The user's own way there: a "Load default" button, or each swatch's colour dialog.
    if (choice.preset != 0) {
        editor.LoadPreset(choice.preset);
    } else {
        for (int k = 1; k <= 3; ++k) {
            colorDialog.answer = choice.colors.at(static_cast<std::size_t>(k - 1));
            editor.PickColor(k);
        }
    }
    return EncodePng(PictureWithCodes(view.picture, editor.state.currentColors));
}
