#pragma once

#include <cstddef>

// Bytes the program holds on the heap right now, as its allocator counts them
// (glibc's, the sanitizer's in a sanitizer build, the C runtime's on Windows): what a
// long run must not grow.
std::size_t LiveHeapBytes();
