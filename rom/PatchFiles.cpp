#include "rom/PatchFiles.h"

#include "platform/Exception.h"
#include "platform/FileKind.h"
#include "platform/SameFile.h"
#include "platform/ShownPath.h"
#include "platform/WholeFile.h"
#include "rom/BpsPatch.h"
#include "rom/GameOrder.h"
#include "rom/PatchError.h"
#include "rom/RomImage.h"

#include <QFile>


namespace PatchFiles {

namespace {

[[noreturn]] void CannotRead(const QString &path, const QString &reason)
{
    throw Exception(QStringLiteral("Cannot read file \"%1\". %2").arg(ShownPath(path), reason));
}

// Why a patch was refused. A BPS patch compares the game's bytes, which in an SMD or
// byte-swapped file are not all of the file: a size that does not match says both.
QString RefusalText(const PatchError &error, const QByteArray &patch, qint64 fileSize, RomLayout layout)
{
    const qint64 promised = Bps::SourceSizeOf(patch);
    if (error.Kind() != PatchError::Reason::SourceSize || layout == RomLayout::Raw || layout == RomLayout::Unknown
        || promised < 0)
        return error.Message();
    return QStringLiteral("The BPS patch was made for a ROM of %1 game bytes, and this %2 file holds %3 game bytes "
                          "(%4 file bytes): it is not the ROM the patch is for")
        .arg(QString::number(promised), RomLayouts::Name(layout),
             QString::number(RomLayouts::GameSize(layout, fileSize)), QString::number(fileSize));
}

} // namespace

PatchFormat FormatOf(const QString &patchPath)
{
    const std::optional<PatchFormat> format = PatchFormatOfName(patchPath);
    if (!format)
        throw Exception(
            QStringLiteral("Cannot write patch \"%1\". Its name must end in .ips or .bps").arg(ShownPath(patchPath)));
    return *format;
}

QByteArray Read(const QString &path)
{
    switch (KindOfFile(path)) {
    case FileKind::Folder:
        CannotRead(path, QStringLiteral("Is a directory"));
    case FileKind::Other:
        CannotRead(path, QStringLiteral("Not a regular file"));
    case FileKind::Missing:
    case FileKind::Regular:
        break;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        CannotRead(path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size())
        CannotRead(path, file.errorString());
    return bytes;
}

DiffLayouts Diff(const QString &originalPath, const QString &modifiedPath, const QString &patchPath, BpsMethod bps)
{
    const PatchFormat format = FormatOf(patchPath);
    for (const QString &input : {originalPath, modifiedPath})
        if (IsSameFile(patchPath, input))
            throw Exception(
                QStringLiteral("Cannot write patch \"%1\". It is one of the files compared").arg(ShownPath(patchPath)));
    const QByteArray original = Read(originalPath);
    const QByteArray modified = Read(modifiedPath);
    const DiffLayouts layouts{RomImage(original).Layout(), RomImage(modified).Layout()};
    QByteArray patch;
    try {
        patch = MakePatch(format, GameOrder::FromFile(original, layouts.original),
                          GameOrder::FromFile(modified, layouts.modified), bps);
    } catch (PatchError &error) {
        error.PutInFront(QStringLiteral("Cannot write patch \"%1\"").arg(ShownPath(patchPath)));
        throw;
    }
    WriteWholeFile(patchPath, patch);
    return layouts;
}

RomLayout Apply(const QString &romPath, const QString &patchPath, const QString &outPath)
{
    if (IsSameFile(outPath, romPath))
        throw Exception(QStringLiteral("Cannot write \"%1\". It is the ROM being patched, which stays as it is")
                            .arg(ShownPath(outPath)));
    if (IsSameFile(outPath, patchPath))
        throw Exception(QStringLiteral("Cannot write \"%1\". It is the patch being applied").arg(ShownPath(outPath)));
    const QByteArray rom = Read(romPath);
    const QByteArray patch = Read(patchPath);
    const RomLayout layout = RomImage(rom).Layout();
    QByteArray result;
    try {
        const QByteArray game = ApplyPatch(GameOrder::FromFile(rom, layout), patch, PatchFormatOfName(patchPath));
        result = GameOrder::ToFile(game, layout, rom);
    } catch (PatchError &error) {
        error.PutInFront(QStringLiteral("Cannot apply \"%1\" to \"%2\"").arg(ShownPath(patchPath), ShownPath(romPath)),
                         RefusalText(error, patch, rom.size(), layout));
        throw;
    }
    WriteWholeFile(outPath, result);
    return layout;
}

} // namespace PatchFiles
