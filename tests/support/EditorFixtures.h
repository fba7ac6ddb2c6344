#pragma once

#include "editor/Editor.h"
#include "editor/EditorState.h"
#include "editor/RandomGenerator.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "widgets/BitmapImage.h"

#include <ctime>
#include <deque>
#include <optional>
#include <vector>

// Stand-ins for the editor's collaborators, for the tests and the benchmarks alike.

// Keeps every view the editor delivered.
class RecordingView : public EditorViewSink
{
public:
    void ShowView(const EditorView &view) override
    {
        EditorView copy = view;
        // Pixels of its own: the editor's stay unshared, and later renders cannot reach the record.
        copy.picture = BitmapOf(ImageOf(view.picture));
        views.push_back(copy);
    }
    const EditorView &Last() const { return views.back(); }
    std::vector<EditorView> views;
};

// Keeps the last view as it was delivered, its pictures shared with the editor, as a
// window showing them does: the next render cannot reuse those pixels.
class LastView : public EditorViewSink
{
public:
    void ShowView(const EditorView &view) override { last = view; }
    EditorView last;
};

// Counts the views and keeps nothing: what the editor does costs the editor alone.
class CountingView : public EditorViewSink
{
public:
    void ShowView(const EditorView &) override { ++shown; }
    int shown = 0;
};

// Answers the colour dialog from a script: a colour means OK with it, nothing means Cancel.
class ScriptedColorDialog : public ColorDialog
{
public:
    bool Execute() override
    {
        shownWith.push_back(Color);
        if (answers.empty() || !answers.front().has_value()) {
            if (!answers.empty())
                answers.pop_front();
            return false;
        }
        Color = *answers.front();
        answers.pop_front();
        return true;
    }
    std::deque<std::optional<TColor>> answers;
    std::vector<TColor> shownWith;
};

// Hands out fixed draws and remembers the seed it was given; throws while failure is set.
class ScriptedRandom : public RandomGenerator
{
public:
    void Seed(std::uint32_t value) override { seed = value; }
    std::int32_t Next() override
    {
        if (failure)
            throw Exception(QString::fromUtf8(failure));
        ++drawn;
        if (draws.empty())
            return 0;
        const std::int32_t r = draws.front();
        draws.pop_front();
        return r;
    }
    std::deque<std::int32_t> draws;
    std::uint32_t seed = 0;
    int drawn = 0;
    const char *failure = nullptr;
};

// An editor on scripted collaborators, started up on the shipped template, its views
// going to a View; now is what the editor's clock says.
template <class View = RecordingView>
struct StartedEditor
{
    explicit StartedEditor(std::time_t now = 1'700'000'000) : editor(view, dialog, random, [now] { return now; })
    {
        editor.InitEditor();
    }
    View view;
    ScriptedColorDialog dialog;
    ScriptedRandom random;
    Editor editor;
};
