#include "editor/Preview.h"

#include "editor/Editor.h"
#include "model/PictureExport.h"
#include "model/PngWriter.h"

#include <ctime>

namespace {

// What the editor talks to when no window is open: every view goes unshown (the
// picture is read from the editor at the end), and no dialog or random palette is
// ever asked for.
class UnshownView : public EditorViewSink
{
public:
    void ShowView(const EditorView &) override {}
};

class NoColorDialog : public ColorDialog
{
public:
    bool Execute() override { return false; }
};

class NoRandom : public RandomGenerator
{
public:
    void Seed(std::uint32_t) override {}
    std::int32_t Next() override { return 0; }
};

} // namespace

Preview RenderPreview(const std::array<TColor, 3> &colours, ConsoleLevels levels)
{
    UnshownView view;
    NoColorDialog colorDialog;
    NoRandom random;
    Editor editor(view, colorDialog, random, [] { return std::time_t{0}; });
    editor.InitEditor();
    // As when the window opens: the template is needed only to build the picture.
    editor.ReleaseTemplate();
    if (levels != ConsoleLevels::Linear)
        editor.SetDisplayLevels(levels);
    editor.LoadColors(colours);
    // The editor goes when this returns: the picture returned is then the only holder
    // of its pixels.
    return {editor.picture.Bitmap(), editor.state.currentColors};
}

QByteArray PreviewPng(const std::array<TColor, 3> &colours, ConsoleLevels levels)
{
    Preview preview = RenderPreview(colours, levels);
    // Nobody else holds this picture: the codes go onto it where it lies.
    return EncodePng(PictureWithCodes(std::move(preview.picture), preview.colours));
}
