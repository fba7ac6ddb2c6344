#include "rom/Crc32.h"

#include <zlib.h>

std::uint32_t Crc32(QByteArrayView bytes)
{
    // crc32_z takes a size_t length, so a file of any size is one call.
    const auto *data = reinterpret_cast<const Bytef *>(bytes.data());
    return static_cast<std::uint32_t>(crc32_z(crc32_z(0, Z_NULL, 0), data, static_cast<z_size_t>(bytes.size())));
}
