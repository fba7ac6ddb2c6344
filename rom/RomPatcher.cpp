#include "rom/RomPatcher.h"

#include "platform/FileLock.h"
#include "platform/FileSync.h"
#include "rom/RomImage.h"

#include <QFile>

namespace {

[[noreturn]] void Fail(const QFile &file)
{
    throw RomError(file.errorString());
}

void WriteChanges(QFile &file, const std::vector<ByteChange> &changes)
{
    // In position order: a lengthening run starts at the file's end, so no gap is
    // ever left to the file system to fill.
    for (const ByteChange &change : changes) {
        if (!file.seek(change.position))
            Fail(file);
        // Qt reports a short write without a reason; writing on until the system
        // refuses gives one (a full disk, a size limit).
        for (qsizetype done = 0; done < change.bytes.size();) {
            const qint64 written = file.write(change.bytes.constData() + done, change.bytes.size() - done);
            if (written <= 0)
                Fail(file);
            done += static_cast<qsizetype>(written);
        }
    }
    if (!SyncToStorage(file))
        Fail(file);
}

} // namespace

InPlacePatch PatchFileInPlace(const QString &path, const std::function<std::vector<ByteChange>(const RomImage &)> &plan)
{
    RequireRegularFile(path);
    // A ROM is patched, never made: ExistingOnly refuses a missing file, and without
    // Truncate every other byte stays. Unbuffered, so a failing write fails right here.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        Fail(file);
    if (file.isSequential())
        throw RomError(QStringLiteral("it is not a regular file"));
    const QString notLocked = LockExclusively(file);
    if (!notLocked.isEmpty())
        throw RomError(notLocked);

    InPlacePatch done;
    done.sizeBefore = file.size();
    try {
        const RomImage image(file);
        done.layout = image.Layout();
        done.changes = plan(image);
        WriteChanges(file, done.changes);
    } catch (...) {
        // Bytes already written inside the old length stay (they are the patch's own);
        // what was added goes, so a failed patch never leaves the file longer.
        if (file.size() > done.sizeBefore && file.resize(done.sizeBefore))
            SyncToStorage(file);
        throw;
    }
    done.sizeAfter = file.size();
    file.close();
    // close() reports its own failure only through error().
    if (file.error() != QFileDevice::NoError)
        Fail(file);
    return done;
}

InPlacePatch WritePaletteInPlace(const QString &path, const RomSlot &slot, const std::array<TColor, 3> &colors,
                                 bool fixChecksum)
{
    return PatchFileInPlace(
        path, [&](const RomImage &rom) { return PlannedPaletteChanges(rom, slot, colors, fixChecksum); });
}

InPlacePatch FixChecksumInPlace(const QString &path)
{
    return PatchFileInPlace(path, [](const RomImage &rom) { return PlannedChecksumFix(rom); });
}
