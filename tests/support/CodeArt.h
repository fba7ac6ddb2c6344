#pragma once

#include <QHash>
#include <QImage>
#include <QStringList>

// The colour codes as an exported picture must show them, written out here pixel
// by pixel ('#' white, '.' untouched) so that the tests do not read the font's own
// table. The three code lines start at x 265, y 200, 212 and 224; in each line's
// 11-pixel cell the glyphs take rows 2 to 9, five columns each, one blank column
// after every glyph.
namespace CodeArt {

inline constexpr int Left = 265;
inline constexpr int Tops[3] = {200, 212, 224};
inline constexpr int CellHeight = 11;
inline constexpr int Advance = 6;

inline const QHash<QChar, QStringList> &Glyphs()
{
    static const QHash<QChar, QStringList> glyphs{
        {u'0', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {u'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
        {u'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#.", "...#."}},
        {u'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", "#...#", ".###."}},
        {u'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", "#...#", ".###."}},
        {u'A', {"..#..", ".#.#.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {u'C', {".###.", "#...#", "#....", "#....", "#....", "#....", "#...#", ".###."}},
        {u'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#....", "#####"}},
    };
    return glyphs;
}

// The cell rows of one code line as they must look: two blank rows, eight glyph
// rows, one blank row; every character five columns and a blank one.
inline QStringList Expected(const QString &code)
{
    const QString blank(code.size() * Advance, u'.');
    QStringList rows{blank, blank};
    for (int row = 0; row < 8; ++row) {
        QString line;
        for (QChar c : code)
            line += Glyphs().value(c, QStringList(8, QStringLiteral("?????"))).at(row) + u'.';
        rows << line;
    }
    rows << blank;
    return rows;
}

// The cell rows of code line k (0-2) of exported, 'width' characters wide: '#'
// where it differs from shown and is white, '?' where it differs in another colour.
inline QStringList Drawn(const QImage &exported, const QImage &shown, int k, int width = 4)
{
    QStringList rows;
    for (int y = Tops[k]; y < Tops[k] + CellHeight; ++y) {
        QString line;
        for (int x = Left; x < Left + width * Advance; ++x) {
            const QRgb now = exported.pixel(x, y);
            line += now == shown.pixel(x, y) ? u'.' : now == qRgb(255, 255, 255) ? u'#' : u'?';
        }
        rows << line;
    }
    return rows;
}

// shown with codes printed as they must be: what the export of shown must equal.
inline QImage WithCodes(const QImage &shown, const QStringList &codes)
{
    QImage picture = shown.convertToFormat(QImage::Format_RGB888);
    for (int k = 0; k < codes.size(); ++k) {
        const QStringList rows = Expected(codes.at(k));
        for (int row = 0; row < rows.size(); ++row)
            for (int column = 0; column < rows.at(row).size(); ++column)
                if (rows.at(row).at(column) == u'#')
                    picture.setPixel(Left + column, Tops[k] + row, qRgb(255, 255, 255));
    }
    return picture;
}

} // namespace CodeArt
