/*
 * Picks which vector path the pixel loops take and holds it in one process-wide atomic, filled
 * from the environment on first use. Every choice, default or forced, goes through
 * WidestSupportedUpTo, which steps down the enum's order until the processor supports a path;
 * Portable is always supported.
 */
#include "platform/VectorPath.h"

#include <QtGlobal>

#include <atomic>

namespace {

bool Supported(VectorPath path)
{
#if defined(__GNUC__) && defined(__x86_64__)
    switch (path) {
    case VectorPath::Portable:
        return true;
    case VectorPath::Avx2:
        return __builtin_cpu_supports("avx2");
    case VectorPath::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    }
    return false;
#else
    return path == VectorPath::Portable;
#endif
}

VectorPath WidestSupportedUpTo(VectorPath path)
{
    // Relies on the enum's declared order: Avx512 minus one is Avx2, then Portable. Example:
    // ForceVectorPath(Avx512) on a processor with only AVX2 stores and returns Avx2.
    while (path != VectorPath::Portable && !Supported(path))
        path = static_cast<VectorPath>(static_cast<int>(path) - 1);
    return path;
}

VectorPath DefaultPath()
{
    const QString wanted = qEnvironmentVariable("KVZ_VECTOR_PATH");
    // Only the two narrower names are checked: "avx512", an unknown word or an unset variable all
    // fall through to the widest supported path.
    for (VectorPath path : {VectorPath::Portable, VectorPath::Avx2})
        if (wanted == VectorPathName(path))
            return WidestSupportedUpTo(path);
    return WidestSupportedUpTo(VectorPath::Avx512);
}

// Read on every picture: one relaxed load, set once at start and by the tests.
std::atomic<VectorPath> &Current()
{
    static std::atomic<VectorPath> current{DefaultPath()};
    return current;
}

} // namespace

std::vector<VectorPath> SupportedVectorPaths()
{
    std::vector<VectorPath> paths;
    for (VectorPath path : {VectorPath::Portable, VectorPath::Avx2, VectorPath::Avx512})
        if (Supported(path))
            paths.push_back(path);
    return paths;
}

VectorPath CurrentVectorPath()
{
    return Current().load(std::memory_order_relaxed);
}

VectorPath ForceVectorPath(VectorPath path)
{
    const VectorPath taken = WidestSupportedUpTo(path);
    Current().store(taken, std::memory_order_relaxed);
    return taken;
}

void ResetVectorPath()
{
    Current().store(DefaultPath(), std::memory_order_relaxed);
}

QString VectorPathName(VectorPath path)
{
    switch (path) {
    case VectorPath::Portable:
        return QStringLiteral("portable");
    case VectorPath::Avx2:
        return QStringLiteral("avx2");
    case VectorPath::Avx512:
        return QStringLiteral("avx512");
    }
    return {};
}
