#include "editor/Editor.h"

#include "editor/PresetPalettes.h"
#include "model/ConsoleColor.h"
#include "platform/Resources.h"

#include <utility>

void Editor::LoadShippedTemplate(TBitmap &bitmap)
{
    bitmap = LoadResourceBitmap(QStringLiteral("Bitmap_1"));
}

Editor::Editor(EditorViewSink &view, ColorDialog &colorDialog, RandomGenerator &random, Clock clock)
    : m_view(view), m_colorDialog(colorDialog), m_random(random), m_clock(std::move(clock))
{}

void Editor::InitEditor()
{
    m_random.Seed(static_cast<std::uint32_t>(m_clock()));

    loadTemplate(templateBitmap);
    picture.AllocateIndexes(templateBitmap.Width(), templateBitmap.Height());
    templateBitmap.SetPixelFormat(pf24bit);
    picture.BuildFromBitmap(templateBitmap, picture.Indexes());

    for (std::size_t k = 0; k < 3; ++k)
        state.templateIndex[k] = picture.IndexOfColor(MarkerGreens[k]);

    for (std::size_t k = 0; k < 3; ++k)
        state.currentColors[k] = SnapToConsole(StartColors[k]);
    for (std::size_t k = 0; k < 3; ++k)
        state.history.entries[k].fill(state.currentColors[k]);

    RefreshView();
}

void Editor::RefreshView()
{
    ShowColors(state.currentColors);
}

void Editor::PreviewColors(const std::array<TColor, 3> &candidate)
{
    std::array<TColor, 3> snapped{};
    for (std::size_t k = 0; k < 3; ++k)
        snapped[k] = SnapToConsole(candidate[k]);
    ShowColors(snapped);
}

void Editor::ShowColors(const std::array<TColor, 3> &colors)
{
    EditorView view;
    view.colors = colors;
    // The swatches and the picture show each colour as the chosen levels draw it;
    // under the linear levels that is the colour itself.
    std::array<TColor, 3> shown{};
    for (std::size_t k = 0; k < 3; ++k)
        shown[k] = DisplayColor(colors[k], m_displayLevels);
    for (std::size_t k = 0; k < 3; ++k)
        view.swatches[k] = PaintSwatch(shown[k]);

    for (std::size_t k = 0; k < 3; ++k)
        picture.SetColorAt(state.templateIndex[k], shown[k]);
    // The view gets its own reference to the pixels; the next Render writes a fresh picture.
    view.picture = picture.Render();
    // Every view's picture comes from a Render, so the changes since the last Render are
    // the changes since the last view.
    view.pictureChanges = picture.LastRenderChanges();

    for (std::size_t k = 0; k < 3; ++k)
        view.codes[k] = ColorCode(colors[k]);
    view.canRedo = CanRedo();

    m_view.ShowView(view);
}

void Editor::PushHistory()
{
    for (std::size_t k = 0; k < 3; ++k) {
        auto &entries = state.history.entries[k];
        for (std::size_t i = kHistoryDepth - 1; i > 0; --i)
            entries[i] = entries[i - 1];
        entries[0] = state.currentColors[k];
    }
}

void Editor::PopHistory()
{
    for (std::size_t k = 0; k < 3; ++k) {
        auto &entries = state.history.entries[k];
        state.currentColors[k] = entries[0];
        // Position 9 keeps its value: the oldest state is repeated, never lost to an empty slot.
        for (std::size_t i = 1; i < kHistoryDepth; ++i)
            entries[i - 1] = entries[i];
    }
}

void Editor::PickColor(int k)
{
    // The dialog opens on the colour as the swatch shows it, and what is chosen there is
    // read the same way; under the linear levels both are the colours themselves.
    m_colorDialog.Color = DisplayColor(Color(k), m_displayLevels);
    if (!m_colorDialog.Execute())
        return;
    SetPickedColor(k, ConsoleColorOfShown(m_colorDialog.Color, m_displayLevels));
}

void Editor::SetPickedColor(int k, TColor chosen)
{
    ForgetUndone();
    PushHistory();
    ColorRef(k) = SnapToConsole(chosen);
    RefreshView();
}

void Editor::SetDisplayLevels(ConsoleLevels levels)
{
    m_displayLevels = levels;
    RefreshView();
}

void Editor::LoadPreset(int n)
{
    const PresetPalette &preset = PresetPalettes.at(static_cast<std::size_t>(n - 1));
    ForgetUndone();
    PushHistory();
    for (std::size_t k = 0; k < 3; ++k)
        state.currentColors[k] = SnapToConsole(preset.colors[k]);
    RefreshView();
}

void Editor::LoadColors(const std::array<TColor, 3> &colors)
{
    ForgetUndone();
    PushHistory();
    for (std::size_t k = 0; k < 3; ++k)
        state.currentColors[k] = SnapToConsole(colors[k]);
    RefreshView();
}

void Editor::RandomPalette()
{
    ForgetUndone();
    PushHistory();
    for (std::size_t k = 0; k < 3; ++k) {
        const std::int32_t r = m_random.Next();
        state.currentColors[k] = SnapToConsole(static_cast<TColor>(r) % 16777216u);
    }
    RefreshView();
}

void Editor::CopyColor(int source, int target)
{
    ForgetUndone();
    ColorRef(target) = Color(source);
    RefreshView();
}

void Editor::UndoChange()
{
    m_undone.push_back(state.currentColors);
    PopHistory();
    RefreshView();
}

void Editor::RedoChange()
{
    if (m_undone.empty())
        return;
    // The undo moved the history's newest state into the colours; recording them again
    // puts every position back where it stood before that undo.
    PushHistory();
    state.currentColors = m_undone.back();
    m_undone.pop_back();
    RefreshView();
}
