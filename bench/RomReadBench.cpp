// Reading a ROM: the header checksum over a whole file, read in pieces, for each
// layout. Memory stays at a few pieces whatever the file's size; the time is the
// reading and, for the interleaved layouts, putting the bytes back in game order.

#include "ScratchDir.h"
#include "rom/RomImage.h"
#include "rom/RomLayout.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kGameSize = 4 * 1024 * 1024; // the largest Mega Drive games

// A 4 MiB game whose header names the console, stored in the given layout.
QString ScratchRom(RomLayout layout)
{
    const QString path = ScratchDir() + QStringLiteral("/checksum-%1.bin").arg(RomLayouts::Key(layout));
    if (QFile::exists(path))
        return path;
    QByteArray raw(kGameSize, '\x5A');
    raw.replace(0x100, 4, "SEGA");
    QByteArray file = raw;
    if (layout == RomLayout::ByteSwapped) {
        for (qsizetype i = 0; i + 1 < file.size(); i += 2)
            std::swap(file[i], file[i + 1]);
    } else if (layout == RomLayout::Smd) {
        file = QByteArray(RomLayouts::SmdHeaderSize, '\0');
        for (qsizetype block = 0; block < raw.size(); block += RomLayouts::SmdBlockSize) {
            QByteArray out(RomLayouts::SmdBlockSize, '\0');
            for (qsizetype i = 0; i < RomLayouts::SmdHalfBlock; ++i) {
                out[i] = raw.at(block + 2 * i + 1);
                out[RomLayouts::SmdHalfBlock + i] = raw.at(block + 2 * i);
            }
            file += out;
        }
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
        throw std::runtime_error("cannot write the scratch ROM");
    return path;
}

void Checksum(benchmark::State &state)
{
    const auto layout = static_cast<RomLayout>(state.range(0));
    const QString path = ScratchRom(layout);
    for (auto _ : state) {
        const RomImage rom = RomImage::Open(path);
        if (rom.Layout() != layout) {
            state.SkipWithError("the layout was not recognised");
            break;
        }
        benchmark::DoNotOptimize(rom.ComputedChecksum());
    }
    state.SetBytesProcessed(state.iterations() * kGameSize);
}

} // namespace

BENCHMARK(Checksum)->Name("RomRead/checksum/raw")->Arg(int(RomLayout::Raw))->Unit(benchmark::kMillisecond);
BENCHMARK(Checksum)->Name("RomRead/checksum/smd")->Arg(int(RomLayout::Smd))->Unit(benchmark::kMillisecond);
BENCHMARK(Checksum)
    ->Name("RomRead/checksum/byte-swapped")
    ->Arg(int(RomLayout::ByteSwapped))
    ->Unit(benchmark::kMillisecond);
