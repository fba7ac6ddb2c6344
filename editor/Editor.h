#pragma once

#include "editor/EditorState.h"
#include "editor/RandomGenerator.h"
#include "model/ConsoleLevels.h"
#include "model/IndexedImage.h"
#include "platform/Dialogs.h"
#include "platform/TBitmap.h"

#include <functional>
#include <vector>

// The editor's live data and every command that changes the three colours.
// It knows no widget: the view, the colour dialog and the random source are handed in.
class Editor
{
public:
    // The template's car bodies are painted in these greens; colour k replaces marker k.
    static constexpr std::array<TColor, 3> MarkerGreens{0x00BD00, 0x006A00, 0x002000};
    static constexpr std::array<TColor, 3> StartColors{0x4924DB, 0x0000BD, 0x00008F};

    using TemplateLoader = std::function<void(TBitmap &)>;
    static void LoadShippedTemplate(TBitmap &bitmap);

    Editor(EditorViewSink &view, ColorDialog &colorDialog, RandomGenerator &random, Clock clock = SystemClock);

    EditorState state;
    IndexedImage picture;
    TBitmap templateBitmap;
    // Where the template comes from; the shipped picture unless a test says otherwise.
    TemplateLoader loadTemplate = LoadShippedTemplate;

    // Start-up: loads the template, finds the marker greens, sets the start colours,
    // fills the history and shows the first view.
    void InitEditor();
    void RefreshView();
    // Shows candidate (each colour snapped) on the swatches, codes and picture as a
    // refresh would, for a colour the user is looking at before taking it. It only shows:
    // the colours and the history stay as they are, and the next RefreshView shows them again.
    void PreviewColors(const std::array<TColor, 3> &candidate);
    // Drops the template picture once the window closes; only start-up needs it.
    void ReleaseTemplate() { templateBitmap.Clear(); }

    void PushHistory();
    void PopHistory();

    // Colour numbers k, source, target run 1 to 3; preset numbers n run 1 to 8.
    void PickColor(int k);
    // What confirming a colour dialog for colour k does: one recorded change.
    void SetPickedColor(int k, TColor chosen);
    void LoadPreset(int n);
    void RandomPalette();
    void CopyColor(int source, int target);
    // Three colours from elsewhere (a ROM's palette), taken in as a preset is:
    // one change that Undo takes back.
    void LoadColors(const std::array<TColor, 3> &colors);
    void UndoChange();
    // Takes back the last UndoChange, one at a time, until the next change of colour;
    // nothing when there is none. The ten-state history works exactly as without it: a
    // redo records the colours an undo restored, which puts the history back as it was.
    void RedoChange();
    bool CanRedo() const { return !m_undone.empty(); }

    // How console colours are drawn on screen and in the saved picture; codes, undo
    // and ROM bytes do not depend on it. Linear at every start.
    ConsoleLevels DisplayLevels() const { return m_displayLevels; }
    void SetDisplayLevels(ConsoleLevels levels);

    TColor Color(int k) const { return state.currentColors.at(static_cast<std::size_t>(k - 1)); }

private:
    // Shows colours as RefreshView shows the current ones.
    void ShowColors(const std::array<TColor, 3> &colors);
    // Every change of colour other than an undo or a redo: Redo has nothing left to take back.
    void ForgetUndone() { m_undone.clear(); }
    TColor &ColorRef(int k) { return state.currentColors.at(static_cast<std::size_t>(k - 1)); }

    EditorViewSink &m_view;
    ColorDialog &m_colorDialog;
    RandomGenerator &m_random;
    Clock m_clock;
    ConsoleLevels m_displayLevels = ConsoleLevels::Linear;
    // The colours each undo since the last change stepped back from, the newest last.
    std::vector<std::array<TColor, 3>> m_undone;
};
