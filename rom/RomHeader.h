#pragma once

#include <QString>

#include <cstdint>

// The console header every game carries at 0x100-0x1FF, as far as the editor
// reads it. A file too short for one has none (present is false).
struct RomHeader
{
    static constexpr qint64 ConsoleNameAt = 0x100;
    static constexpr qint64 ConsoleNameSize = 16;
    static constexpr qint64 DomesticTitleAt = 0x120;
    static constexpr qint64 OverseasTitleAt = 0x150;
    static constexpr qint64 TitleSize = 48;
    static constexpr qint64 RomEndAt = 0x1A4;
    static constexpr qint64 End = 0x200;

    bool present = false;
    QString consoleName;   // "SEGA MEGA DRIVE", trailing spaces trimmed
    QString domesticTitle; // trailing spaces trimmed
    QString overseasTitle;
    std::uint16_t storedChecksum = 0;   // the word at 0x18E
    std::uint16_t computedChecksum = 0; // what the words from 0x200 on add up to
    std::uint32_t romEnd = 0;           // the last address of the ROM, as the header says

    bool ChecksumMatches() const { return storedChecksum == computedChecksum; }
};
