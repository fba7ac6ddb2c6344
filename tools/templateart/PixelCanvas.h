#pragma once

#include "templateart/Ink.h"

#include <string_view>
#include <vector>

// A small grid of inks to draw pixel art on. Everything clips at the edges, so a
// shape may hang over the border. Ink::Clear marks pixels a layer leaves alone.
class PixelCanvas
{
public:
    PixelCanvas(int width, int height, Ink fill = Ink::Clear);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // Outside the canvas reads as Clear.
    Ink at(int x, int y) const;
    void set(int x, int y, Ink ink);

    void fillRect(int x, int y, int w, int h, Ink ink);
    void hLine(int x0, int x1, int y, Ink ink);
    void vLine(int x, int y0, int y1, Ink ink);
    void line(int x0, int y0, int x1, int y1, Ink ink);
    // Whether the centre of pixel (x, y) lies inside the ellipse; the ellipse's centre
    // is in pixel units, so (10.5, 4.5) is the middle of pixel (10, 4).
    static bool insideEllipse(int x, int y, double cx, double cy, double rx, double ry);

    // Rows of characters, top row first, laid down with their top-left corner at (x, y).
    // Characters the legend maps to Clear are skipped.
    void drawSprite(int x, int y, const std::vector<std::string_view> &rows);

    // Copies every painted (not Clear) pixel of layer, its top-left corner at (x, y).
    void stamp(const PixelCanvas &layer, int x, int y);
    // Paints every Clear pixel that touches a painted one along an edge: a one-pixel
    // outline around each shape.
    void outline(Ink ink);

private:
    int m_width;
    int m_height;
    std::vector<Ink> m_pixels;
};

// The sprite legend: '.' or ' ' clear, K black, d m l the dark, mid and light body
// greens, W white, g G D the light, mid and dark greys.
Ink spriteInk(char c);
