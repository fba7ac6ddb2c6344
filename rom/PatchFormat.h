#pragma once

#include "rom/BpsMethod.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The two patch formats, chosen by the patch file's extension when one is written
// and by the patch's first bytes when one is applied.
enum class PatchFormat { Ips, Bps };

// ".ips" or ".bps" (any case) at the end of path, else nothing.
std::optional<PatchFormat> PatchFormatOfName(const QString &path);
// "ips" or "bps".
QString PatchExtension(PatchFormat format);

// A patch turning original into modified, a BPS one written the way bps says.
// Throws PatchError, and WorkCancelled when progress says stop.
QByteArray MakePatch(PatchFormat format, const QByteArray &original, const QByteArray &modified,
                     BpsMethod bps = BpsMethod::Linear, const WorkProgress &progress = {});

// source with patch applied, the format told by the patch's signature. A patch
// with neither signature is refused as the format of expected when given, as
// "IPS or BPS" when not. Throws PatchError.
QByteArray ApplyPatch(const QByteArray &source, const QByteArray &patch,
                      std::optional<PatchFormat> expected = std::nullopt);
