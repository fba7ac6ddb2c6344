#pragma once

#include "editor/EditorState.h"
#include "editor/RandomGenerator.h"
#include "platform/Dialogs.h"

#include <QImage>

#include <array>

// The editor's collaborators for a run without a window: the view is kept rather
// than shown, and the colour dialog answers with the colours of the command line.

class KeptView : public EditorViewSink
{
public:
    void ShowView(const EditorView &view) override { picture = view.picture; }
    QImage picture; // the last picture the editor would have put on the screen
};

// Answers every Execute with OK and the colour set beforehand.
class AnsweringColorDialog : public ColorDialog
{
public:
    TColor answer = clBlack;
    bool Execute() override
    {
        Color = answer;
        return true;
    }
};

// The command line never asks for a random palette; the editor only seeds this.
class UnusedRandom : public RandomGenerator
{
public:
    void Seed(std::uint32_t) override {}
    std::int32_t Next() override { return 0; }
};
