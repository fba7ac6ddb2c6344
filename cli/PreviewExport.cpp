#include "cli/PreviewExport.h"

#include "cli/EditorStandIns.h"
#include "editor/Editor.h"
#include "model/PictureExport.h"
#include "model/PngWriter.h"

namespace {

// The picture the window would be showing after the user's own steps there, with the
// colours it shows. The editor is gone when this returns, and its memory with it.
TBitmap EditedPicture(const PaletteChoice &choice, ConsoleLevels levels, std::array<TColor, 3> &colours)
{
    UnshownView view;
    AnsweringColorDialog colorDialog;
    UnusedRandom random;
    Editor editor(view, colorDialog, random, [] { return std::time_t{0}; });
    editor.InitEditor();
    // As when the window opens: the template is needed only to build the picture.
    editor.ReleaseTemplate();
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
    colours = editor.state.currentColors;
    return editor.picture.bitmap;
}

} // namespace

QByteArray PreviewPng(const PaletteChoice &choice, ConsoleLevels levels)
{
    std::array<TColor, 3> colours{};
    // Nobody else holds this picture now: the codes go onto it where it lies.
    TBitmap picture = EditedPicture(choice, levels, colours);
    return EncodePng(PictureWithCodes(std::move(picture), colours));
}
