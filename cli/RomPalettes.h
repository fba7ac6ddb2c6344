#pragma once

#include "cli/RomSlot.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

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
    // The six bytes as "04 2C 00 0A 00 08" (not PastEnd).
    QString BytesText() const;
};

// The record of slot in rom, which may be only the start of the file as long as it
// reaches every byte that exists up to the slot's end.
SlotRecord ReadSlotRecord(const QByteArray &rom, const RomSlot &slot);

// How much of the file start reading covers every standard slot, or every slot.
qint64 PaletteReach(bool withExtended);
