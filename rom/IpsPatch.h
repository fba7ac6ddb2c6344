#pragma once

#include <QByteArray>

#include <vector>

// IPS, the oldest and most common ROM patch format: "PATCH", then records of a
// 3-byte big-endian offset, a 2-byte big-endian size and that many bytes (or, with
// size 0, a 2-byte count and one byte to repeat), then "EOF" and, optionally, the
// 3-byte length to cut the result to.
namespace Ips {

constexpr qint64 MaxOffset = 0xFFFFFF; // the largest offset three bytes hold
constexpr qint64 EofOffset = 0x454F46; // "EOF" read as an offset: no record may start there
constexpr qint64 MaxRecordSize = 0xFFFF;

// Bytes [start, end) of the modified file.
struct Span
{
    qint64 start = 0;
    qint64 end = 0;
};

// A patch that turns original into modified. Throws PatchError (BeyondIpsReach)
// when a byte past MaxOffset changes or the result is to be cut to a length past
// it: IPS cannot say that, BPS can.
// The bytes of alwaysWritten are written whether they differ or not: an IPS patch
// has no check of the file it is applied to, so what it is meant to set must be in
// it whole, whatever original already held there.
QByteArray Make(const QByteArray &original, const QByteArray &modified, const std::vector<Span> &alwaysWritten = {});

// source with patch applied. Throws PatchError: BadSignature, Truncated, Malformed (a
// run-length record of 0 bytes among them).
QByteArray Apply(const QByteArray &source, const QByteArray &patch);

} // namespace Ips
