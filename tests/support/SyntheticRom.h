#pragma once

#include "rom/RomLayout.h"

#include <QByteArray>

#include <cstdint>

// A small ROM made in the test: a console header, known records in a few slots, and
// bytes elsewhere that are never a console colour (0xF1-0xFF), so that a byte
// misplaced by a layout shows. Plus the test's own converters between the layouts,
// written from the layouts' definitions, not from the program's mapping.
namespace SyntheticRom {

// size bytes (even, a multiple of 16 KiB for SMD); "SEGA MEGA DRIVE", the titles
// "KAVAZOR TEST" and "KAVAZOR OVERSEAS", ROM end size - 1, the right checksum unless
// storedChecksum says otherwise; Blue holds 0C86 0EEE 0000, Yellow 00CE 006A 0028,
// Opponent 3 bytes FF..FF (no colour), extended 1 0EEE 0222 0444.
QByteArray Make(qint64 size = 0x110000, int storedChecksum = -1);

std::uint16_t Checksum(const QByteArray &raw);
void Put(QByteArray &raw, qint64 offset, const char *hex);

QByteArray ToLayout(const QByteArray &raw, RomLayout layout);
QByteArray FromLayout(const QByteArray &file, RomLayout layout);

} // namespace SyntheticRom
