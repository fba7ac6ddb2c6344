#pragma once

#include <QtGlobal>

#include <bit>
#include <cstdint>
#include <cstring>

// How many bytes a and b have in common from their start, looking at no more than
// limit of them. Eight at a time: the writers call this over whole files.
inline qint64 CommonLength(const std::uint8_t *a, const std::uint8_t *b, qint64 limit)
{
    qint64 length = 0;
    for (; length + 8 <= limit; length += 8) {
        std::uint64_t left = 0;
        std::uint64_t right = 0;
        std::memcpy(&left, a + length, 8);
        std::memcpy(&right, b + length, 8);
        if (left != right) {
            const std::uint64_t differ = left ^ right;
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                                       : std::countl_zero(differ);
            return length + bit / 8;
        }
    }
    while (length < limit && a[length] == b[length])
        ++length;
    return length;
}
