#pragma once

#include "editor/EditorState.h"
#include "editor/RandomGenerator.h"
#include "platform/Dialogs.h"

#include <array>

// The editor's collaborators for a run without a window: no view is shown, and the
// colour dialog answers with the colours of the command line.

// Lets every view go. Holding a picture would make each refresh paint all of a new
// one; the last picture is read from the editor when the run is over.
class UnshownView : public EditorViewSink
{
public:
    void ShowView(const EditorView &) override {}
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
