#pragma once

namespace platform {

// Where a window showing a fixed frame at a whole factor opens: small
// enough for the screen's usable area, and wholly on it, title bar and top
// edge in sight. Positions and sizes are those of the window's inside, in
// screen points; a window manager's frame goes around it.
class WindowPlacement {
public:
    struct Area {
        int x = 0;
        int y = 0;
        int width = 0;  // 0 or less: the screen is unknown
        int height = 0;
    };
    struct Borders {
        int top = 0;  // the title bar, where there is one
        int left = 0;
        int bottom = 0;
        int right = 0;
    };

    // `factor` 0 asks for the largest that fits; a larger one than fits is
    // lowered to that. (`x`, `y`) is kept when the whole window fits there,
    // else the window is centred on the area; on a screen too small even at
    // factor 1 its top-left corner shows. On an unknown screen the factor
    // asked for (or 1) and the position are kept.
    static WindowPlacement Place(int frameWidth, int frameHeight, int factor, int x, int y, const Area& usable,
                                 const Borders& borders);

    int factor = 1;
    int x = 0;
    int y = 0;
};

}  // namespace platform
