#include "platform/DisplayPicture.h"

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
bool WideWidenAvailable()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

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
bool WideWidenAvailable()
{
    return false;
}

void WidenRow(const std::uint8_t *in, std::uint32_t *out, int count)
{
    WidenPortable(in, out, count);
}
#endif

} // namespace

QImage DisplayPicture(const QImage &picture)
{
    if (picture.format() != QImage::Format_BGR888)
        return picture;
    QImage wide(picture.size(), QImage::Format_RGB32);
    if (wide.isNull())
        return picture; // out of memory: Qt's own conversion reports it its way
    const bool avx2 = WideWidenAvailable();
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t *in = picture.constScanLine(y);
        auto *out = reinterpret_cast<std::uint32_t *>(wide.scanLine(y));
        if (avx2)
            WidenRow(in, out, picture.width());
        else
            WidenPortable(in, out, picture.width());
    }
    return wide;
}
