#pragma once

#include "platform/TColor.h"
#include "rom/RomSlot.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class RomImage;

// What a palette slot of a ROM holds, read without judging the ROM's version:
// the file may simply be too short for a slot, or hold something else there.
struct SlotRecord
{
    enum class Status {
        Colors,    // three console colour words
        PastEnd,   // the file ends before the record's last byte
        NotAColor, // some word has a bit outside 0x0EEE set
    };
    RomSlot slot;
    Status status = Status::PastEnd;
    std::array<std::uint16_t, 3> words{}; // as stored, high byte first; zero when PastEnd

    // The three colour codes (Colors only), through the editor's ColorCode.
    std::array<QString, 3> Codes() const;
    // The three colours the words stand for (Colors only).
    std::array<TColor, 3> Colors() const;
    // The six bytes as "04 2C 00 0A 00 08" (not PastEnd).
    QString BytesText() const;
    // Why the record holds no colours, as shown beside it: "past the end of the
    // file" or "not a console colour"; empty for Colors.
    QString Problem() const;
};

// The record of slot as the game sees it, whatever the file's layout.
SlotRecord ReadSlotRecord(const RomImage &rom, const RomSlot &slot);
// The same from an image in memory.
SlotRecord ReadSlotRecord(const QByteArray &rom, const RomSlot &slot);

// The eight standard slots in patch menu order, then the 24 extended ones.
std::vector<SlotRecord> ReadAllSlotRecords(const RomImage &rom);
