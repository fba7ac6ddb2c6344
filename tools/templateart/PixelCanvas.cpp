/*
 * Keeps the inks row-major in one vector, `width * height` long. Every write goes through `set`,
 * which drops pixels outside the canvas, and every read goes through `at`, which returns Clear
 * there. So lines, sprites, stamps and outlines may run over the border without any checks of
 * their own. `outline` reads a snapshot of the canvas, so the pixels it paints are never taken for
 * shapes during the same pass.
 */
#include "templateart/PixelCanvas.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

PixelCanvas::PixelCanvas(int width, int height, Ink fill)
    : m_width(width),
      m_height(height),
      m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill)
{}

Ink PixelCanvas::at(int x, int y) const
{
    if (!contains(x, y))
        return Ink::Clear;
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}

void PixelCanvas::set(int x, int y, Ink ink)
{
    if (contains(x, y))
        m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] = ink;
}

void PixelCanvas::fillRect(int x, int y, int w, int h, Ink ink)
{
    // A zero or negative `w` or `h` paints nothing, because the loops never start.
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            set(col, row, ink);
}

void PixelCanvas::hLine(int x0, int x1, int y, Ink ink)
{
    if (x1 < x0)
        std::swap(x0, x1);
    // Both ends are included: `hLine(3, 5, …)` paints three pixels, and `hLine(5, 3, …)` paints
    // the same three after the swap.
    for (int x = x0; x <= x1; ++x)
        set(x, y, ink);
}

void PixelCanvas::vLine(int x, int y0, int y1, Ink ink)
{
    if (y1 < y0)
        std::swap(y0, y1);
    for (int y = y0; y <= y1; ++y)
        set(x, y, ink);
}

void PixelCanvas::line(int x0, int y0, int x1, int y1, Ink ink)
{
    // Bresenham: integer steps, so the same pixels on every machine.
    const int dx = std::abs(x1 - x0);
    // `dy` is kept negative so `err` balances both axes. For (0,0) to (4,2), `dx` is 4 and `dy` is
    // -2, which gives a starting `err` of 2.
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, ink);
        if (x0 == x1 && y0 == y1)
            return;
        const int e2 = 2 * err;
        // When both tests pass in one round, x and y both advance and the step is diagonal.
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

bool PixelCanvas::insideEllipse(int x, int y, double cx, double cy, double rx, double ry)
{
    // Adding 0.5 measures from the pixel's centre, not from its corner.
    const double u = (x + 0.5 - cx) / rx;
    const double v = (y + 0.5 - cy) / ry;
    return u * u + v * v <= 1.0;
}

void PixelCanvas::drawSprite(int x, int y, const std::vector<std::string_view> &rows)
{
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const Ink ink = spriteInk(rows[r][c]);
            if (ink != Ink::Clear)
                set(x + static_cast<int>(c), y + static_cast<int>(r), ink);
        }
}

void PixelCanvas::stamp(const PixelCanvas &layer, int x, int y)
{
    for (int row = 0; row < layer.height(); ++row)
        for (int col = 0; col < layer.width(); ++col) {
            const Ink ink = layer.at(col, row);
            if (ink != Ink::Clear)
                set(x + col, y + row, ink);
        }
}

void PixelCanvas::outline(Ink ink)
{
    // Without this copy, each freshly painted outline pixel would count as painted for its right
    // and lower neighbours, and the outline would flood across the rest of the canvas.
    const PixelCanvas before = *this;
    auto painted = [&before](int x, int y) { return before.at(x, y) != Ink::Clear; };
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            if (!painted(x, y) && (painted(x - 1, y) || painted(x + 1, y) || painted(x, y - 1) || painted(x, y + 1)))
                set(x, y, ink);
}

Ink spriteInk(char c)
{
    // Any character outside the legend throws `std::invalid_argument`, naming the character, so a
    // sprite typo fails loudly.
    switch (c) {
    case '.':
    case ' ':
        return Ink::Clear;
    case 'K':
        return Ink::Black;
    case 'd':
        return Ink::BodyDark;
    case 'm':
        return Ink::BodyMid;
    case 'l':
        return Ink::BodyLight;
    case 'W':
        return Ink::White;
    case 'g':
        return Ink::GreyLight;
    case 'G':
        return Ink::GreyMid;
    case 'D':
        return Ink::GreyDark;
    default:
        throw std::invalid_argument(std::string("unknown sprite character ") + c);
    }
}
