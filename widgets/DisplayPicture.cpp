#include "widgets/DisplayPicture.h"

#include "platform/VectorPath.h"

#include <cstdint>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define KVZ_WIDE_WIDEN 1
#endif

namespace {

// Blue, green, red in, the same three bytes and an opaque fourth out.
void WidenPortable(const std::uint8_t *in, std::uint32_t *out, int count)
{
    for (int x = 0; x < count; ++x, in += 3)
        out[x] = 0xFF000000u | std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16;
}

#ifdef KVZ_WIDE_WIDEN
// Eight pixels a step: the 24 bytes go to two 128-bit lanes of 12, and a shuffle in each
// lane spreads them to four words. A step reads 32 bytes, so it runs only while at least
// 8 more bytes of the row follow; the rest of the row goes pixel by pixel.
__attribute__((target("avx2"))) void WidenRow(const std::uint8_t *in, std::uint32_t *out, int count)
{
    const __m256i toLanes = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 11 <= count; x += 8, in += 24, out += 8) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in));
        const __m256i words = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(bytes, toLanes), spread);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), _mm256_or_si256(words, opaque));
    }
    WidenPortable(in, out, count - x);
}
#else
void WidenRow(const std::uint8_t *in, std::uint32_t *out, int count)
{
    WidenPortable(in, out, count);
}
#endif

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
    const bool avx2 = CurrentVectorPath() >= VectorPath::Avx2;
    const std::uint8_t *in = picture.constBits();
    std::uint8_t *out = display.bits();
    for (int y = 0; y < picture.height(); ++y, in += picture.bytesPerLine(), out += display.bytesPerLine()) {
        auto *row = reinterpret_cast<std::uint32_t *>(out);
        if (avx2)
            WidenRow(in, row, picture.width());
        else
            WidenPortable(in, row, picture.width());
    }
}

bool UpdateDisplayRuns(const QImage &picture, const std::vector<PictureChanges::Run> &runs, QImage &display)
{
    if (picture.format() != QImage::Format_BGR888 || display.format() != QImage::Format_RGB32
        || display.size() != picture.size() || !display.isDetached())
        return false;
    const int width = picture.width();
    const int height = picture.height();
    const bool avx2 = CurrentVectorPath() >= VectorPath::Avx2;
    const std::uint8_t *in = picture.constBits();
    std::uint8_t *out = display.bits();
    const qsizetype inStride = picture.bytesPerLine();
    const qsizetype outStride = display.bytesPerLine();
    for (const PictureChanges::Run &run : runs) {
        if (run.y < 0 || run.y >= height || run.x < 0 || run.length <= 0 || run.length > width - run.x)
            return false; // not runs of this picture: widen all of it
        const std::uint8_t *from = in + run.y * inStride + 3 * qsizetype{run.x};
        auto *to = reinterpret_cast<std::uint32_t *>(out + run.y * outStride + 4 * qsizetype{run.x});
        // Most runs are a few pixels long: too short for the eight-pixel steps.
        if (avx2 && run.length >= 11)
            WidenRow(from, to, run.length);
        else
            WidenPortable(from, to, run.length);
    }
    return true;
}

QImage DisplayPicture(const QImage &picture)
{
    QImage display;
    UpdateDisplayPicture(picture, display);
    return display;
}
