// kvz-bench-patch-pairs FOLDER: writes the pairs of files `kvz-color diff` is measured
// on, FOLDER/original.bin and FOLDER/<pair>.modified, and prints one line a pair:
//   <pair> new=<bytes of MODIFIED found nowhere in ORIGINAL> runs=<runs of changed bytes>
//          original=<size> modified=<size>
// from which the report works out the smallest patch each pair could have. ORIGINAL is
// FOLDER/original.bin for every pair.
// The files are random bytes, fixed by a seed, so every byte put in is new.

#include "PairFiles.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <cstdio>
#include <set>

namespace {

constexpr qsizetype kKiB = 1024;
constexpr qsizetype kMiB = 1024 * kKiB;

QByteArray RandomBytes(qsizetype size, QRandomGenerator &random)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    return bytes;
}

// count runs of 1 to 6 bytes, each starting at its own multiple of 16 so that no two
// touch, each byte changed to another value. Returns how many bytes changed.
qsizetype ScatterChanges(QByteArray &bytes, int count, QRandomGenerator &random)
{
    std::set<qsizetype> starts;
    while (static_cast<int>(starts.size()) < count) {
        starts.insert(qsizetype{random.bounded(static_cast<int>(bytes.size() / 16))} * 16);
    }
    qsizetype changed = 0;
    for (const qsizetype at : starts) {
        const qsizetype length = 1 + random.bounded(6);
        for (qsizetype i = at; i < at + length; ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ (1 + random.bounded(255)));
        changed += length;
    }
    return changed;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QRandomGenerator random(23);
    const QByteArray original = RandomBytes(4 * kMiB, random);
    bool written = PairFiles::Write(folder + QStringLiteral("/original.bin"), original);

    auto pair = [&](const char *name, const QByteArray &modified, qsizetype newBytes, qsizetype runs) {
        written = written
            && PairFiles::Write(folder + QStringLiteral("/%1.modified").arg(QLatin1String(name)), modified);
        std::printf("%s new=%lld runs=%lld original=%lld modified=%lld\n", name, static_cast<long long>(newBytes),
                    static_cast<long long>(runs), static_cast<long long>(original.size()),
                    static_cast<long long>(modified.size()));
    };

    pair("inserted", original.left(4 * kKiB) + RandomBytes(64 * kKiB, random) + original.mid(4 * kKiB), 64 * kKiB, 1);

    QByteArray grown = original;
    const qsizetype grownChanged = ScatterChanges(grown, 100, random);
    pair("appended", grown + RandomBytes(128 * kKiB, random), grownChanged + 128 * kKiB, 100 + 1);

    QByteArray scattered = original;
    const qsizetype scatteredChanged = ScatterChanges(scattered, 1000, random);
    pair("scattered", scattered, scatteredChanged, 1000);

    // The blocks at 1 MiB and 2.5 MiB trade places: nothing new, two runs changed.
    const qsizetype first = 1 * kMiB;
    const qsizetype second = 5 * kMiB / 2;
    const qsizetype block = 256 * kKiB;
    QByteArray swapped = original;
    swapped.replace(first, block, original.mid(second, block));
    swapped.replace(second, block, original.mid(first, block));
    pair("swapped", swapped, 0, 2);

    if (!written) {
        std::fprintf(stderr, "cannot write the pairs into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
