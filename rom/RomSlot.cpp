/*
 * Gives each palette slot its game offset and its names. A standard slot's key and names come from
 * its entry in StandardPatchCommands, matched by slot number. An extended slot's are built from
 * its zero-based index, shown one-based. The list functions build standard slots in command order,
 * then extended ones.
 */
#include "rom/RomSlot.h"

#include "rom/PaletteRecord.h"
#include "rom/StandardPatchCommand.h"

#include <algorithm>

namespace {

// standardSlot has to match the slot of one of the commands, since the search result is
// dereferenced without a check.
const StandardPatchCommand &CommandOf(int standardSlot)
{
    const auto found = std::find_if(StandardPatchCommands.begin(), StandardPatchCommands.end(),
                                    [standardSlot](const StandardPatchCommand &c) { return c.slot == standardSlot; });
    return *found;
}

} // namespace

qint64 RomSlot::Offset() const
{
    return kind == Kind::Standard ? StandardSlot::Offset(index) : ExtendedSlot::Offset(index);
}

QString RomSlot::Key() const
{
    // The index is zero-based and the key one-based: index 2 gives "ext3".
    if (kind == Kind::Extended)
        return QStringLiteral("ext%1").arg(index + 1);
    // The menu caption without " palette" and spaces: "Opponent 1 palette" is "opponent1".
    QString key = QString(CommandOf(index).caption).toLower();
    key.remove(QLatin1String(" palette"));
    key.remove(QLatin1Char(' '));
    return key;
}

QString RomSlot::Name() const
{
    if (kind == Kind::Extended)
        return QStringLiteral("Extended palette %1").arg(index + 1);
    return QString(CommandOf(index).caption);
}

QString RomSlot::MenuName() const
{
    if (kind == Kind::Extended)
        return QStringLiteral("Hack by Qe_ palette %1").arg(index + 1);
    return QString(CommandOf(index).caption);
}

std::vector<RomSlot> StandardSlots()
{
    std::vector<RomSlot> all;
    // Order and slot numbers both come from StandardPatchCommands, not from counting 0 upward.
    for (const StandardPatchCommand &command : StandardPatchCommands)
        all.push_back({RomSlot::Kind::Standard, command.slot});
    return all;
}

std::vector<RomSlot> ExtendedSlots()
{
    std::vector<RomSlot> all;
    for (int n = 0; n < ExtendedSlot::Count; ++n)
        all.push_back({RomSlot::Kind::Extended, n});
    return all;
}

std::vector<RomSlot> AllSlots()
{
    // Standard slots come first, so an extended slot's position here is its index plus the number
    // of standard slots.
    std::vector<RomSlot> all = StandardSlots();
    const std::vector<RomSlot> extended = ExtendedSlots();
    all.insert(all.end(), extended.begin(), extended.end());
    return all;
}
