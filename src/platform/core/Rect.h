#pragma once
#include "platform/core/Point.h"

namespace platform {

// A rectangle that includes both edges, as the old desktop counted them:
// (0, 0)-(640, 18) covers 641 x 19 pixels. Width() is right - left, so the
// pixel count is Width() + 1 (IntegerWidth() + 1 once truncated).
struct Rect {
    float left = 0;
    float top = 0;
    float right = -1;
    float bottom = -1;

    constexpr Rect() = default;
    constexpr Rect(float left, float top, float right, float bottom)
        : left(left), top(top), right(right), bottom(bottom)
    {
    }

    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return bottom - top; }
    constexpr int IntegerWidth() const { return int(right - left); }
    constexpr int IntegerHeight() const { return int(bottom - top); }
    constexpr bool IsValid() const { return left <= right && top <= bottom; }
    constexpr Point LeftTop() const { return {left, top}; }
    constexpr Point RightBottom() const { return {right, bottom}; }

    constexpr bool Contains(Point p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }

    // Moves the rectangle so that its top-left is at (x, y), keeping its size.
    constexpr Rect& OffsetTo(float x, float y)
    {
        right += x - left;
        bottom += y - top;
        left = x;
        top = y;
        return *this;
    }
    constexpr Rect& OffsetTo(Point p) { return OffsetTo(p.x, p.y); }
    constexpr Rect& OffsetBy(float dx, float dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    constexpr Rect OffsetToCopy(float x, float y) const { return Rect(*this).OffsetTo(x, y); }

    // The common part; not valid when the two do not meet.
    constexpr Rect operator&(const Rect& o) const
    {
        return {left > o.left ? left : o.left, top > o.top ? top : o.top, right < o.right ? right : o.right,
                bottom < o.bottom ? bottom : o.bottom};
    }

    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace platform
