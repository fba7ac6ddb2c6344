// kvz-template-gen: draws the editor's template picture and icon and writes them as
// BITMAP_1.bmp and MAINICON.png, and the icon's other sizes for the desktop as
// icons/kvz-color-editor-SIZE.png and icons/kvz-color-editor.svg, by default into the
// source tree's resources folder.
//
//   kvz-template-gen [--preview DIR] [OUTPUT_DIR]
//
// --preview also writes enlarged PNGs to look at, the picture recoloured with two
// of the game's palettes, and a table of where each colour first shows.

#include "templateart/BmpEncoder.h"
#include "templateart/TemplateArt.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QImage enlarged(const QImage &image, int factor)
{
    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The body greens replaced by a palette's colours 1, 2 and 3, as the editor shows it.
QImage recoloured(const QImage &picture, const std::array<QRgb, 3> &colours)
{
    const std::array<QRgb, 3> greens{qRgb(0, 189, 0), qRgb(0, 106, 0), qRgb(0, 32, 0)};
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            for (std::size_t k = 0; k < 3; ++k)
                if (out.pixel(x, y) == greens[k])
                    out.setPixel(x, y, colours[k]);
    return out;
}

void printColourTable(const QImage &picture)
{
    struct Seen
    {
        int order;
        int x;
        int y;
        int count;
    };
    QMap<QRgb, Seen> seen;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            auto it = seen.find(c);
            if (it == seen.end())
                seen.insert(c, {static_cast<int>(seen.size()), x, y, 1});
            else
                ++it->count;
        }
    QTextStream out(stdout);
    QList<QPair<int, QRgb>> byOrder;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        byOrder.append({it->order, it.key()});
    std::sort(byOrder.begin(), byOrder.end());
    for (const auto &[order, c] : byOrder) {
        const Seen &s = seen[c];
        out << order << "\t(" << qRed(c) << "," << qGreen(c) << "," << qBlue(c) << ")\tfirst (" << s.x << "," << s.y
            << ")\t" << s.count << " px\n";
    }
}

bool writePreviews(const QString &dir, const QImage &picture, const QImage &icon)
{
    constexpr std::array<QRgb, 3> Black{qRgb(73, 73, 73), qRgb(36, 36, 36), qRgb(0, 0, 0)};
    constexpr std::array<QRgb, 3> Yellow{qRgb(255, 219, 0), qRgb(182, 109, 0), qRgb(146, 36, 0)};
    QDir().mkpath(dir);
    printColourTable(picture);
    // Each display case on its own, large enough to judge single pixels.
    for (int cell = 0; cell < 5; ++cell) {
        const QRect area((cell % 3) * 112, (cell / 3) * 146, 106, 144);
        if (!enlarged(picture.copy(area), 6).save(dir + QStringLiteral("/case-%1-x6.png").arg(cell + 1)))
            return false;
    }
    return enlarged(picture, 3).save(dir + "/template-x3.png")
        && enlarged(recoloured(picture, Black), 3).save(dir + "/template-black-x3.png")
        && enlarged(recoloured(picture, Yellow), 3).save(dir + "/template-yellow-x3.png")
        && enlarged(icon, 8).save(dir + "/icon-x8.png");
}

// The icon's file in the output folder at every size but the one the editor carries.
QString iconPath(const QString &outputDir, int size)
{
    return outputDir + QStringLiteral("/icons/kvz-color-editor-%1.png").arg(size);
}

bool writeDesktopIcons(const QString &outputDir)
{
    if (!QDir().mkpath(outputDir + QStringLiteral("/icons")))
        return false;
    for (const int size : TemplateArt::AppIconSizes)
        if (size != TemplateArt::IconSize
            && !writeFile(iconPath(outputDir, size), TemplateArt::encodePng(TemplateArt::drawAppIcon(size))))
            return false;
    return writeFile(outputDir + QStringLiteral("/icons/kvz-color-editor.svg"), TemplateArt::drawAppIconSvg());
}

} // namespace

int main(int argc, char **argv)
{
    QString outputDir = QStringLiteral(KVZ_RESOURCE_DIR);
    QString previewDir;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--preview") && i + 1 < argc)
            previewDir = QString::fromLocal8Bit(argv[++i]);
        else if (arg.startsWith(QLatin1Char('-'))) {
            std::fprintf(stderr, "usage: kvz-template-gen [--preview DIR] [OUTPUT_DIR]\n");
            return 2;
        } else
            outputDir = arg;
    }

    try {
        const QImage picture = TemplateArt::drawTemplatePicture();
        const QImage icon = TemplateArt::drawAppIcon();
        if (!QDir().mkpath(outputDir) || !writeFile(outputDir + "/BITMAP_1.bmp", encodeBmp24(picture))
            || !writeFile(outputDir + "/MAINICON.png", TemplateArt::encodePng(icon)) || !writeDesktopIcons(outputDir))
            return 1;
        if (!previewDir.isEmpty() && !writePreviews(previewDir, picture, icon)) {
            std::fprintf(stderr, "cannot write the previews to %s\n", qPrintable(previewDir));
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kvz-template-gen: %s\n", e.what());
        return 1;
    }
    return 0;
}
