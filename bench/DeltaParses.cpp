// kvz-bench-delta-parses ORIGINAL MODIFIED: writes the BPS patch from ORIGINAL to
// MODIFIED each way tried, checks that each gives MODIFIED back, and prints one line
// each:
//   <way> size=<bytes of patch> cpu_ms=<CPU time of the writer>
// The ways: `delta`, what `kvz-color diff --delta` writes (Bps::MakeDelta); `parse`,
// the delta writer's parse alone, with the search MakeDelta makes for MODIFIED's size; `wider` and `widest`, the same
// parse looking much further for copies and weighing much longer stretches (`widest`
// only where MODIFIED is at most 1 MiB: it takes minutes on larger files); `linear`,
// Bps::Make. The report compares the delta patch with the smallest of them.

#include "PairFiles.h"
#include "rom/BpsDelta.h"
#include "rom/BpsPatch.h"

#include <QByteArray>

#include <cstdio>
#include <ctime>
#include <functional>
#include <tuple>

namespace {

double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ORIGINAL MODIFIED\n", argv[0]);
        return 2;
    }
    const QByteArray original = PairFiles::ReadOrExit(argv[1]);
    const QByteArray modified = PairFiles::ReadOrExit(argv[2]);

    // Eight times the search MakeDelta makes for this size, and then as far as it goes:
    // every search at every position, deep walks, copies taken whole only past 4 KiB.
    const Bps::DeltaSearch search = Bps::DeltaSearchFor(modified.size());
    Bps::DeltaSearch wider = search;
    wider.sourceNeighbours *= 8;
    wider.targetWalk *= 8;
    wider.targetWalkLong *= 8;
    wider.followFound *= 8;
    wider.longEnough *= 8;
    wider.stretch *= 4;
    Bps::DeltaSearch widest;
    widest.sourceNeighbours = 64;
    widest.targetWalk = 1024;
    widest.targetWalkLong = 4096;
    widest.followFound = widest.longEnough = 4096;
    widest.stretch = 65536;

    const bool small = modified.size() <= 1024 * 1024;
    const std::tuple<const char *, bool, std::function<QByteArray()>> ways[] = {
        {"delta", true, [&] { return Bps::MakeDelta(original, modified); }},
        {"parse", true, [&] { return Bps::ParseDelta(original, modified, search); }},
        {"wider", true, [&] { return Bps::ParseDelta(original, modified, wider); }},
        {"widest", small, [&] { return Bps::ParseDelta(original, modified, widest); }},
        {"linear", true, [&] { return Bps::Make(original, modified); }},
    };
    for (const auto &[name, tried, write] : ways) {
        if (!tried)
            continue;
        const double start = CpuMs();
        const QByteArray patch = write();
        const double cpu = CpuMs() - start;
        if (Bps::Apply(original, patch) != modified) {
            std::fprintf(stderr, "the %s patch does not give MODIFIED back\n", name);
            return 1;
        }
        std::printf("%s size=%lld cpu_ms=%.1f\n", name, static_cast<long long>(patch.size()), cpu);
        std::fflush(stdout);
    }
    return 0;
}
