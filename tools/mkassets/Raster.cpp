/*
 * Rasterises shapes into a row-by-row array of colour indices. The shape fills, lines and blit all
 * end in set(), which drops pixels outside the picture, so callers may pass coordinates beyond its
 * edges. The outline and remap operations write the array directly and keep within bounds
 * themselves. Strokes are composed from a polygon and two circles.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

Raster::Raster(int width, int height, uint8_t fill)
    : mWidth(width), mHeight(height), mPixels(size_t(width) * height, fill)
{
}

void Raster::set(int x, int y, uint8_t color)
{
    if (x >= 0 && y >= 0 && x < mWidth && y < mHeight)
        mPixels[size_t(y) * mWidth + x] = color;
}

void Raster::fillRect(int x, int y, int width, int height, uint8_t color)
{
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i)
            set(i, j, color);
}

void Raster::fillEllipse(double cx, double cy, double rx, double ry, uint8_t color)
{
    // Also keeps the divisions by the radii below from dividing by zero.
    if (rx <= 0 || ry <= 0)
        return;
    const int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx));
    const int y0 = int(std::floor(cy - ry)), y1 = int(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Tests the pixel's centre: a circle of radius 1 around (1, 1) fills the 2 x 2 block
            // from (0, 0), each centre giving 0.25 + 0.25.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                set(x, y, color);
        }
}

void Raster::fillPolygon(const std::vector<Point>& points, uint8_t color)
{
    if (points.size() < 3)
        return;
    double top = points[0].y, bottom = points[0].y;
    for (const Point& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    std::vector<double> crossings;
    for (int y = int(std::floor(top)); y <= int(std::ceil(bottom)); ++y) {
        const double sy = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % points.size()];
            // Each edge includes its upper end and excludes its lower one, so a vertex exactly on
            // the scanline isn't counted twice where the contour passes through. Horizontal edges
            // never match, which also rules out a zero divisor.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted crossings pair up as entry and exit, so overlapping parts follow the even-odd
        // rule. Crossings 1.2 and 3.6 fill x = 1 to 3, whose centres are 1.5 to 3.5.
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (int x = int(std::ceil(crossings[i] - 0.5)); x + 0.5 <= crossings[i + 1]; ++x)
                set(x, y, color);
    }
}

void Raster::line(double x0, double y0, double x1, double y1, double width, uint8_t color)
{
    const double r = width / 2;
    const double dx = x1 - x0, dy = y1 - y0;
    const double length = std::hypot(dx, dy);
    // A stroke of no length has no direction to normalise; the circles alone then leave a dot.
    if (length > 0) {
        // Half the width along the unit normal, added and subtracted to give the four corners.
        const double nx = -dy / length * r, ny = dx / length * r;
        fillPolygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, color);
    }
    fillCircle(x0, y0, r, color);
    fillCircle(x1, y1, r, color);
}

void Raster::thinLine(int x0, int y0, int x1, int y1, uint8_t color)
{
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        set(x0, y0, color);
        if (x0 == x1 && y0 == y1)
            return;
        // Taken once, before either step changes `error`, so both tests can pass and move
        // diagonally. From (0, 0) to (2, 1) the first pass has twice = 2 and goes to (1, 1), the
        // next to (2, 1).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void Raster::ring(double cx, double cy, double r, double thickness, uint8_t color)
{
    const int x0 = int(std::floor(cx - r)), x1 = int(std::ceil(cx + r));
    const int y0 = int(std::floor(cy - r)), y1 = int(std::ceil(cy + r));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // The band grows inwards from r; a thickness greater than r fills the whole disc.
            if (d <= r && d > r - thickness)
                set(x, y, color);
        }
}

void Raster::outline(uint8_t empty, uint8_t color, int thickness)
{
    std::vector<uint8_t> before;
    auto filled = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < mWidth && y < mHeight && before[size_t(y) * mWidth + x] != empty;
    };
    for (int round = 0; round < thickness; ++round) {
        // Neighbours are read from this copy, otherwise pixels painted in this round would spread
        // the contour further within the same round.
        before = mPixels;
        // The first round uses four neighbours, the second adds the diagonals, and so on in turn.
        const bool diagonals = round % 2 == 1;
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x)
                if (before[size_t(y) * mWidth + x] == empty &&
                    (filled(x - 1, y) || filled(x + 1, y) || filled(x, y - 1) || filled(x, y + 1) ||
                     (diagonals && (filled(x - 1, y - 1) || filled(x + 1, y - 1) || filled(x - 1, y + 1) ||
                                    filled(x + 1, y + 1)))))
                    mPixels[size_t(y) * mWidth + x] = color;
    }
}

void Raster::blit(const Raster& source, int x, int y, int skip)
{
    for (int j = 0; j < source.height(); ++j)
        for (int i = 0; i < source.width(); ++i) {
            const uint8_t c = source.at(i, j);
            // `skip` is an int, so -1 matches no colour and copies every pixel.
            if (c != skip)
                set(x + i, y + j, c);
        }
}

void Raster::remap(int x, int y, int width, int height, const uint8_t table[256])
{
    // The rectangle is clipped here because the writes bypass set(). Each pixel is looked up once,
    // so a table that swaps two colours works.
    for (int j = std::max(0, y); j < std::min(mHeight, y + height); ++j)
        for (int i = std::max(0, x); i < std::min(mWidth, x + width); ++i)
            mPixels[size_t(j) * mWidth + i] = table[mPixels[size_t(j) * mWidth + i]];
}
