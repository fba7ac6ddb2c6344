#pragma once

#include "platform/TColor.h"

#include <cstddef>
#include <cstdint>
#include <span>

// A colour as Render stores it: a word whose bytes, lowest first, are blue, green, red
// and 0; the top byte of the colour does not show.
std::uint32_t PixelWord(TColor colour);

// Paints height rows of width 24-bit pixels (blue, green, red), row y from out + y *
// stride: pixel x of row y shows words[indexes[y * width + x]], or black for an index
// that is negative or not below words.size(). Writes each row's 3 x width bytes and
// nothing else: a row's padding is left as it was.
void PaintIndexedRows(std::span<const std::uint32_t> words, const std::int32_t *indexes, int width, int height,
                      std::uint8_t *out, std::ptrdiff_t stride);
