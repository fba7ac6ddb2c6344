#pragma once

#include <QByteArray>

// BPS patches written byte by byte in the tests, from the format's definition.
namespace BpsBytes {

// A BPS number: seven bits a byte, low first, the last byte flagged with 0x80, and
// one taken off the rest at each continuation.
inline QByteArray Number(quint64 value)
{
    QByteArray out;
    for (;;) {
        const char low = static_cast<char>(value & 0x7F);
        value >>= 7;
        if (value == 0)
            return out + static_cast<char>(low | 0x80);
        out.append(low);
        --value;
    }
}

// Four bytes, little-endian, as BPS stores its CRC-32s.
inline QByteArray LittleEndian(quint32 value)
{
    QByteArray out;
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
    return out;
}

} // namespace BpsBytes
