/*
 * Maps patch file names to formats and hands making and applying to the IPS or BPS code. When a
 * patch is applied, its first bytes decide the format, and the name is consulted only after them.
 */
#include "rom/PatchFormat.h"

#include "rom/BpsPatch.h"
#include "rom/IpsPatch.h"
#include "rom/PatchError.h"

std::optional<PatchFormat> PatchFormatOfName(const QString &path)
{
    // The case is ignored: "GAME.IPS" is IPS, while "game.ips.bak" names no format.
    if (path.endsWith(QLatin1String(".ips"), Qt::CaseInsensitive))
        return PatchFormat::Ips;
    if (path.endsWith(QLatin1String(".bps"), Qt::CaseInsensitive))
        return PatchFormat::Bps;
    return std::nullopt;
}

QString PatchExtension(PatchFormat format)
{
    return format == PatchFormat::Ips ? QStringLiteral("ips") : QStringLiteral("bps");
}

QByteArray MakePatch(PatchFormat format, const QByteArray &original, const QByteArray &modified, BpsMethod bps,
                     const WorkProgress &progress)
{
    return format == PatchFormat::Ips ? Ips::Make(original, modified) : Bps::MakeBy(bps, original, modified, progress);
}

QByteArray ApplyPatch(const QByteArray &source, const QByteArray &patch, std::optional<PatchFormat> expected)
{
    // Signatures come before the name, so a file named .bps that starts with "PATCH" is applied as
    // IPS.
    if (patch.startsWith("PATCH"))
        return Ips::Apply(source, patch);
    if (patch.startsWith("BPS1"))
        return Bps::Apply(source, patch);
    // Without a signature, the named format's Apply gets the patch and refuses it with that
    // format's own error.
    if (expected)
        return *expected == PatchFormat::Ips ? Ips::Apply(source, patch) : Bps::Apply(source, patch);
    throw PatchError(PatchError::Reason::BadSignature,
                     QStringLiteral("Not an IPS or BPS patch: it starts with neither \"PATCH\" nor \"BPS1\""));
}
