#pragma once

#include <cstddef>

// Bytes the program holds on the heap right now, as its allocator counts them
// (glibc's, or the sanitizer's in a sanitizer build): what a long run must not grow.
std::size_t LiveHeapBytes();
