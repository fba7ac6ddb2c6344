#pragma once

#include <QByteArrayView>

#include <cstdint>

// The CRC-32 that zip, PNG and BPS patches use (zlib's crc32), of all of bytes.
std::uint32_t Crc32(QByteArrayView bytes);
