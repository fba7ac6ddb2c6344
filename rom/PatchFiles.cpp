#include "rom/PatchFiles.h"

#include "platform/WholeFile.h"
#include "platform/Exception.h"
#include "platform/KernelFiles.h"
#include "platform/SameFile.h"
#include "rom/GameOrder.h"
#include "rom/PatchError.h"
#include "rom/RomImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace PatchFiles {

namespace {

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

[[noreturn]] void CannotRead(const QString &path, const QString &reason)
{
    throw Exception(QStringLiteral("Cannot read file \"%1\". %2").arg(Shown(path), reason));
}

} // namespace

PatchFormat FormatOf(const QString &patchPath)
{
    const std::optional<PatchFormat> format = PatchFormatOfName(patchPath);
    if (!format)
        throw Exception(QStringLiteral("Cannot write patch \"%1\". Its name must end in .ips or .bps")
                            .arg(Shown(patchPath)));
    return *format;
}

QByteArray Read(const QString &path)
{
    const QFileInfo info(path);
    // A folder is no file to read, and a pipe would wait for a writer.
    if (info.isDir())
        CannotRead(path, QStringLiteral("Is a directory"));
    if (info.exists() && (!info.isFile() || IsKernelFile(path)))
        CannotRead(path, QStringLiteral("Not a regular file"));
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
            throw Exception(QStringLiteral("Cannot write patch \"%1\". It is one of the files compared")
                                .arg(Shown(patchPath)));
    const QByteArray original = Read(originalPath);
    const QByteArray modified = Read(modifiedPath);
    const DiffLayouts layouts{RomImage(original).Layout(), RomImage(modified).Layout()};
    QByteArray patch;
    try {
        patch = MakePatch(format, GameOrder::FromFile(original, layouts.original),
                          GameOrder::FromFile(modified, layouts.modified), bps);
    } catch (const PatchError &error) {
        throw Exception(QStringLiteral("Cannot write patch \"%1\". %2").arg(Shown(patchPath), error.Message()));
    }
    WriteWholeFile(patchPath, patch);
    return layouts;
}

RomLayout Apply(const QString &romPath, const QString &patchPath, const QString &outPath)
{
    if (IsSameFile(outPath, romPath))
        throw Exception(QStringLiteral("Cannot write \"%1\". It is the ROM being patched, which stays as it is")
                            .arg(Shown(outPath)));
    if (IsSameFile(outPath, patchPath))
        throw Exception(QStringLiteral("Cannot write \"%1\". It is the patch being applied").arg(Shown(outPath)));
    const QByteArray rom = Read(romPath);
    const QByteArray patch = Read(patchPath);
    const RomLayout layout = RomImage(rom).Layout();
    QByteArray result;
    try {
        const QByteArray game = ApplyPatch(GameOrder::FromFile(rom, layout), patch, PatchFormatOfName(patchPath));
        result = GameOrder::ToFile(game, layout, rom);
    } catch (const PatchError &error) {
        throw Exception(QStringLiteral("Cannot apply \"%1\" to \"%2\". %3")
                            .arg(Shown(patchPath), Shown(romPath), error.Message()));
    }
    WriteWholeFile(outPath, result);
    return layout;
}

} // namespace PatchFiles
