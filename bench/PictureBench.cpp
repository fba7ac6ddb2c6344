// The picture's hot paths: Render, a whole refresh, and the template build, beside
// the floor every picture refresh has to pay: copying the picture's bytes once.

#include "model/IndexedImage.h"
#include "support/EditorFixtures.h"
#include "widgets/BitmapImage.h"
#include "widgets/TImage.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

// Hands the pictures to four of the main window's own picture widgets (not shown), as
// TForm1::ShowView does: what a refresh costs as the window shows it.
class WindowView final : public EditorViewSink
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

TBitmap ShippedTemplate()
{
    TBitmap bitmap;
    Editor::LoadShippedTemplate(bitmap);
    bitmap.SetPixelFormat(pf24bit);
    return bitmap;
}

std::int64_t PictureBytes(const TBitmap &bitmap)
{
    return std::int64_t{3} * bitmap.Width() * bitmap.Height();
}

// The floor: the bytes Render writes, copied with memcpy from a ready-made picture.
void CopyFloor(benchmark::State &state)
{
    const std::int64_t pictureBytes = PictureBytes(ShippedTemplate());
    const auto bytes = static_cast<std::size_t>(pictureBytes);
    std::vector<std::uint8_t> from(bytes, 0x5A);
    std::vector<std::uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * pictureBytes);
}

// What Render cannot avoid reading: the index buffer, four bytes a pixel, copied with memcpy.
void IndexCopyFloor(benchmark::State &state)
{
    const TBitmap source = ShippedTemplate();
    const auto count = static_cast<std::size_t>(source.Width()) * static_cast<std::size_t>(source.Height());
    std::vector<std::int32_t> from(count, 7);
    std::vector<std::int32_t> to(count);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), count * sizeof(std::int32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

// The template as start-up builds it.
IndexedImage LoadedTemplate(const TBitmap &source)
{
    TBitmap copy = source;
    IndexedImage image;
    image.AllocateIndexes(source.Width(), source.Height());
    image.BuildFromBitmap(copy, image.Indexes());
    return image;
}

// A refresh's Render: the three marker entries get new colours, and only their pixels
// are repainted. The colours alternate, so every render has something to paint.
void Render(benchmark::State &state)
{
    const TBitmap source = ShippedTemplate();
    IndexedImage image = LoadedTemplate(source);
    state.counters["entries"] = static_cast<double>(image.Table().colors.size());
    const std::array<std::int32_t, 3> markers{image.IndexOfColor(0x00BD00), image.IndexOfColor(0x006A00),
                                              image.IndexOfColor(0x002000)};
    TColor colour = 0x4924DB;
    for (auto _ : state) {
        colour ^= 0x102030;
        for (std::int32_t marker : markers)
            image.SetColorAt(marker, colour + static_cast<TColor>(marker));
        const TBitmap &picture = image.Render();
        benchmark::DoNotOptimize(picture.ScanLine(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * PictureBytes(source));
}

// Render of every pixel, as after the indexes changed.
void RenderWhole(benchmark::State &state)
{
    const TBitmap source = ShippedTemplate();
    IndexedImage image = LoadedTemplate(source);
    for (auto _ : state) {
        benchmark::DoNotOptimize(image.Indexes().data()); // counts as a write: the whole picture is painted
        const TBitmap &picture = image.Render();
        benchmark::DoNotOptimize(picture.ScanLine(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * PictureBytes(source));
}

// View decides what a refresh costs beyond the editor: nothing kept, the last view
// kept (its pictures still shared when the next refresh renders), or the window's widgets.
template <class View>
void RefreshView(benchmark::State &state)
{
    StartedEditor<View> started;
    // Every refresh shows other colours, as after a command: two presets in turn.
    const std::array<std::array<TColor, 3>, 2> colours{
        {{0x4924DB, 0x0000B6, 0x000092}, {0x00B6FF, 0x246D00, 0xDBDBDB}}};
    std::size_t turn = 0;
    for (auto _ : state) {
        started.editor.state.currentColors = colours[turn ^= 1];
        started.editor.RefreshView();
    }
    state.SetBytesProcessed(state.iterations() * PictureBytes(started.editor.picture.Bitmap()));
}

void BuildFromBitmap(benchmark::State &state)
{
    TBitmap source = ShippedTemplate();
    std::vector<std::int32_t> buffer(static_cast<std::size_t>(source.Width())
                                     * static_cast<std::size_t>(source.Height()));
    IndexedImage image;
    for (auto _ : state) {
        image.BuildFromBitmap(source, buffer);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.counters["colours"] = static_cast<double>(image.Table().colors.size());
}

} // namespace

BENCHMARK(CopyFloor)->Name("Picture/CopyFloor");
BENCHMARK(IndexCopyFloor)->Name("Picture/IndexCopyFloor");
BENCHMARK(Render)->Name("Picture/Render/markers");
BENCHMARK(RenderWhole)->Name("Picture/Render");
BENCHMARK(RefreshView<CountingView>)->Name("Picture/RefreshView/core");
BENCHMARK(RefreshView<LastView>)->Name("Picture/RefreshView/keeping");
BENCHMARK(RefreshView<WindowView>)->Name("Picture/RefreshView/window");
BENCHMARK(BuildFromBitmap)->Name("Picture/BuildFromBitmap");
