// "Save Image As...": the shown picture with its codes, encoded as PNG, into memory
// and into a file. The encoder alone is measured too, to tell drawing from deflate.

#include "BenchCollaborators.h"
#include "ScratchDir.h"
#include "ViewSinks.h"
#include "model/PictureExport.h"
#include "model/PngWriter.h"

#include <benchmark/benchmark.h>

namespace {

void ToMemory(benchmark::State &state)
{
    StartedEditor<KeepingSink> started;
    const EditorView &view = started.sink.kept;
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray png = EncodePng(PictureWithCodes(view.picture, view.colors));
        size = png.size();
        benchmark::DoNotOptimize(png.constData());
    }
    state.counters["png_bytes"] = static_cast<double>(size);
}

void EncoderOnly(benchmark::State &state)
{
    StartedEditor<KeepingSink> started;
    const TBitmap picture = PictureWithCodes(started.sink.kept.picture, started.sink.kept.colors);
    for (auto _ : state) {
        const QByteArray png = EncodePng(picture);
        benchmark::DoNotOptimize(png.constData());
    }
}

void ToFile(benchmark::State &state)
{
    StartedEditor<KeepingSink> started;
    const EditorView &view = started.sink.kept;
    FixedPathDialog dialog(ScratchDir() + QStringLiteral("/KVZpal.png"));
    for (auto _ : state)
        ExportPicture(dialog, view.picture, view.colors);
}

} // namespace

BENCHMARK(ToMemory)->Name("Export/Png/memory")->Unit(benchmark::kMillisecond);
BENCHMARK(EncoderOnly)->Name("Export/Png/encoder-only")->Unit(benchmark::kMillisecond);
BENCHMARK(ToFile)->Name("Export/Png/file")->Unit(benchmark::kMillisecond)->UseRealTime();
