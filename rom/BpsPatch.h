#pragma once

#include <QByteArray>

#include <cstdint>

// BPS: "BPS1", the source, target and metadata sizes as variable-length numbers,
// the metadata, a list of actions that build the target from the source and from
// bytes in the patch, then the CRC-32s of the source, the target and the patch
// itself, little-endian. The CRCs let a patcher refuse the wrong file.
namespace Bps {

// The largest result Apply builds: far above any cartridge, far below memory limits.
constexpr qint64 MaxTargetSize = qint64{1} << 30;

// A patch that turns source into target, comparing the bytes at the same positions
// only (the linear patch): fast, and as small as any for bytes changed in place.
// Unchanged stretches cost an action of one or two bytes, so a few changed bytes make
// a patch of a few dozen bytes. Data that moved is carried again: Bps::MakeDelta.
QByteArray Make(const QByteArray &source, const QByteArray &target);

// source with patch applied. Throws PatchError: BadSignature, Truncated (too short
// to hold a patch at all), PatchCrc (its own CRC-32 fails: damaged or cut short),
// SourceSize, SourceCrc, Malformed, TooLarge, TargetCrc. A patch whose own CRC-32
// matches is complete: its structure running past its end is Malformed, and a result
// larger than MaxTargetSize is TooLarge before anything else.
QByteArray Apply(const QByteArray &source, const QByteArray &patch);

// The size of the file the patch was made for, as its header says; -1 when it says
// none. Believed only of a patch that Apply refused for the size of its file.
qint64 SourceSizeOf(const QByteArray &patch);
// The CRC-32 of the file the patch was made for, as its footer says; believed as
// SourceSizeOf is. patch must be at least as long as Apply asks.
std::uint32_t SourceCrcOf(const QByteArray &patch);

} // namespace Bps
