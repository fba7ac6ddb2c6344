#pragma once

#include <QString>

#include <vector>

// The widest vector instructions the pixel loops use: the portable loops, AVX2, or
// AVX-512. By default the widest this processor runs. KVZ_VECTOR_PATH=portable, avx2
// or avx512 in the environment, or ForceVectorPath, narrows it, so that one machine
// can run every path; a path the processor lacks is never taken.
enum class VectorPath { Portable, Avx2, Avx512 };

// The paths this processor runs, the portable one first.
std::vector<VectorPath> SupportedVectorPaths();
// The path the loops take now.
VectorPath CurrentVectorPath();
// Makes the loops take path, or the widest supported one below it; returns the one taken.
VectorPath ForceVectorPath(VectorPath path);
// Back to the environment's choice, or the widest supported path.
void ResetVectorPath();
// "portable", "avx2", "avx512".
QString VectorPathName(VectorPath path);
