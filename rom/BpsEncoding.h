#pragma once

#include <QByteArray>

#include <cstdint>

// The pieces every BPS writer puts together: the header, the actions with their
// numbers, and the footer of CRC-32s. Also what each piece costs, so a writer can
// weigh one spelling of the target against another.
namespace Bps {

enum Command : std::uint8_t { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

// "BPS1", the two sizes and an empty metadata block.
QByteArray Header(qint64 sourceSize, qint64 targetSize);

// The format's numbers: seven bits a byte, low bits first, the last byte flagged
// with 0x80; each continuation also counts one, so no number has two spellings.
void AppendNumber(QByteArray &out, std::uint64_t value);
// An action's command and length (at least one).
void AppendAction(QByteArray &out, Command command, qint64 length);
// A TargetRead of target's bytes [start, end), which the patch carries; nothing when
// the range is empty.
void AppendTargetRead(QByteArray &out, const QByteArray &target, qint64 start, qint64 end);
// A copy's move of its read position: the magnitude shifted up, the sign in bit 0.
void AppendOffset(QByteArray &out, qint64 delta);
// The CRC-32s of source, target and everything written so far, little-endian.
void AppendFooter(QByteArray &out, const QByteArray &source, const QByteArray &target);

// The numbers AppendAction and AppendOffset write: the length less one above the
// command's two bits; the offset's magnitude above its sign's bit.
constexpr std::uint64_t ActionNumber(Command command, qint64 length)
{
    return (static_cast<std::uint64_t>(length - 1) << 2) | command;
}
constexpr std::uint64_t OffsetNumber(qint64 delta)
{
    const auto magnitude = static_cast<std::uint64_t>(delta < 0 ? -delta : delta);
    return (magnitude << 1) | (delta < 0 ? 1u : 0u);
}

// How many bytes a number of the format takes.
constexpr qint64 NumberSize(std::uint64_t value)
{
    qint64 size = 1;
    for (value >>= 7; value != 0; value = (value - 1) >> 7)
        ++size;
    return size;
}
// How many bytes AppendAction and AppendOffset write for these values. Inline: a writer
// that weighs every position asks for them many times at each.
constexpr qint64 ActionSize(qint64 length)
{
    // The command's two bits do not change the size.
    return NumberSize(ActionNumber(SourceRead, length));
}
constexpr qint64 OffsetSize(qint64 delta)
{
    return NumberSize(OffsetNumber(delta));
}
// The longest action whose number takes `size` bytes (1 to 4): 32, 4,128, 528,416 and
// 67,637,280. One byte longer costs a byte more.
constexpr qint64 LongestAction(int size)
{
    // A number of n bytes reaches 128 + 128^2 + ... + 128^n - 1; the length less one
    // sits above the command's two bits.
    qint64 largest = 0;
    qint64 power = 1;
    for (int i = 0; i < size; ++i) {
        power *= 128;
        largest += power;
    }
    return (largest - 1) / 4 + 1;
}

} // namespace Bps
