/*
 * Converts whole ROM files between their stored layout and the game's own byte order. FromFile
 * reads the game bytes out: a byte-swapped file has each pair of bytes exchanged, an SMD file is
 * gathered byte by byte through RomLayouts::FilePosition, and any other layout is returned as it
 * is. ToFile lays game bytes back out in the layout, taking from the original file what is not
 * game bytes (an SMD header and the bytes after its blocks, what lies past the words of a
 * byte-swapped file). It throws PatchError when the length cannot fit the layout.
 */
#include "rom/GameOrder.h"

#include "rom/PatchError.h"

#include <cstdint>

namespace GameOrder {

namespace {

using RomLayouts::SmdBlockSize;
using RomLayouts::SmdHeaderSize;

// Exchanges each pair of bytes into a result count bytes long, reading only bytes' first count
// bytes rounded down to even. An odd last byte of the result stays zero: with count 5, pairs 0-1
// and 2-3 are swapped and out[4] is left '\0'.
QByteArray Swapped(const QByteArray &bytes, qint64 count)
{
    QByteArray out(static_cast<qsizetype>(count), '\0');
    for (qsizetype i = 0; i + 1 < out.size(); i += 2) {
        out[i] = bytes.at(i + 1);
        out[i + 1] = bytes.at(i);
    }
    return out;
}

[[noreturn]] void CannotLayOut(qint64 size, const QString &why)
{
    throw PatchError(PatchError::Reason::NotInLayout,
                     QStringLiteral("The result is %1 bytes long, %2; apply the patch to a raw copy of the ROM "
                                    "instead")
                         .arg(QString::number(size), why));
}

} // namespace

QByteArray FromFile(const QByteArray &file, RomLayout layout)
{
    if (layout == RomLayout::ByteSwapped)
        return Swapped(file, RomLayouts::GameSize(layout, file.size()));
    if (layout != RomLayout::Smd)
        return file;
    // Each game position g is read from the file position FilePosition gives for it, so the game
    // comes out in order whatever the interleaving.
    QByteArray game(static_cast<qsizetype>(RomLayouts::GameSize(layout, file.size())), '\0');
    char *const out = game.data();
    for (qsizetype g = 0; g < game.size(); ++g)
        out[g] = file.at(static_cast<qsizetype>(RomLayouts::FilePosition(layout, g)));
    return game;
}

QByteArray ToFile(const QByteArray &game, RomLayout layout, const QByteArray &original)
{
    switch (layout) {
    case RomLayout::Raw:
    case RomLayout::Unknown:
        return game;
    case RomLayout::ByteSwapped: {
        if (game.size() % 2 != 0)
            CannotLayOut(game.size(), QStringLiteral("an odd number, which a byte-swapped file cannot hold"));
        QByteArray file = Swapped(game, game.size());
        // The original's bytes past its game bytes are appended only when the length is unchanged;
        // a game that grew or shrank gets none of them.
        if (game.size() == RomLayouts::GameSize(layout, original.size()))
            file += original.mid(file.size());
        return file;
    }
    case RomLayout::Smd:
        break;
    }
    if (game.size() % SmdBlockSize != 0)
        CannotLayOut(game.size(),
                     QStringLiteral("not a whole number of 16 KiB blocks, which an SMD interleaved file holds"));
    // The result starts from the original's header; its block-count byte is updated only when it
    // matched the old count.
    QByteArray file = original.left(static_cast<qsizetype>(SmdHeaderSize));
    // The header counts the blocks in its first byte; a header that does not is kept as it is.
    const qint64 gameBefore = RomLayouts::GameSize(layout, original.size());
    // Compares the low byte of the old block count: 2 blocks before with a first byte of 2 and a
    // 3-block game gives a first byte of 3. A count of 256 wraps to 0.
    if (static_cast<std::uint8_t>(file.at(0)) == ((gameBefore / SmdBlockSize) & 0xFF))
        file[0] = static_cast<char>((game.size() / SmdBlockSize) & 0xFF);
    // Sized to header plus game so that every FilePosition below falls inside the file before the
    // bytes are scattered.
    file.resize(static_cast<qsizetype>(SmdHeaderSize + game.size()));
    char *const out = file.data();
    for (qsizetype g = 0; g < game.size(); ++g)
        out[RomLayouts::FilePosition(layout, g)] = game.at(g);
    // Bytes after the last whole block are no game bytes: they stay as they were, after the blocks.
    return file + original.mid(static_cast<qsizetype>(SmdHeaderSize + gameBefore));
}

} // namespace GameOrder
