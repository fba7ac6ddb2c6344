// The colour arithmetic over every 24-bit colour: one iteration visits all 2^24.
// bench/run-all divides the time by 2^24 for the figure per colour.

#include "model/ConsoleColor.h"

#include <benchmark/benchmark.h>

namespace {

constexpr TColor kColourCount = 1u << 24;

void SnapAll(benchmark::State &state)
{
    for (auto _ : state) {
        TColor folded = 0;
        for (TColor c = 0; c < kColourCount; ++c)
            folded ^= SnapToConsole(c);
        benchmark::DoNotOptimize(folded);
    }
    state.SetItemsProcessed(state.iterations() * kColourCount);
}

void CodeAll(benchmark::State &state)
{
    for (auto _ : state) {
        char16_t folded = 0;
        for (TColor c = 0; c < kColourCount; ++c)
            folded ^= ColorCode(c).at(3).unicode();
        benchmark::DoNotOptimize(folded);
    }
    state.SetItemsProcessed(state.iterations() * kColourCount);
}

} // namespace

BENCHMARK(SnapAll)->Name("Colour/SnapToConsole/all")->Unit(benchmark::kMillisecond);
BENCHMARK(CodeAll)->Name("Colour/ColorCode/all")->Unit(benchmark::kMillisecond);
