#include "model/PngWriter.h"

#include "platform/Exception.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

namespace {

// What libpng's callbacks work on. Plain data only: libpng leaves by longjmp.
struct PngSink
{
    QByteArray *bytes;
    char error[200];
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto *sink = static_cast<PngSink *>(png_get_io_ptr(png));
    bool appended = true;
    // No C++ exception may unwind through libpng's C frames: turn it into libpng's own error.
    try {
        sink->bytes->append(reinterpret_cast<const char *>(data), static_cast<qsizetype>(length));
    } catch (...) {
        appended = false;
    }
    if (!appended)
        png_error(png, "Out of memory");
}

void FlushNothing(png_structp) {}

[[noreturn]] void StoreError(png_structp png, png_const_charp message)
{
    auto *sink = static_cast<PngSink *>(png_get_error_ptr(png));
    std::strncpy(sink->error, message, sizeof sink->error - 1);
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Every libpng call that can fail runs here, under setjmp. This frame holds nothing
// with a destructor, so the longjmp back into it skips no cleanup.
bool WriteRows(png_structp png, png_infop info, PngSink *sink, const TBitmap *rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, sink, AppendBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rows->Width()), static_cast<png_uint_32>(rows->Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The preview is flat-coloured pixel art: unfiltered rows keep its long runs for
    // deflate to find, where the prediction filters would scatter them; but a row equal
    // to the one above becomes all zeros under "up", which deflate packs tighter than a
    // copy of the row. libpng keeps the row above only when "up" is among the filters
    // when the first row is written (with no row above, both filters give that row
    // unchanged), so the first row goes with both and each later row picks one.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_UP);
    // Level 7: on the preview it writes a file within 12% of level 9's at a tenth of
    // the time (about 2 ms against 25), and three quarters of ImageMagick's size.
    png_set_compression_level(png, 7);
    png_set_compression_mem_level(png, MAX_MEM_LEVEL);
    png_write_info(png, info);
    // libpng reads rows of red, green, blue, or of blue, green, red when told so.
    png_set_bgr(png);
    const auto rowBytes = static_cast<std::size_t>(3 * rows->Width());
    for (int y = 0; y < rows->Height(); ++y) {
        if (y > 0) {
            const bool repeated = std::memcmp(rows->ScanLine(y), rows->ScanLine(y - 1), rowBytes) == 0;
            png_set_filter(png, PNG_FILTER_TYPE_BASE, repeated ? PNG_FILTER_UP : PNG_FILTER_NONE);
        }
        png_write_row(png, rows->ScanLine(y));
    }
    png_write_end(png, nullptr);
    return true;
}

// Frees libpng's structures however the encoding ends.
struct PngWriteStruct
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriteStruct() { png_destroy_write_struct(&png, &info); }
};

} // namespace

QByteArray EncodePng(const TBitmap &picture)
{
    QByteArray bytes;
    PngSink sink{&bytes, {}};
    PngWriteStruct s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, StoreError, IgnoreWarning);
    if (s.png)
        s.info = png_create_info_struct(s.png);
    if (!s.png || !s.info)
        throw Exception(QStringLiteral("Cannot encode the picture as PNG"), QStringLiteral("Out of memory"));
    if (!WriteRows(s.png, s.info, &sink, &picture))
        throw Exception(QStringLiteral("Cannot encode the picture as PNG"), QString::fromUtf8(sink.error));
    return bytes;
}
