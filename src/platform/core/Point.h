#pragma once

namespace platform {

// A position in some view's or window's coordinate system, in pixels.
struct Point {
    float x = 0;
    float y = 0;

    constexpr Point() = default;
    constexpr Point(float x, float y) : x(x), y(y) {}

    constexpr bool operator==(const Point&) const = default;
};

}  // namespace platform
