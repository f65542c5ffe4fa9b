#include "platform/present/WindowPlacement.h"

#include <algorithm>

#include "platform/picture/FrameScaler.h"

namespace platform {
namespace {

// Where a window of `size` goes between `low` and `low + room`: at `wanted`
// when it fits there, else centred, and at `low` when it cannot fit at all.
int placeAlong(int wanted, int size, int low, int room)
{
    if (wanted >= low && wanted + size <= low + room)
        return wanted;
    return std::max(low, low + (room - size) / 2);
}

}  // namespace

WindowPlacement WindowPlacement::Place(int frameWidth, int frameHeight, int factor, int x, int y, const Area& usable,
                                       const Borders& borders)
{
    WindowPlacement placement;
    if (usable.width <= 0 || usable.height <= 0) {
        placement.factor = std::max(1, factor);
        placement.x = x;
        placement.y = y;
        return placement;
    }
    const int left = usable.x + borders.left;
    const int top = usable.y + borders.top;
    const int width = usable.width - borders.left - borders.right;
    const int height = usable.height - borders.top - borders.bottom;
    const int largest = FrameScaler::LargestFactor(frameWidth, frameHeight, width, height);
    placement.factor = factor > 0 ? std::min(factor, largest) : largest;
    placement.x = placeAlong(x, frameWidth * placement.factor, left, width);
    placement.y = placeAlong(y, frameHeight * placement.factor, top, height);
    return placement;
}

}  // namespace platform
