/*
 * Reads ROM and patch files whole, and makes or applies patches on the game's bytes. Diff and
 * Apply work in the same order. First they refuse an output path that names one of their inputs.
 * Then they read each file with Read, convert it to game order through GameOrder and do the patch
 * work there. The output is written with WriteWholeFile only as the last step, so an earlier
 * failure leaves it untouched. A PatchError gets a leading line naming the files before it is
 * rethrown.
 */
#include "rom/PatchFiles.h"

#include "platform/Exception.h"
#include "platform/ExistingFile.h"
#include "platform/FileKind.h"
#include "platform/HexText.h"
#include "platform/SameFile.h"
#include "platform/ShownPath.h"
#include "platform/SystemError.h"
#include "platform/WholeFile.h"
#include "rom/BpsPatch.h"
#include "rom/Crc32.h"
#include "rom/DifferingBytes.h"
#include "rom/GameOrder.h"
#include "rom/PatchError.h"
#include "rom/RomImage.h"

#include <QFile>

namespace PatchFiles {

namespace {

[[noreturn]] void CannotRead(const QString &path, const QString &reason)
{
    // Never returns, so the switch cases that call it need no break.
    throw Exception(QStringLiteral("Cannot read file \"%1\"").arg(ShownPath(path)), reason);
}

// Why a patch was refused. A BPS patch compares the game's bytes, which in an SMD or
// byte-swapped file are not all of the file: a size that does not match says both, and
// names the CRC-32 of the ROM the patch is for and of this one's game bytes.
QString RefusalText(const PatchError &error, const QByteArray &patch, const QByteArray &rom, RomLayout layout)
{
    const qint64 promised = Bps::SourceSizeOf(patch);
    // The general message stands unless the size check failed on an SMD or byte-swapped file whose
    // patch gives a readable source size; a negative size keeps it.
    if (error.Kind() != PatchError::Reason::SourceSize || layout == RomLayout::Raw || layout == RomLayout::Unknown
        || promised < 0)
        return error.Message();
    return QStringLiteral("The BPS patch was made for a ROM of %1 game bytes, and this %2 file holds %3 game bytes "
                          "(%4 file bytes): it is not the ROM the patch is for, whose CRC-32 is %5 (this one's "
                          "game bytes have %6)")
        .arg(QString::number(promised), RomLayouts::Name(layout),
             QString::number(RomLayouts::GameSize(layout, rom.size())), QString::number(rom.size()),
             HexText(Bps::SourceCrcOf(patch), 8), HexText(Crc32(GameOrder::FromFile(rom, layout)), 8));
}

} // namespace

PatchFormat FormatOf(const QString &patchPath)
{
    const std::optional<PatchFormat> format = PatchFormatOfName(patchPath);
    // Checked before any file is read, so a wrongly named patch costs no work.
    if (!format)
        throw Exception(QStringLiteral("Cannot write patch \"%1\"").arg(ShownPath(patchPath)),
                        QStringLiteral("Its name must end in .ips or .bps"));
    return *format;
}

QByteArray Read(const QString &path)
{
    // A missing file passes on to the open, which then reports the system's own reason.
    switch (KindOfFile(path)) {
    case FileKind::Folder:
        CannotRead(path, QStringLiteral("Is a directory"));
    case FileKind::Other:
        CannotRead(path, QStringLiteral("Not a regular file"));
    case FileKind::Missing:
    case FileKind::Regular:
        break;
    }
    std::unique_ptr<QFile> file;
    try {
        file = OpenExistingFile(path, FileCalls::Access::Read);
    } catch (const SystemError &error) {
        CannotRead(path, error.Message());
    }
    // The buffer is sized once; a second size check after the read shows whether the file moved
    // under it.
    const qint64 size = file->size();
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    // One positioned read of the whole file from position 0; 0 means success.
    const int error = FileCalls::ReadAt(file->handle(), bytes.data(), size, 0);
    // A file that grew or shrank while it was read holds neither what it was nor what it is.
    if (file->size() != size)
        CannotRead(path, QStringLiteral("It changed while it was read"));
    if (error != 0)
        CannotRead(path, SystemReason(error));
    return bytes;
}

DiffReport Diff(const QString &originalPath, const QString &modifiedPath, const QString &patchPath, BpsMethod bps,
                const WorkProgress &progress)
{
    const PatchFormat format = FormatOf(patchPath);
    // Both inputs are checked, so the patch can never overwrite a file it is made from.
    for (const QString &input : {originalPath, modifiedPath})
        RefuseOutputThatIs(patchPath, input, QStringLiteral("Cannot write patch \"%1\"").arg(ShownPath(patchPath)),
                           QStringLiteral("It is one of the files compared"));
    progress.Begin(WorkProgress::Stage::Reading);
    const QByteArray original = Read(originalPath);
    const QByteArray modified = Read(modifiedPath);
    // Each file's layout is detected from its own bytes, so the two may differ and the patch still
    // compares game bytes.
    DiffReport report{RomImage(original).Layout(), RomImage(modified).Layout()};
    const QByteArray originalGame = GameOrder::FromFile(original, report.original);
    const QByteArray modifiedGame = GameOrder::FromFile(modified, report.modified);
    progress.Begin(WorkProgress::Stage::Comparing);
    QByteArray patch;
    try {
        // Only PatchError gets the leading line; any other exception, WorkCancelled among them,
        // passes through unchanged.
        patch = MakePatch(format, originalGame, modifiedGame, bps, progress);
    } catch (PatchError &error) {
        error.PutInFront(QStringLiteral("Cannot write patch \"%1\"").arg(ShownPath(patchPath)));
        throw;
    }
    // Every size in the report counts game bytes, not file bytes.
    report.originalSize = originalGame.size();
    report.modifiedSize = modifiedGame.size();
    report.differing = DifferingBytes(originalGame, modifiedGame);
    report.patchSize = patch.size();
    progress.Begin(WorkProgress::Stage::Writing);
    WriteWholeFile(patchPath, patch);
    return report;
}

ApplyReport Apply(const QString &romPath, const QString &patchPath, const QString &outPath,
                  const WorkProgress &progress)
{
    // Built once for both refusals below.
    const QString cannotWrite = QStringLiteral("Cannot write \"%1\"").arg(ShownPath(outPath));
    RefuseOutputThatIs(outPath, romPath, cannotWrite,
                       QStringLiteral("It is the ROM being patched, which stays as it is"));
    RefuseOutputThatIs(outPath, patchPath, cannotWrite, QStringLiteral("It is the patch being applied"));
    progress.Begin(WorkProgress::Stage::Reading);
    const QByteArray rom = Read(romPath);
    const QByteArray patch = Read(patchPath);
    ApplyReport report{RomImage(rom).Layout()};
    progress.Begin(WorkProgress::Stage::Applying);
    QByteArray result;
    try {
        QByteArray game;
        { // the game's bytes before are not kept while the result is laid out
            const QByteArray before = GameOrder::FromFile(rom, report.layout);
            // The name's format is consulted only when the patch starts with neither signature.
            game = ApplyPatch(before, patch, PatchFormatOfName(patchPath));
            report.changed = DifferingBytes(before, game);
            report.gameSizeBefore = before.size();
            report.gameSizeAfter = game.size();
        }
        result = GameOrder::ToFile(game, report.layout, rom);
    } catch (PatchError &error) {
        // RefusalText replaces the reason only for a size mismatch in an interleaved or
        // byte-swapped file.
        error.PutInFront(QStringLiteral("Cannot apply \"%1\" to \"%2\"").arg(ShownPath(patchPath), ShownPath(romPath)),
                         RefusalText(error, patch, rom, report.layout));
        throw;
    }
    report.resultSize = result.size();
    progress.Begin(WorkProgress::Stage::Writing);
    WriteWholeFile(outPath, result);
    return report;
}

} // namespace PatchFiles
