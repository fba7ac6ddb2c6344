// kvz-bench-data-pairs FOLDER CODE OTHER_CODE PICTURE TABLES OTHER_TABLES TABLES_VARIANT: writes pairs
// of files made of real, structured data, the kind a ROM hack changes, for measuring
// `kvz-color diff` on: FOLDER/<pair>.original and FOLDER/<pair>.modified, and prints
// one line a pair:
//   <pair> original=<size> modified=<size>
// CODE and OTHER_CODE are two compiled libraries (machine code, tables of symbols and
// strings), PICTURE the editor's template picture, TABLES and OTHER_TABLES two
// character-set modules (conversion tables) of the C library, TABLES_VARIANT a module
// made from the same source as TABLES with a few tables changed (a real pair of files
// changed in place); records made here stand for a game's tables of fixed-size entries. The edits are those of a ROM
// hack: data inserted near the start, appended, a new block written at two places, an expansion that relocates a block,
// and a new file made from nothing. What goes in comes from the other file of its kind, so it is not random, and mostly
// not found in ORIGINAL.

#include "PairFiles.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr qsizetype kKiB = 1024;
constexpr qsizetype kMiB = 1024 * kKiB;

// size bytes of bytes from `at`; the file must hold them.
QByteArray Slice(const QByteArray &bytes, qsizetype at, qsizetype size, const char *what)
{
    if (at + size > bytes.size()) {
        std::fprintf(stderr, "%s has %lld bytes, fewer than the %lld needed\n", what,
                     static_cast<long long>(bytes.size()), static_cast<long long>(at + size));
        std::exit(1);
    }
    return bytes.mid(at, size);
}

// count records of 32 bytes as a game keeps its tables: a big-endian number, a name
// from a short list, small values that repeat from one record to the next, and padding.
QByteArray Records(int count, int first)
{
    static const char *const kNames[] = {"KAVAZOR", "RAPTOR", "BLAZE", "COMET", "VIPER", "NOMAD", "ORBIT", "DUNE"};
    QByteArray table;
    unsigned state = static_cast<unsigned>(first) * 2654435761u + 1;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        QByteArray record(32, '\0');
        const int number = first + i;
        record[0] = static_cast<char>(number >> 8);
        record[1] = static_cast<char>(number);
        const QByteArray name(kNames[(state >> 16) % 8]);
        record.replace(2, name.size(), name);
        for (int field = 0; field < 8; ++field)
            record[12 + field] = static_cast<char>(((state >> (field * 3)) & 7) * 16 + (number & 3));
        record[20] = static_cast<char>(0x80 | (i % 5));
        record.replace(24, 4, QByteArray::fromHex("4E75FFFF"));
        table += record;
    }
    return table;
}

// The template picture with a band of `rows` rows of its own, recoloured, put in
// before row `at` (counted from the file's first row), and its header's height and
// sizes set to match. A 24-bit bitmap of 330 pixels keeps 992 bytes a row.
QByteArray PictureWithRows(const QByteArray &picture, int at, int rows)
{
    constexpr qsizetype kHeader = 54;
    constexpr qsizetype kRow = 992;
    QByteArray band = picture.mid(kHeader + 100 * kRow, rows * kRow);
    for (char &byte : band)
        byte = static_cast<char>(byte ^ 0x5A);
    QByteArray result = picture;
    result.insert(kHeader + at * kRow, band);
    auto put32 = [&result](qsizetype offset, qint64 value) {
        for (int i = 0; i < 4; ++i)
            result[offset + i] = static_cast<char>(value >> (8 * i));
    };
    put32(2, result.size());
    put32(22, 290 + rows);
    put32(34, result.size() - kHeader);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 8) {
        std::fprintf(stderr, "usage: %s FOLDER CODE OTHER_CODE PICTURE TABLES OTHER_TABLES TABLES_VARIANT\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QByteArray code = PairFiles::ReadOrExit(argv[2]);
    const QByteArray otherCode = PairFiles::ReadOrExit(argv[3]);
    const QByteArray picture = PairFiles::ReadOrExit(argv[4]);
    const QByteArray tables = PairFiles::ReadOrExit(argv[5]);
    const QByteArray otherTables = PairFiles::ReadOrExit(argv[6]);
    const QByteArray tablesVariant = PairFiles::ReadOrExit(argv[7]);

    bool written = true;
    auto pair = [&](const char *name, const QByteArray &original, const QByteArray &modified) {
        const QString stem = folder + QLatin1Char('/') + QLatin1String(name);
        written = written && PairFiles::Write(stem + QStringLiteral(".original"), original)
            && PairFiles::Write(stem + QStringLiteral(".modified"), modified);
        std::printf("%s original=%lld modified=%lld\n", name, static_cast<long long>(original.size()),
                    static_cast<long long>(modified.size()));
    };

    // A 384 KiB program; what is put in comes from the other library.
    const QByteArray program = Slice(code, 1 * kMiB, 384 * kKiB, argv[2]);
    pair("code-inserted", program, QByteArray(program).insert(0x200, Slice(otherCode, 2 * kMiB, 64 * kKiB, argv[3])));
    const QByteArray block = Slice(otherCode, 3 * kMiB, 16 * kKiB, argv[3]);
    pair("code-block-twice", program,
         QByteArray(program).replace(96 * kKiB, block.size(), block).replace(288 * kKiB, block.size(), block));
    pair("code-appended", program, program + Slice(otherCode, 4 * kMiB, 128 * kKiB, argv[3]));
    // 2 MiB expanded to 4 MiB as a hack does: the first 1.75 MiB kept, the last quarter
    // MiB moved into the new half and new code written in its place, more new code
    // after it and the rest of the new half left blank (0xFF).
    const QByteArray small = Slice(code, 0, 2 * kMiB, argv[2]);
    const QByteArray expanded = small.left(7 * kMiB / 4) + Slice(otherCode, 1 * kMiB, kMiB / 4, argv[3])
        + small.mid(7 * kMiB / 4) + Slice(otherCode, 2 * kMiB, kMiB / 4, argv[3]);
    pair("code-expanded", small, expanded + QByteArray(4 * kMiB - expanded.size(), '\xFF'));
    // The same, the whole new half new code: the most a 4 MiB pair asks of the writer.
    pair("code-expanded-all-new", small,
         small.left(3 * kMiB / 2) + Slice(otherCode, 1 * kMiB, 2 * kMiB, argv[3]) + small.mid(3 * kMiB / 2));
    const QByteArray large = Slice(code, 0, 4 * kMiB, argv[2]);
    pair("code-inserted-4mib", large, QByteArray(large).insert(0x1000, Slice(otherCode, 5 * kMiB, 64 * kKiB, argv[3])));
    pair("code-from-nothing", QByteArray(), program);
    // 4 MiB of code with 200 runs of 1 to 6 bytes changed in place.
    QByteArray patched = large;
    unsigned state = 7;
    for (int change = 0; change < 200; ++change) {
        state = state * 1103515245u + 12345u;
        const qsizetype at = static_cast<qsizetype>(state % static_cast<unsigned>(large.size() - 8));
        for (qsizetype i = 0; i <= static_cast<qsizetype>(state >> 29) % 6; ++i)
            patched[at + i] = static_cast<char>(~patched[at + i]);
    }
    pair("code-changed-in-place", large, patched);

    pair("picture-rows-inserted", picture, PictureWithRows(picture, 40, 24));
    pair("picture-from-nothing", QByteArray(), picture);

    // The character-set tables: a new table put in near the start, and another appended.
    pair("tables-inserted", tables,
         QByteArray(tables).insert(0x400, Slice(otherTables, 64 * kKiB, 32 * kKiB, argv[6])));
    pair("tables-appended", tables, tables + Slice(otherTables, 128 * kKiB, 48 * kKiB, argv[6]));
    pair("tables-variant", tables, tablesVariant);

    // 8,192 records; 1,000 new ones put in after the first 16, 500 appended, one block
    // of 64 written twice over old ones.
    const QByteArray records = Records(8192, 0);
    const QByteArray fresh = Records(64, 20000);
    QByteArray edited = records.left(16 * 32) + Records(1000, 10000) + records.mid(16 * 32) + Records(500, 30000);
    pair("records-edited", records,
         edited.replace(3000 * 32, fresh.size(), fresh).replace(6000 * 32, fresh.size(), fresh));
    pair("records-from-nothing", QByteArray(), records);

    if (!written) {
        std::fprintf(stderr, "cannot write the pairs into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
