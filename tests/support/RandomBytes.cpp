/*
 * Fills whole 32-bit words straight from the seeded generator, then takes one generated value per
 * leftover byte: size 10 gives 2 words and 2 trailing bytes.
 */
#include "support/RandomBytes.h"

#include <QRandomGenerator>

QByteArray RandomBytes(qint64 size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    for (qsizetype i = bytes.size() / 4 * 4; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(random.generate());
    return bytes;
}
