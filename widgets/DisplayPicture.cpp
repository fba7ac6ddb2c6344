#include "widgets/DisplayPicture.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// Blue, green, red in, the same three bytes and an opaque fourth out. Four pixels are
// read as three words: a quarter of the loads of reading them byte by byte.
void WidenRow(const std::uint8_t *in, std::uint32_t *out, int count)
{
    int x = 0;
    for (; x + 4 <= count; x += 4, in += 12, out += 4) {
        const std::uint32_t a = qFromLittleEndian<quint32>(in);
        const std::uint32_t b = qFromLittleEndian<quint32>(in + 4);
        const std::uint32_t c = qFromLittleEndian<quint32>(in + 8);
        out[0] = kOpaque | a;
        out[1] = kOpaque | a >> 24 | b << 8;
        out[2] = kOpaque | b >> 16 | c << 16;
        out[3] = kOpaque | c >> 8;
    }
    for (; x < count; ++x, in += 3, ++out)
        *out = kOpaque | std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16;
}

} // namespace

void UpdateDisplayPicture(const QImage &picture, QImage &display)
{
    if (picture.format() != QImage::Format_BGR888) {
        display = picture;
        return;
    }
    // Writing into a buffer someone else still holds would copy it first: start afresh then.
    if (display.size() != picture.size() || display.format() != QImage::Format_RGB32 || !display.isDetached())
        display = QImage(picture.size(), QImage::Format_RGB32);
    if (display.isNull()) {
        display = picture; // out of memory: Qt's own conversion reports it its way
        return;
    }
    const std::uint8_t *in = picture.constBits();
    std::uint8_t *out = display.bits();
    for (int y = 0; y < picture.height(); ++y, in += picture.bytesPerLine(), out += display.bytesPerLine())
        WidenRow(in, reinterpret_cast<std::uint32_t *>(out), picture.width());
}

bool UpdateDisplayRuns(const QImage &picture, const std::vector<PictureChanges::Run> &runs, QImage &display)
{
    if (picture.format() != QImage::Format_BGR888 || display.format() != QImage::Format_RGB32
        || display.size() != picture.size() || !display.isDetached())
        return false;
    const int width = picture.width();
    const int height = picture.height();
    std::uint8_t *out = display.bits();
    const qsizetype outStride = display.bytesPerLine();
    for (const PictureChanges::Run &run : runs) {
        if (run.y < 0 || run.y >= height || run.x < 0 || run.length <= 0 || run.length > width - run.x)
            return false; // not runs of this picture: widen all of it
        // Each run is one colour: filled, the picture's own bytes need not be read back.
        auto *to = reinterpret_cast<std::uint32_t *>(out + run.y * outStride + 4 * qsizetype{run.x});
        std::fill_n(to, run.length, kOpaque | (run.pixel & 0x00FFFFFFu));
    }
    return true;
}

QImage DisplayPicture(const QImage &picture)
{
    QImage display;
    UpdateDisplayPicture(picture, display);
    return display;
}
