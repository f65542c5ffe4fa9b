#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// An 8-bit picture in the screen's colour indices, with the few drawing
// operations the generated art needs. Coordinates of shapes are continuous:
// a pixel (x, y) is covered when its centre (x + 0.5, y + 0.5) lies inside.
// Drawing outside the picture is clipped.
class Raster {
public:
    struct Point {
        double x;
        double y;
    };

    Raster(int width, int height, uint8_t fill);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    const std::vector<uint8_t>& pixels() const { return mPixels; }
    uint8_t at(int x, int y) const { return mPixels[size_t(y) * mWidth + x]; }
    void set(int x, int y, uint8_t color);

    void fillRect(int x, int y, int width, int height, uint8_t color);
    void fillEllipse(double cx, double cy, double rx, double ry, uint8_t color);
    void fillCircle(double cx, double cy, double r, uint8_t color) { fillEllipse(cx, cy, r, r, color); }
    void fillPolygon(const std::vector<Point>& points, uint8_t color);
    // A stroke of the given width with round ends.
    void line(double x0, double y0, double x1, double y1, double width, uint8_t color);
    // A one-pixel line from pixel to pixel.
    void thinLine(int x0, int y0, int x1, int y1, uint8_t color);
    void ring(double cx, double cy, double r, double thickness, uint8_t color);

    // Paints every pixel of `empty` that touches a pixel of another colour
    // (four neighbours) with `color`: a one-pixel contour around shapes.
    // A thicker contour grows by rounds that alternate eight and four
    // neighbours, which keeps it close to round.
    void outline(uint8_t empty, uint8_t color, int thickness = 1);
    // Copies `source` to (x, y), leaving out its pixels of colour `skip`.
    void blit(const Raster& source, int x, int y, int skip);
    // Replaces every colour c of the rectangle by table[c].
    void remap(int x, int y, int width, int height, const uint8_t table[256]);

private:
    int mWidth;
    int mHeight;
    std::vector<uint8_t> mPixels;
};
