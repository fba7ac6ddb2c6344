// "Save Image As...": the shown picture with its codes, encoded as PNG, into memory
// and into a file. The encoder alone is measured too, to tell drawing from deflate.

#include "ScratchDir.h"
#include "editor/Editor.h"
#include "editor/Preview.h"
#include "model/PictureExport.h"
#include "model/PngWriter.h"
#include "support/ScriptedFileDialog.h"

#include <benchmark/benchmark.h>

namespace {

void ToMemory(benchmark::State &state)
{
    const Preview start = RenderPreview(Editor::StartColors);
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray png = EncodePng(PictureWithCodes(start.picture, start.colours));
        size = png.size();
        benchmark::DoNotOptimize(png.constData());
    }
    state.counters["png_bytes"] = static_cast<double>(size);
}

void EncoderOnly(benchmark::State &state)
{
    const Preview start = RenderPreview(Editor::StartColors);
    const TBitmap picture = PictureWithCodes(start.picture, start.colours);
    for (auto _ : state) {
        const QByteArray png = EncodePng(picture);
        benchmark::DoNotOptimize(png.constData());
    }
}

void ToFile(benchmark::State &state)
{
    const Preview start = RenderPreview(Editor::StartColors);
    const QString path = ScratchDir() + QStringLiteral("/KVZpal.png");
    ScriptedFileDialog dialog;
    for (auto _ : state) {
        // Saved over the same file again each time, as "Save Image As..." answered alike.
        dialog.answers.push_back(path);
        ExportPicture(dialog, start.picture, start.colours);
    }
}

} // namespace

BENCHMARK(ToMemory)->Name("Export/Png/memory")->Unit(benchmark::kMillisecond);
BENCHMARK(EncoderOnly)->Name("Export/Png/encoder-only")->Unit(benchmark::kMillisecond);
BENCHMARK(ToFile)->Name("Export/Png/file")->Unit(benchmark::kMillisecond)->UseRealTime();
