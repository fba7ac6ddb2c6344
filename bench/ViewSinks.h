#pragma once

#include "editor/EditorState.h"
#include "widgets/BitmapImage.h"
#include "widgets/TImage.h"

#include <benchmark/benchmark.h>

// What a refresh's view can be handed to. The three differ only in what they do
// with the pictures, which is what decides what a refresh costs beyond the editor.

// Looks at the view and lets it go: the editor's own cost alone.
class TouchingSink final : public EditorViewSink
{
public:
    void ShowView(const EditorView &view) override { benchmark::DoNotOptimize(view.picture.Bits()); }
};

// Keeps the last view, so its picture is still shared when the next refresh renders.
class KeepingSink final : public EditorViewSink
{
public:
    void ShowView(const EditorView &view) override { kept = view; }
    EditorView kept;
};

// Hands the pictures to four of the main window's own picture widgets (not shown), as
// TForm1::ShowView does: what a refresh costs as the window shows it.
class WindowSink final : public EditorViewSink
{
public:
    void ShowView(const EditorView &view) override
    {
        for (std::size_t k = 0; k < 3; ++k)
            swatches[k].SetPicture(ImageOf(view.swatches[k]));
        picture.UpdatePicture(ImageOf(view.picture), view.pictureChanges);
    }
    std::array<TImage, 3> swatches;
    TImage picture;
};
