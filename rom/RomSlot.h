#pragma once

#include <QString>

#include <vector>

// A palette record's place in the ROM as the command line names it: one of the
// game's eight palettes ("black" ... "opponent3") or one of the 24 extended ones
// of the modified ROM ("ext1" ... "ext24").
struct RomSlot
{
    enum class Kind { Standard, Extended };
    Kind kind = Kind::Standard;
    int index = 0; // StandardSlot 0-7 or ExtendedSlot 0-23

    qint64 Offset() const;
    // The word the command line uses: "black", "opponent1", "ext3".
    QString Key() const;
    // What a person reads: the patch menu's caption, or "Extended palette 3".
    QString Name() const;
    // As the editor's menus call it: the patch menu's caption, or "Hack by Qe_ palette 3".
    QString MenuName() const;

    friend bool operator==(const RomSlot &, const RomSlot &) = default;
};

// The eight standard slots in patch menu order, the 24 extended ones, and both.
std::vector<RomSlot> StandardSlots();
std::vector<RomSlot> ExtendedSlots();
std::vector<RomSlot> AllSlots();
