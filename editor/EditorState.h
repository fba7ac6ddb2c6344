#pragma once

#include "platform/PictureChanges.h"
#include "platform/TBitmap.h"
#include "platform/TColor.h"

#include <QString>

#include <array>
#include <cstdint>

constexpr int kHistoryDepth = 10;

// Ten recorded states of the three colours: entries[k][i] is colour k+1 of the
// state at position i, position 0 the newest. Always full; there is no count.
struct ColorHistory
{
    std::array<std::array<TColor, kHistoryDepth>, 3> entries{};
};

struct EditorState
{
    // Colour 1, 2 and 3: always console-legal after start-up.
    std::array<TColor, 3> currentColors{};
    // Colour-table index of the template green each colour replaces, or -1.
    std::array<std::int32_t, 3> templateIndex{};
    ColorHistory history;
};

// What a refresh hands to the window: swatches, the recoloured picture, the codes.
struct EditorView
{
    std::array<TColor, 3> colors{};
    std::array<TBitmap, 3> swatches;
    TBitmap picture;
    // Where picture differs from the picture of the view before it.
    PictureChanges pictureChanges;
    std::array<QString, 3> codes;
    // Whether Redo has an Undo to take back.
    bool canRedo = false;
};

class EditorViewSink
{
public:
    virtual ~EditorViewSink() = default;
    virtual void ShowView(const EditorView &view) = 0;
};

constexpr int kSwatchWidth = 26;
constexpr int kSwatchHeight = 13;

// A swatch: the colour inside a black one-pixel outline, kSwatchWidth x kSwatchHeight.
TBitmap PaintSwatch(TColor colour);
