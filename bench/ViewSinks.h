#pragma once

#include "editor/EditorState.h"
#include "platform/DisplayPicture.h"

#include <QPixmap>

#include <benchmark/benchmark.h>

// What a refresh's view can be handed to. The three differ only in what they do
// with the pictures, which is what decides what a refresh costs beyond the editor.

// Looks at the view and lets it go: the editor's own cost alone.
class TouchingSink final : public EditorViewSink
{
public:
    void ShowView(const EditorView &view) override { benchmark::DoNotOptimize(view.picture.constBits()); }
};

// Keeps the last view, so its picture is still shared when the next refresh renders.
class KeepingSink final : public EditorViewSink
{
public:
    void ShowView(const EditorView &view) override { kept = view; }
    EditorView kept;
};

// Does with the pictures what the main window's TImage does: one pixmap per picture and swatch.
class PixmapSink final : public EditorViewSink
{
public:
    void ShowView(const EditorView &view) override
    {
        for (std::size_t k = 0; k < 3; ++k)
            swatches[k] = QPixmap::fromImage(view.swatches[k]);
        picture = QPixmap::fromImage(DisplayPicture(view.picture));
    }
    std::array<QPixmap, 3> swatches;
    QPixmap picture;
};
