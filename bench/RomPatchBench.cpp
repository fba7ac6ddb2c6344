// Patching one palette slot of a ROM file: open, write six bytes, flush to the
// storage device, close. The flush is most of it, and it depends on the disk.

#include "ScratchDir.h"
#include "rom/PaletteWriter.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// A ROM image long enough for every slot, standard and extended.
QString ScratchRom()
{
    const QString path = ScratchDir() + QStringLiteral("/Kavazor_(U)_[!].bin");
    QFile file(path);
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(2 * 1024 * 1024, '\0')) != 2 * 1024 * 1024)
            throw std::runtime_error("cannot write the scratch ROM");
    }
    return path;
}

template <bool (*Write)(const QString &, int, TColor, TColor, TColor)>
void PatchSlot(benchmark::State &state)
{
    const QString rom = ScratchRom();
    const int slot = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (!Write(rom, slot, 0xDB2449, 0xBD0000, 0x8F0000)) {
            state.SkipWithError("the palette was not written");
            break;
        }
    }
}

} // namespace

BENCHMARK(PatchSlot<WriteStandardPalette>)
    ->Name("RomPatch/standard")
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(PatchSlot<WriteExtendedPalette>)
    ->Name("RomPatch/extended")
    ->Arg(23)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
