#pragma once

#include "rom/CommonLength.h"

#include <QByteArray>

#include <algorithm>

// How many bytes tell a and b apart: those that differ at the same positions, and
// those that one has past the other's end. What a patch between them has to change.
inline qint64 DifferingBytes(const QByteArray &a, const QByteArray &b)
{
    const auto *left = reinterpret_cast<const std::uint8_t *>(a.constData());
    const auto *right = reinterpret_cast<const std::uint8_t *>(b.constData());
    const qint64 common = std::min(a.size(), b.size());
    qint64 differing = std::max(a.size(), b.size()) - common;
    for (qint64 at = 0; at < common;) {
        at += CommonLength(left + at, right + at, common - at);
        for (; at < common && left[at] != right[at]; ++at)
            ++differing;
    }
    return differing;
}
