/*
 * Paints the critters, corpses, icons, map props and control panel as rasters of colour-map
 * indices, built from shapes and numbers alone. Sprites and icons start as a raster filled with
 * kEmpty, are painted back to front through Local or Pen, and are returned by value. Order
 * matters: outline() gives an ink rim to what is already drawn, so sparks, flames and smoke added
 * afterwards stay without one. The larger pictures reuse the smaller: the chosen icon is laid over
 * a lit backdrop, and the panel blits a zorp and the pointer mark beside its number boxes.
 */
#include "SpriteArt.h"

#include <cmath>
#include <vector>

#include "PixelFont.h"
#include "platform/picture/ColorMap.h"

namespace {

// The key colour: every blit and outline here takes it as the "nothing drawn" index, so no picture
// may use it as a visible colour.
constexpr uint8_t kEmpty = SpriteArt::kEmpty;
constexpr uint8_t kInk = SpriteArt::kInk;

// Map colours by name: index 36r + 6g + b of the cube, greys 216-235,
// earth and foliage tones 236-254.
constexpr uint8_t cube(int r, int g, int b) { return uint8_t(36 * r + 6 * g + b); }
// The step is not clamped: 20 would give 236, the first of the earth tones.
constexpr uint8_t grey(int step) { return uint8_t(216 + step); }  // 0 darkest .. 19 lightest

// Zorp colours: violet body, orange feet, so the critters stand out on grass.
constexpr uint8_t kBodyDark = cube(2, 0, 2);
// Works out as 36 * 3 + 6 * 1 + 3 = 117. Each part must stay within 0 to 5, as a 6 would carry
// into the next colour's place.
constexpr uint8_t kBodyShade = cube(3, 1, 3);
constexpr uint8_t kBody = cube(4, 2, 4);
constexpr uint8_t kBodyLight = cube(5, 3, 5);
constexpr uint8_t kBodyShine = cube(5, 4, 5);
constexpr uint8_t kFoot = cube(5, 3, 0);
constexpr uint8_t kFootShade = cube(4, 2, 0);
constexpr uint8_t kWhite = cube(5, 5, 5);
constexpr uint8_t kRed = cube(5, 0, 0);
constexpr uint8_t kRedMid = cube(4, 0, 0);
constexpr uint8_t kRedDark = cube(3, 0, 0);
constexpr uint8_t kRedDeep = cube(2, 0, 0);
constexpr uint8_t kYellow = cube(5, 5, 0);
constexpr uint8_t kPaleYellow = cube(5, 5, 3);
constexpr uint8_t kCream = cube(5, 5, 4);
constexpr uint8_t kGold = cube(5, 4, 0);
constexpr uint8_t kSpark = cube(4, 5, 5);
constexpr uint8_t kSparkBlue = cube(3, 4, 5);
constexpr uint8_t kBlue = cube(1, 2, 5);
// Written as a bare index, like the wood tones below, because cube() stops at 215 and grey() at
// 235.
constexpr uint8_t kOrange = 254;
constexpr uint8_t kWood = 239;
constexpr uint8_t kWoodDark = 240;
constexpr uint8_t kWoodDeep = 245;

// Drawing in a local frame: u along the heading, v to its right, around a
// centre; axis-aligned headings keep ellipses axis-aligned. A scale other
// than 1 draws the same picture larger or smaller.
class Local {
public:
    // The scale is folded into the heading vector here, so positions and ellipse radii grow
    // together. The heading must have length 1, or it would act as a further scale.
    Local(Raster& r, double cx, double cy, double fx, double fy, double scale = 1)
        : mR(r), mCx(cx), mCy(cy), mFx(fx * scale), mFy(fy * scale)
    {
    }
    // Screen y grows downwards, so v to the right of a Down heading is screen left: with (fx, fy)
    // = (0, 1), u = 5 and v = 2 land at (cx - 2, cy + 5).
    Raster::Point at(double u, double v) const { return {mCx + u * mFx - v * mFy, mCy + u * mFy + v * mFx}; }
    // Swaps the radii to suit the heading instead of turning the shape. Facing Down, ru becomes
    // the vertical radius and rv the horizontal one. This is exact only for the four axis
    // headings; a slanted one would blend the two radii.
    void ellipse(double u, double v, double ru, double rv, uint8_t c)
    {
        const Raster::Point p = at(u, v);
        mR.fillEllipse(p.x, p.y, std::abs(mFx) * ru + std::abs(mFy) * rv, std::abs(mFy) * ru + std::abs(mFx) * rv, c);
    }
    void line(double u0, double v0, double u1, double v1, double width, uint8_t c)
    {
        const Raster::Point a = at(u0, v0), b = at(u1, v1);
        mR.line(a.x, a.y, b.x, b.y, width, c);
    }
    void poly(std::vector<Raster::Point> points, uint8_t c)
    {
        for (Raster::Point& p : points)
            p = at(p.x, p.y);
        mR.fillPolygon(points, c);
    }

private:
    Raster& mR;
    double mCx, mCy, mFx, mFy;
};

// Drawing in a 64-unit square placed at (ox, oy), scaled and turned about
// its centre: the same picture serves as a sprite and as a smaller icon.
class Pen {
public:
    // The offset is in raster pixels and is added after scaling, so it does not shrink with the
    // picture. Positive degrees turn clockwise on screen, since y points down.
    Pen(Raster& r, double ox = 0, double oy = 0, double scale = 1, double degrees = 0)
        : mR(r), mOx(ox), mOy(oy), mS(scale), mCos(std::cos(degrees * M_PI / 180)), mSin(std::sin(degrees * M_PI / 180))
    {
    }
    // Turns about (32, 32) first, then scales, then shifts. Scaling works from the picture's
    // top-left corner, so a smaller picture needs an offset to stay centred.
    Raster::Point at(double x, double y) const
    {
        const double dx = x - 32, dy = y - 32;
        return {mOx + (32 + dx * mCos - dy * mSin) * mS, mOy + (32 + dx * mSin + dy * mCos) * mS};
    }
    void poly(std::vector<Raster::Point> points, uint8_t c)
    {
        for (Raster::Point& p : points)
            p = at(p.x, p.y);
        mR.fillPolygon(points, c);
    }
    // Goes through poly() so that a turned pen gives a turned rectangle.
    void rect(double x, double y, double w, double h, uint8_t c) { poly({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, c); }
    void circle(double x, double y, double r, uint8_t c)
    {
        const Raster::Point p = at(x, y);
        mR.fillCircle(p.x, p.y, r * mS, c);
    }
    // Only for unturned pens.
    void ellipse(double x, double y, double rx, double ry, uint8_t c)
    {
        // Only the centre is turned; the radii stay along the screen axes, hence the limit to
        // unturned pens.
        const Raster::Point p = at(x, y);
        mR.fillEllipse(p.x, p.y, rx * mS, ry * mS, c);
    }
    void line(double x0, double y0, double x1, double y1, double width, uint8_t c)
    {
        const Raster::Point a = at(x0, y0), b = at(x1, y1);
        mR.line(a.x, a.y, b.x, b.y, width * mS, c);
    }

private:
    Raster& mR;
    double mOx, mOy, mS, mCos, mSin;
};

// Unit vectors in screen coordinates, where Down is positive y. Local relies on their length being
// 1.
Raster::Point headingVector(SpriteArt::Heading heading)
{
    switch (heading) {
    case SpriteArt::Heading::Right: return {1, 0};
    case SpriteArt::Heading::Left: return {-1, 0};
    case SpriteArt::Heading::Down: return {0, 1};
    case SpriteArt::Heading::Up: return {0, -1};
    }
    // Reached only if the value is none of the four headings; it then counts as Right.
    return {1, 0};
}

// The round body, lit from the top-left of the screen whatever the heading.
void body(Raster& r, double cx, double cy, double radius, uint8_t dark, uint8_t mid, uint8_t light, uint8_t shine,
          double scale = 1)
{
    // The full disc is the shadow. The next one is 1.1 smaller and shifted up and left by 0.8,
    // which leaves the dark tone as a crescent at the lower right. At radius 9.8 the four discs
    // measure 9.8, 8.7, 4.41 and about 1.76.
    r.fillCircle(cx, cy, radius * scale, dark);
    r.fillCircle(cx - 0.8 * scale, cy - 0.8 * scale, (radius - 1.1) * scale, mid);
    r.fillCircle(cx - 3.2 * scale, cy - 3.2 * scale, radius * 0.45 * scale, light);
    r.fillCircle(cx - 4.4 * scale, cy - 4.4 * scale, radius * 0.18 * scale, shine);
}

// Walks 2 * points corners, outer and inner by turns, starting with a tip at angle `turn`. Five
// points give ten corners, 36 degrees apart. An inner radius close to the outer one gives a ragged
// blob, as the splats and chunks use.
void star(Raster& r, double cx, double cy, double outer, double inner, int points, double turn, uint8_t c)
{
    std::vector<Raster::Point> p;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = turn + i * M_PI / points, radius = (i % 2) ? inner : outer;
        p.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    r.fillPolygon(p, c);
}

// A jagged spark from radius r0 to r1 at angle a.
void spark(Raster& r, double cx, double cy, double a, double r0, double r1, uint8_t c)
{
    const double nx = -std::sin(a), ny = std::cos(a);
    double px = cx + r0 * std::cos(a), py = cy + r0 * std::sin(a);
    const int segments = 3;
    for (int i = 1; i <= segments; ++i) {
        // The joints swing 1.6 pixels to either side, but the factor (i < segments) makes the last
        // offset zero, so the spark ends on its ray. From 16 to 26 the joints lie at about 19.3
        // and 22.7, and the tip at 26.
        const double t = r0 + (r1 - r0) * i / segments, side = (i % 2 ? 1.6 : -1.6) * (i < segments);
        const double qx = cx + t * std::cos(a) + side * nx, qy = cy + t * std::sin(a) + side * ny;
        r.thinLine(int(std::lround(px)), int(std::lround(py)), int(std::lround(qx)), int(std::lround(qy)), c);
        px = qx;
        py = qy;
    }
}

void crossEye(Raster& r, int x, int y, uint8_t c)
{
    for (int i = -1; i <= 1; ++i) {
        r.set(x + i, y + i, c);
        r.set(x + i, y - i, c);
    }
}

// Every colour made lighter and a little warmer, for a chosen slot.
void brighten(Raster& r)
{
    const auto& map = platform::ColorMap::screen();
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) {
        const platform::rgb_color c = map.colorForIndex(uint8_t(i));
        auto up = [](int v, int add) { return uint8_t(std::min(255, v * 5 / 4 + add)); };
        // The key, the ink and index 0 map to themselves, so transparency and outlines survive.
        // The rest gain a quarter plus more red than blue: a channel value of 100 becomes 165 in
        // red, 159 in green and 145 in blue. The sum is capped at 255 before it is narrowed to a
        // byte.
        table[i] = (i == kEmpty || i == kInk || i == 0) ? uint8_t(i) : map.indexForColor(up(c.red, 40), up(c.green, 34), up(c.blue, 20));
    }
    r.remap(0, 0, r.width(), r.height(), table);
}

// A rounded glowing border inside a 64 x 64 slot.
void glowFrame(Raster& r)
{
    static constexpr uint8_t kGlow[] = {cube(5, 3, 0), kGold, kYellow, kPaleYellow};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Distance inside a rounded square from 1 to 63 with corner radius 7.
            const double qx = std::max(std::abs(x + 0.5 - 32) - (31 - 7), 0.0);
            const double qy = std::max(std::abs(y + 0.5 - 32) - (31 - 7), 0.0);
            const double inside = 7 - std::hypot(qx, qy);
            // The band is four pixels wide, and the limits keep the index within 0 to 3. Along the
            // middle of the left side, column 0 gives -0.5 and is skipped, columns 1 to 4 give 0.5
            // to 3.5, orange to pale yellow, and column 5 is left to the picture.
            if (inside > 0 && inside < 4)
                r.set(x, y, kGlow[int(inside)]);
        }
}

// Leaves the outline to the caller, which must add it once the picture is finished. The moving
// parts are spaced for `turn` 0 and 1; at 2 the last tread bar would stick out beyond its wheel.
void rollerArt(Pen p, int turn)
{
    // Rear wheels, their treads turning.
    for (double y : {2.0, 51.0}) {
        p.rect(5, y, 24, 11, grey(2));
        // The bars are 3.4 apart and a turn moves them 1.7, half the spacing, so swapping the two
        // pictures reads as steady rolling.
        for (int k = 0; k < 7; ++k)
            p.rect(5.5 + k * 3.4 + turn * 1.7, y + 1, 1.3, 9, grey(6));
        p.rect(5, y + 4.5, 24, 2, kRedDark);
    }
    p.rect(8, 13, 36, 38, grey(3));
    // The fork holding the front drum.
    p.rect(41, 4, 5, 56, kGold);
    p.rect(41, 4, 1.5, 56, kCream);
    for (double y : {4.0, 55.0}) {
        p.rect(41, y, 21, 5, kGold);
        p.rect(41, y, 21, 1.5, kCream);
    }
    // Front drum: a cylinder lit from the left, its ribs turning.
    static constexpr uint8_t kDrum[] = {grey(7), grey(10), grey(13), grey(15), grey(16), grey(14), grey(11), grey(8)};
    for (int i = 0; i < 8; ++i)
        p.rect(46 + i * 2, 9, 2, 46, kDrum[i]);
    // Same idea as the treads: ribs 4 apart, moved by 2. At turn 1 the last one covers 60.5 to
    // 61.5, still inside the drum's right edge at 62.
    for (int k = 0; k < 4; ++k)
        p.rect(46.5 + k * 4 + turn * 2, 9, 1, 46, grey(5));
    // Boiler: a green cylinder lying along the roller, banded in brass.
    static constexpr uint8_t kBoiler[] = {cube(0, 1, 0), cube(0, 2, 1), cube(1, 3, 2), cube(2, 4, 3), cube(1, 3, 2), cube(0, 2, 1), cube(0, 2, 1), cube(0, 1, 0)};
    for (int i = 0; i < 8; ++i)
        p.rect(20, 22 + i * 2.5, 22, 2.5, kBoiler[i]);
    for (double x : {24.0, 33.0})
        p.rect(x, 22, 2, 20, kGold);
    // Cab roof at the back, with rounded corners.
    p.poly({{5, 11}, {20, 11}, {23, 14}, {23, 50}, {20, 53}, {5, 53}, {2, 50}, {2, 14}}, kRedDeep);
    // The same outline drawn one unit further in, so the deeper red stays visible as the roof's
    // edge.
    p.poly({{5, 12}, {20, 12}, {22, 14}, {22, 50}, {20, 52}, {5, 52}, {3, 50}, {3, 14}}, kRedMid);
    p.rect(4, 14, 5, 36, kRed);
    p.rect(5, 15, 2, 34, cube(5, 2, 2));
    for (double x : {12.0, 17.0})
        p.rect(x, 13, 1, 38, kRedDark);
    // Chimney with a brass ring, and steam drifting back over the roof.
    p.circle(38, 30, 5, kGold);
    p.circle(38, 30, 3.6, grey(0));
    p.circle(37.2, 29.2, 1.1, grey(5));
    // The steam moves 3 units towards the back per turn. Each puff is a darker disc with a
    // smaller, lighter one up and to the left, to match the light on the other parts.
    const double drift = turn * 3;
    p.circle(30 - drift, 30 + turn, 4, grey(15));
    p.circle(29.5 - drift, 29.5 + turn, 2.8, grey(18));
    p.circle(21 - drift, 33 - turn, 3.2, grey(14));
    p.circle(20.5 - drift, 32.5 - turn, 2, grey(17));
    p.circle(13 - drift, 30, 2.4, grey(13));
}

// Takes the raster beside the pen because the outline works on the raster itself. The pen must be
// unturned, as the ground shadow uses ellipse().
void flagArt(Raster& r, Pen p)
{
    p.ellipse(19, 58, 12, 3.5, cube(1, 1, 0));  // shadow on the ground
    p.ellipse(16, 57, 6, 2.5, 244);
    p.rect(15, 8, 3, 50, grey(14));
    p.rect(15, 8, 1, 50, grey(18));
    p.circle(16.5, 7, 3, kGold);
    p.circle(15.5, 6, 1, kCream);
    // A waving cloth, checked red and white.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 7; ++col) {
            const double x0 = 18 + col * 5.5, x1 = x0 + 5.5;
            // Each column's right-hand wave is the next column's left-hand one, so neighbouring
            // checks share their corners and the cloth has no gaps. Columns 2 and 5 take the
            // darker shades, which read as folds.
            const double wave0 = 2.5 * std::sin(col * 0.9), wave1 = 2.5 * std::sin((col + 1) * 0.9);
            const double y0 = 10 + row * 5.5, y1 = y0 + 5.5;
            const uint8_t c = ((row + col) % 2) ? kWhite : kRed;
            const uint8_t shade = ((row + col) % 2) ? grey(16) : kRedMid;
            p.poly({{x0, y0 + wave0}, {x1, y0 + wave1}, {x1, y1 + wave1}, {x0, y1 + wave0}}, (col % 3 == 2) ? shade : c);
        }
    r.outline(kEmpty, kInk);
}

void rifleArt(Raster& r, bool automatic)
{
    // The gun is laid out level and the pen tilts it, muzzle up, by 24 degrees. Parts are given in
    // level coordinates, so move them there and not on the raster.
    Pen p(r, 0, 2, 1, -24);
    if (!automatic) {
        p.poly({{4, 30}, {22, 31}, {26, 34}, {26, 37}, {4, 41}}, kWood);
        p.poly({{4, 30}, {22, 31}, {22, 33}, {4, 33}}, 238);
        p.rect(4, 30, 2.5, 11, kWoodDeep);
        p.poly({{22, 35}, {28, 35}, {25, 43}, {20, 42}}, kWoodDark);
        p.rect(24, 29, 14, 6, grey(6));
        p.rect(24, 29, 14, 2, grey(10));
        p.rect(36, 31, 14, 4, kWood);
        p.rect(36, 31, 14, 1, 238);
        p.rect(37, 30, 24, 2.5, grey(9));
        p.rect(59, 29, 2, 4, grey(4));
        p.rect(27, 24, 15, 4, grey(3));
        p.rect(27, 24, 15, 1, grey(8));
        p.rect(41, 23.5, 2, 5, kSparkBlue);
        p.line(31, 35, 31, 38, 1.2, grey(5));
    } else {
        p.line(4, 30, 16, 30, 1.6, grey(8));
        p.line(4, 36, 16, 33, 1.6, grey(8));
        p.line(4, 30, 4, 37, 1.8, grey(6));
        p.rect(14, 27, 30, 8, grey(4));
        p.rect(14, 27, 30, 2, grey(9));
        p.poly({{18, 35}, {24, 35}, {22, 45}, {16, 44}}, grey(3));
        p.poly({{30, 35}, {36, 35}, {40, 49}, {34, 50}}, grey(6));
        p.poly({{30, 35}, {32, 35}, {36, 49.5}, {34, 50}}, grey(9));
        p.rect(44, 28, 12, 5, grey(7));
        for (int k = 0; k < 3; ++k)
            p.rect(46 + k * 3.5, 29.5, 1.5, 2, grey(2));
        p.rect(56, 29, 3, 3, grey(3));
    }
    r.outline(kEmpty, kInk);
    // Comes after the outline so the flash and brass get no ink rim. star() knows nothing of the
    // tilted pen, so the muzzle is converted first: (62, 30.5) becomes about (58.8, 20.4) on the
    // raster.
    if (automatic) {
        // Muzzle flash and spent cases.
        const Raster::Point m = p.at(62, 30.5);
        star(r, m.x, m.y, 7, 3, 6, 0.3, kOrange);
        star(r, m.x, m.y, 4.5, 2, 6, 0.3, kYellow);
        r.fillCircle(m.x, m.y, 1.5, kCream);
        for (int k = 0; k < 3; ++k) {
            // A fresh, unturned pen: the cases are placed in plain raster coordinates, at x 26, 33
            // and 40, and do not tilt with the gun.
            Pen c(r);
            const double x = 26 + k * 7, y = 8 + (k % 2) * 4;
            c.line(x, y, x + 2, y + 3, 2.2, kGold);
            c.line(x, y, x + 0.5, y + 0.75, 1.0, kCream);
        }
    }
}

void dynamiteArt(Raster& r)
{
    Pen p(r);
    p.line(34, 20, 36, 13, 1.5, grey(14));
    p.line(36, 13, 43, 9, 1.5, grey(14));
    for (int k = 0; k < 3; ++k) {
        // The sticks are 9 wide and 10 apart, at x 17, 27 and 37. The (k == 1) * 3 terms raise the
        // middle one's top from 22 to 19 and lengthen it by as much, so all three end at y 56.
        const double x = 17 + k * 10;
        p.rect(x, 22 - (k == 1) * 3, 9, 34 + (k == 1) * 3, kRedMid);
        p.rect(x + 1, 22 - (k == 1) * 3, 3, 34 + (k == 1) * 3, kRed);
        p.rect(x + 7, 22 - (k == 1) * 3, 2, 34 + (k == 1) * 3, kRedDark);
        p.ellipse(x + 4.5, 22 - (k == 1) * 3, 4.5, 1.5, 241);
    }
    p.rect(16, 37, 31, 5, 244);
    p.rect(16, 37, 31, 1, 242);
    r.outline(kEmpty, kInk);
    star(r, 44, 9, 6, 2.5, 5, 0.2, kOrange);
    star(r, 44, 9, 3.5, 1.5, 5, 0.2, kYellow);
    r.set(44, 9, kCream);
}

void bombArt(Raster& r)
{
    Pen p(r);
    p.line(42, 18, 45, 12, 1.5, 241);
    p.line(45, 12, 51, 10, 1.5, 241);
    p.poly({{36, 20}, {42, 14}, {47, 19}, {41, 25}}, grey(7));
    p.circle(29, 37, 17, grey(1));
    p.circle(28, 36, 15.5, grey(3));
    p.circle(23, 30, 6, grey(6));
    p.circle(21, 28, 2.5, grey(11));
    r.outline(kEmpty, kInk);
    // The flame sits on the fuse's end at (51, 10) and follows the outline, so it glows without an
    // ink edge.
    star(r, 52, 10, 6, 2.5, 5, 0.5, kOrange);
    star(r, 52, 10, 3.5, 1.5, 5, 0.5, kYellow);
    r.set(52, 10, kCream);
}

void boltArt(Raster& r)
{
    const std::vector<Raster::Point> bolt = {{36, 6}, {18, 34}, {30, 34}, {22, 58}, {46, 26}, {34, 26}, {44, 6}};
    // A blue halo: the bolt drawn wider behind itself.
    Raster halo(64, 64, kEmpty);
    // Built on its own raster, where two outlines in different blues widen the shape. Once it is
    // blitted, the halo counts as part of the picture, so the later ink outline runs round it and
    // not round the bare bolt.
    halo.fillPolygon(bolt, kBlue);
    halo.outline(kEmpty, kBlue);
    halo.outline(kEmpty, kSparkBlue);
    r.blit(halo, 0, 0, kEmpty);
    r.fillPolygon(bolt, kYellow);
    r.fillPolygon({{36, 6}, {20, 32}, {24, 32}, {39, 6}}, kCream);
    r.outline(kEmpty, kInk);
    spark(r, 32, 32, 0.2, 16, 26, kSpark);
    spark(r, 32, 32, 2.9, 14, 24, kSpark);
    spark(r, 32, 32, 2.2, 18, 27, kSparkBlue);
}

void exitArt(Raster& r)
{
    Pen p(r);
    // A dark doorway in its frame, the door swung open, an arrow leading out.
    p.rect(14, 16, 26, 42, kWoodDeep);
    p.rect(17, 19, 20, 39, grey(1));
    p.poly({{17, 19}, {27, 23}, {27, 58}, {17, 58}}, 242);
    p.poly({{17, 19}, {20, 20.2}, {20, 58}, {17, 58}}, 241);
    p.circle(24.5, 40, 1.3, kGold);
    p.rect(10, 57, 34, 2, grey(8));
    p.poly({{30, 34}, {44, 34}, {44, 27}, {57, 39}, {44, 51}, {44, 44}, {30, 44}}, cube(0, 4, 0));
    p.poly({{30, 34}, {44, 34}, {44, 27}, {47, 30}, {47, 37}, {30, 37}}, cube(2, 5, 2));
    r.outline(kEmpty, kInk);
    // The sign is painted after the first outline and covers the ink along the top of the door
    // frame; the second outline then gives the sign its own rim. The lettering comes last so that
    // nothing is drawn over it.
    p.rect(24, 5, 29, 11, cube(0, 3, 0));
    r.outline(kEmpty, kInk);
    PixelFont::draw(r, 27, 7, "EXIT", 1, kWhite);
}

}  // namespace

// Returns a square of 32 * scale pixels, so `scale` must be at least 1. Feet and feelers are drawn
// before the body, which hides their inner ends; the eyes go on top.
Raster SpriteArt::zorp(Heading heading, int step, int scale)
{
    Raster r(32 * scale, 32 * scale, kEmpty);
    const Raster::Point f = headingVector(heading);
    Local l(r, 16 * scale, 16 * scale, f.x, f.y, scale);
    // The game swaps the two steps every frame, 12.5 times a second: they
    // differ by a small shuffle of the feet and a one-pixel sway of the
    // body, which reads as a scurry; a big stride would read as a twitch.
    const double shuffle = step == 0 ? 1.0 : -1.0;
    const double sway = step == 0 ? -0.5 : 0.5;
    // Feet: diagonal pairs step together.
    for (int side : {-1, 1})
        for (int end : {-1, 1}) {
            // side * end is equal for diagonal partners, so they shift the same way. At step 0 the
            // front feet stand at u 4.6 and 2.6 and the back ones at -4.6 and -6.6; step 1 swaps
            // the sides. The feet take no sway, so the body rocks above them.
            const double u = end * 4.6 + shuffle * side * end - 1;
            l.ellipse(u, side * 9.6, 3.2, 2.4, kFootShade);
            l.ellipse(u + 0.6, side * 9.2, 2.2, 1.5, kFoot);
        }
    for (int side : {-1, 1}) {
        const double tip = side * 5.6 + sway;
        l.line(5, side * 2.6 + sway, 11.8, tip, 1.5, kBodyDark);
        l.ellipse(12.2, tip, 1.9, 1.9, kYellow);
    }
    // Only the centre is turned with the heading. body() then paints in screen space, which keeps
    // the highlight at the top left.
    const Raster::Point c = l.at(-1.5, sway);
    body(r, c.x, c.y, 9.8, kBodyShade, kBody, kBodyLight, kBodyShine, scale);
    for (int side : {-1, 1}) {
        l.ellipse(4.6, side * 3.6 + sway, 2.8, 2.8, kWhite);
        l.ellipse(5.8, side * 3.6 + sway, 1.4, 1.4, kInk);
    }
    // The rim thickens with the scale, so an enlarged zorp keeps its proportions.
    r.outline(kEmpty, kInk, scale);
    return r;
}

Raster SpriteArt::zapped(int flash)
{
    Raster r(32, 32, kEmpty);
    // Always drawn facing Down, whatever way the critter was walking.
    Local l(r, 16, 16, 0, 1);
    // The same lit-through body in both frames: only the sparks and the
    // glow of the bones flicker, so the pair crackles rather than strobes.
    const uint8_t bone = flash == 0 ? kCream : kWhite;
    for (int side : {-1, 1})
        for (int end : {-1, 1})
            l.line(end * 5.5, side * 7, end * 8.5, side * 11.5, 2.2, kYellow);
    for (int side : {-1, 1}) {
        l.line(6, side * 2.8, 11.8, side * 6, 1.4, kYellow);
        l.ellipse(11.9, side * 6.1, 1.5, 1.5, flash == 0 ? kWhite : kSpark);
    }
    r.fillCircle(16, 15.2, 10.5, kPaleYellow);
    l.line(-8, 0, 4, 0, 1.4, grey(4));
    for (int k = 0; k < 3; ++k)
        for (int side : {-1, 1})
            l.line(-5.5 + k * 3.2, side * 1, -6 + k * 3.2, side * (5.5 - k * 0.3), 1.1, grey(4));
    for (int side : {-1, 1})
        l.ellipse(5.6, side * 3.7, 2.5, 2.5, grey(4));
    r.outline(kEmpty, kInk);
    const uint8_t sparkColor = flash == 0 ? kSpark : kSparkBlue;
    // Five sparks, 72 degrees apart. The second frame turns them by 0.6 radians, so they jump to
    // new places. They start at 11.5, outside the body's radius of 10.5, and follow the outline so
    // that they stay bright.
    for (int k = 0; k < 5; ++k)
        spark(r, 16, 15.2, k * 2 * M_PI / 5 + flash * 0.6 + 0.3, 11.5, 13.2, sparkColor);
    // A few glints on the skin, in different places each frame.
    for (int k = 0; k < 3; ++k) {
        const double a = k * 2.1 + flash * 1.0;
        r.set(int(16 + 8.5 * std::cos(a)), int(15.2 + 8.5 * std::sin(a)), bone);
    }
    return r;
}

// Each case paints a complete 32 x 32 picture and adds its own outline, because some need details
// on top afterwards. A kind with no case would come back entirely kEmpty.
Raster SpriteArt::corpse(Corpse kind)
{
    Raster r(32, 32, kEmpty);
    switch (kind) {
    case Corpse::Shot: {
        // On its back in a red splat, feet up, crossed eyes.
        star(r, 16, 17, 14, 9, 9, 0.4, kRedDark);
        r.fillCircle(16, 17, 10.5, kRedDark);
        for (const auto& d : {Raster::Point{5, 26}, {27, 7}, {28, 25}, {4, 9}})
            r.fillCircle(d.x, d.y, 1.6, kRedMid);
        // Facing up the screen, unlike the other corpses; with four feet placed evenly, this
        // matters only if something is added at one end.
        Local l(r, 16, 17, 0, -1);
        for (int side : {-1, 1})
            for (int end : {-1, 1})
                l.ellipse(end * 6, side * 8.5, 2.2, 2.2, kFoot);
        body(r, 16, 16.5, 9, kBodyShade, kBody, kBodyLight, kBodyShine);
        r.fillCircle(18, 19, 2.8, kRed);
        r.fillCircle(17.5, 18.5, 1.2, kRedDeep);
        crossEye(r, 12, 12, kInk);
        crossEye(r, 20, 12, kInk);
        r.outline(kEmpty, kInk);
        break;
    }
    case Corpse::BlownUp: {
        // Scattered bits around a scorch mark.
        star(r, 16, 16, 7, 4, 7, 0.2, 247);
        star(r, 16, 16, 4, 2.5, 7, 0.6, 248);
        const Raster::Point chunks[] = {{7, 8}, {24, 7}, {26, 22}, {9, 24}, {17, 26}, {15, 9}};
        for (size_t i = 0; i < 6; ++i) {
            const Raster::Point& c = chunks[i];
            // The index varies the pieces: 3, 4 or 5 corners, a different turn each time, and two
            // body tones by turns.
            star(r, c.x, c.y, 3.4, 2.2, 3 + int(i % 3), i * 0.7, i % 2 ? kBody : kBodyShade);
            r.set(int(c.x) - 1, int(c.y) - 1, kBodyLight);
        }
        r.fillCircle(22, 15, 2.4, kWhite);
        r.fillCircle(22.7, 15.5, 1.1, kInk);
        r.fillEllipse(6, 16, 2.2, 1.6, kFoot);
        r.fillEllipse(27, 14, 1.6, 2.2, kFoot);
        r.line(11, 17, 14, 21, 1.3, kBodyDark);
        r.fillCircle(14.5, 21.5, 1.4, kFoot);
        for (const auto& d : {Raster::Point{12, 4}, {4, 13}, {29, 10}, {21, 28}, {28, 28}, {3, 28}})
            r.fillCircle(d.x, d.y, 1.1, kRedMid);
        r.outline(kEmpty, kInk);
        break;
    }
    case Corpse::RunOver: {
        // Pressed flat: no roundness left, a ragged rim, feet splayed out,
        // and the drum's ribs printed across it.
        for (int k = 0; k < 4; ++k) {
            // One foot on each diagonal, at 45, 135, 225 and 315 degrees. They are drawn first, so
            // the flattened body covers their inner ends.
            const double a = M_PI / 4 + k * M_PI / 2;
            r.line(16 + 8 * std::cos(a), 16 + 8 * std::sin(a), 16 + 12.5 * std::cos(a), 16 + 12.5 * std::sin(a), 3.2, kFoot);
        }
        static constexpr double kRim[] = {12.5, 10.5, 13, 11, 12, 13.3, 10.8, 12.4, 11.2, 13.2, 10.6, 12.6};
        std::vector<Raster::Point> blob;
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            blob.push_back({16 + kRim[i] * std::cos(a), 16 + kRim[i] * 0.9 * std::sin(a)});
        }
        r.fillPolygon(blob, kBodyShade);
        // Shrinks the same ragged shape to 80% about (16, 16), so the darker first fill is left as
        // a rim that follows every bump.
        for (Raster::Point& p : blob)
            p = {16 + (p.x - 16) * 0.8, 16 + (p.y - 16) * 0.8};
        r.fillPolygon(blob, kBody);
        // Ribs at x 8, 14 and 20. Testing for kBody keeps them off the rim, feet and background,
        // so this must run before the face and blood are painted.
        for (int x = 8; x < 26; x += 6)
            for (int y = 3; y < 29; ++y)
                if (r.at(x, y) == kBody)
                    r.set(x, y, kBodyShade);
        crossEye(r, 12, 13, kInk);
        crossEye(r, 20, 13, kInk);
        r.fillRect(14, 20, 5, 1, kBodyDark);
        r.fillRect(17, 21, 2, 2, kRed);
        for (const auto& d : {Raster::Point{4.5, 11}, {28, 21}, {24, 4}})
            r.fillCircle(d.x, d.y, 1.5, kRedMid);
        r.outline(kEmpty, kInk);
        break;
    }
    case Corpse::Burnt: {
        // Charred through, legs curled, wisps of smoke.
        Local l(r, 16, 17, 0, 1);
        for (int side : {-1, 1})
            for (int end : {-1, 1})
                l.line(end * 4.5, side * 7.5, end * 7.5, side * 10.5, 2.2, grey(4));
        for (int side : {-1, 1})
            l.line(5, side * 2.6, 9.5, side * 6.2, 1.4, grey(3));
        // The usual round body in charred tones; the cracks, embers and pale eyes must follow, or
        // it would cover them.
        body(r, 16, 17.5, 9.8, 248, 247, 246, grey(5));
        r.thinLine(10, 13, 14, 17, kRedMid);
        r.thinLine(14, 17, 13, 22, kRedMid);
        r.thinLine(19, 15, 23, 19, kRedMid);
        for (const auto& e : {Raster::Point{11, 15}, {20, 12}, {16, 24}, {22, 20}, {10, 21}})
            r.set(int(e.x), int(e.y), kOrange);
        r.set(20, 13, kGold);
        r.set(16, 23, kRedMid);
        crossEye(r, 12, 20, grey(17));
        crossEye(r, 20, 20, grey(17));
        r.outline(kEmpty, kInk);
        // Five pixels per wisp, from grey(12) at the bottom to grey(16) at the top, so the smoke
        // thins as it rises. They are drawn after the outline, which would otherwise box them in
        // ink.
        for (const auto& w : {Raster::Point{12, 6}, {19, 4}}) {
            const int x = int(w.x), y = int(w.y);
            r.set(x, y + 1, grey(12));
            r.set(x + 1, y, grey(12));
            r.set(x + 2, y - 1, grey(14));
            r.set(x + 2, y - 2, grey(15));
            r.set(x + 1, y - 3, grey(16));
        }
        break;
    }
    }
    return r;
}

Raster SpriteArt::pointerMark()
{
    Raster r(32, 32, kEmpty);
    // Centred on pixel (16, 16): the ring and ticks around its middle.
    r.ring(16.5, 16.5, 10.5, 2, kRed);
    // k picks right, left, down and up in turn. Each arm has pixels 4 to 7 and 11 to 13 from the
    // centre; 8 to 10 are left out.
    for (int k = 0; k < 4; ++k) {
        const int dx = (k == 0) - (k == 1), dy = (k == 2) - (k == 3);
        for (int t = 4; t <= 13; ++t)
            if (t < 8 || t > 10)
                r.set(16 + dx * t, 16 + dy * t, kRed);
    }
    // The dot must exist before the outline to get its own ink rim; turning it white afterwards
    // leaves that rim alone.
    r.set(16, 16, kRed);
    r.outline(kEmpty, kInk);
    r.set(16, 16, kWhite);
    return r;
}

// The full-size map sprite, outlined here because rollerArt() does not do it. The roller faces
// right, with its drum on that side.
Raster SpriteArt::roller(int turn)
{
    Raster r(64, 64, kEmpty);
    rollerArt(Pen(r), turn);
    r.outline(kEmpty, kInk);
    return r;
}

Raster SpriteArt::marker()
{
    Raster r(64, 64, kEmpty);
    flagArt(r, Pen(r));
    return r;
}

// Returns a 64 x 64 slot picture. Unchosen, it is only the drawing on kEmpty; chosen, it also
// carries its own backdrop, key digit and glowing border.
Raster SpriteArt::icon(Icon icon, bool chosen)
{
    Raster r(64, 64, kEmpty);
    switch (icon) {
    case Icon::Rifle: rifleArt(r, false); break;
    case Icon::AutoRifle: rifleArt(r, true); break;
    case Icon::Dynamite: dynamiteArt(r); break;
    case Icon::Electrocution: boltArt(r); break;
    case Icon::Roller:
        // At 0.78 the middle lands on 7 + 32 * 0.78 = 31.96, so the reduced roller stays centred
        // in the slot.
        rollerArt(Pen(r, 7, 7, 0.78), 0);
        r.outline(kEmpty, kInk);
        break;
    case Icon::Marker: flagArt(r, Pen(r)); break;
    case Icon::Bomb: bombArt(r); break;
    case Icon::Exit: exitArt(r); break;
    }
    if (chosen) {
        // Must run before the backdrop is added, or the backdrop would be lightened too.
        brighten(r);
        // A lit backdrop behind the picture, keeping the slot's key.
        Raster backdrop(64, 64, kEmpty);
        for (int y = 4; y < 60; ++y)
            for (int x = 4; x < 60; ++x) {
                // A spotlight on the chosen weapon, its rings softened by a checker.
                const double d = std::hypot(x + 0.5 - 32, y + 0.5 - 32) + ((x + y) % 2) * 2.5;
                // Odd squares of the checker count as 2.5 further out. At a true distance of 16 an
                // even pixel is in the bright disc, while an odd one reaches 18.5 and takes the
                // next tone, so the bands mix where they meet.
                backdrop.set(x, y, d < 18 ? cube(2, 2, 4) : d < 27 ? cube(1, 2, 4) : cube(1, 1, 3));
            }
        // The digit follows the enum's order, value 0 giving '1', and uses the same (55, 53)
        // offset as the slots in panel(), so the two must change together. It is drawn before the
        // picture, which may cover it.
        PixelFont::draw(backdrop, 55, 53, std::string(1, char('1' + int(icon))), 1, kCream);
        backdrop.blit(r, 0, 0, kEmpty);
        r = backdrop;
        // Last, so the border lies over both picture and backdrop. Pixels outside its rounded
        // corners stay kEmpty.
        glowFrame(r);
    }
    return r;
}

namespace {

// A raised bevelled box: light top-left edge, dark bottom-right edge.
void bevel(Raster& r, int x, int y, int w, int h, int depth, uint8_t light, uint8_t dark, uint8_t face)
{
    // The whole box starts dark; the light lines and the face then cover all but the bottom and
    // right edges. Passing the darker colour as `light` makes the box look sunken, as the score
    // plate does.
    r.fillRect(x, y, w, h, dark);
    for (int i = 0; i < depth; ++i) {
        // Each ring stops one pixel short of the far corner, which stays dark. For a 64-wide box
        // the first line is 63 long and the second 61.
        r.fillRect(x + i, y + i, w - 2 * i - 1, 1, light);
        r.fillRect(x + i, y + i, 1, h - 2 * i - 1, light);
    }
    r.fillRect(x + depth, y + depth, w - 2 * depth, h - 2 * depth, face);
}

}  // namespace

// The 640 x 128 background is opaque from the start, so the parts need no outline against it and
// are simply painted over the steel.
Raster SpriteArt::panel()
{
    Raster r(640, 128, grey(6));
    // Brushed steel: faint horizontal streaks.
    for (int y = 0; y < 128; ++y)
        if ((y * 7) % 5 == 0)
            r.fillRect(0, y, 640, 1, grey(7));
    r.fillRect(0, 0, 640, 1, grey(10));
    r.fillRect(0, 127, 640, 1, grey(2));

    // The eight weapon slots with their keys.
    for (int i = 0; i < 8; ++i) {
        // Four slots to a row: slot 5 has x 64 * 1 and y 64 * 1. Together they fill the left 256
        // pixels.
        const int x = 64 * (i % 4), y = 64 * (i / 4);
        bevel(r, x, y, 64, 64, 3, grey(13), grey(2), cube(1, 1, 2));
        // Dark lines along the top and left of the face make it look set into its raised frame.
        r.fillRect(x + 3, y + 3, 58, 1, grey(1));
        r.fillRect(x + 3, y + 3, 1, 58, grey(1));
        // Only j = 6, 20, 34 and 48 get the lighter tone, giving four faint stripes; the other
        // rows match the face.
        for (int j = 0; j < 56; j += 2)
            r.fillRect(x + 4, y + 4 + j, 57, 1, (j / 2) % 7 == 3 ? cube(1, 1, 3) : cube(1, 1, 2));
        PixelFont::draw(r, x + 55, y + 53, std::string(1, char('1' + i)), 1, grey(12));
    }
    r.fillRect(256, 0, 2, 128, grey(1));

    // Score area: a sunken plate with the two number boxes.
    bevel(r, 264, 5, 368, 118, 2, grey(2), grey(12), cube(0, 0, 1));
    r.fillRect(266, 7, 364, 1, grey(1));
    for (const int x : {271, 623})
        for (const int y : {12, 113}) {
            r.fillCircle(x + 1.5, y + 1.5, 2.5, grey(4));
            r.fillCircle(x + 1, y + 1, 1.5, grey(11));
            r.set(x, y, grey(16));
        }
    for (int box = 0; box < 2; ++box) {
        // The boxes start at y 16 and 80, the same heights as the zorp and pointer pictures
        // blitted below, so a change here must be made there too.
        const int y = 16 + 64 * box;
        bevel(r, 428, y - 4, 104, 40, 2, grey(1), grey(10), grey(3));
        r.fillRect(432, y, 96, 32, cube(0, 1, 0));
        const std::string label = box == 0 ? "ZORPS" : "SHOTS";
        // Both labels end at x 420, whatever their width. The dark copy one pixel down and right
        // goes first, as a shadow.
        const int lx = 420 - PixelFont::textWidth(label, 2);
        PixelFont::draw(r, lx + 1, y + 10, label, 2, grey(0));
        PixelFont::draw(r, lx, y + 9, label, 2, grey(17));
    }
    r.blit(zorp(Heading::Down, 0), 318, 16, kEmpty);
    r.blit(pointerMark(), 318, 80, kEmpty);

    // The name, in zorp colours.
    r.fillRect(540, 12, 1, 104, grey(3));
    r.fillRect(541, 12, 1, 104, grey(9));
    // The title gets a raster of its own because outline() needs kEmpty around the letters, and
    // the panel has none there.
    Raster title(640, 128, kEmpty);
    for (int line = 0; line < 2; ++line) {
        const std::string word = line == 0 ? "ZORP" : "WACK";
        for (int bold = 0; bold < 2; ++bold)
            PixelFont::draw(title, 550 + bold, 34 + line * 34, word, 3, kBody);
        // The body colour was drawn at x 550 and 551, so this lighter copy at 550 leaves one
        // darker column along the right edges of the letters.
        PixelFont::draw(title, 550, 34 + line * 34, word, 3, kBodyLight);
        for (int y = 0; y < 128; ++y)
            for (int x = 540; x < 640; ++x)
                if (title.at(x, y) == kBodyLight && (y - 34 - line * 34) % 3 == 0)
                    title.set(x, y, kBodyShine);
    }
    title.outline(kEmpty, kInk);
    // The ink rim now counts as drawn, so this violet one goes round the outside of it.
    title.outline(kEmpty, kBodyDark);
    r.blit(title, 0, 0, kEmpty);
    // The game never draws these two pixels of a sprite.
    r.set(0, 0, kEmpty);
    r.set(0, 1, kEmpty);
    return r;
}
