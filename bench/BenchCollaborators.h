#pragma once

#include "editor/Editor.h"
#include "editor/EditorState.h"
#include "editor/RandomGenerator.h"
#include "platform/Dialogs.h"

#include <QString>

#include <ctime>
#include <utility>

// The editor's collaborators with no behaviour of their own, so a benchmark
// measures only the editor.

class CancelColorDialog final : public ColorDialog
{
public:
    bool Execute() override { return false; }
};

class ZeroRandom final : public RandomGenerator
{
public:
    void Seed(std::uint32_t) override {}
    std::int32_t Next() override { return 0; }
};

// Answers OK with a fixed path, as a user saving over the same file again would.
class FixedPathDialog final : public FileDialog
{
public:
    explicit FixedPathDialog(QString path) { FileName = std::move(path); }
    bool Execute() override { return true; }
};

// An editor after start-up on the shipped template, delivering views to Sink.
template <class Sink>
struct StartedEditor
{
    StartedEditor() { editor.InitEditor(); }
    Sink sink;
    CancelColorDialog colorDialog;
    ZeroRandom random;
    Editor editor{sink, colorDialog, random, [] { return std::time_t{0}; }};
};
