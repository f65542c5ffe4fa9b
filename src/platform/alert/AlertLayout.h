#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/alert/Alert.h"

namespace platform {

// Where an alert's text and buttons go, in pixels at a given scale: the
// text wrapped to a readable width, the buttons in a row at the bottom
// right, the last one the default (Return), the first the one Escape presses.
class AlertLayout {
public:
    using Measure = std::function<int(const std::string& utf8)>;  // width in pixels

    struct Box {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        bool Contains(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
    };

    AlertLayout(const std::string& text, const std::vector<std::string>& buttons, button_width widths, int scale,
                int lineHeight, const Measure& measure);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Scale() const { return mScale; }
    int StripeWidth() const { return mStripe; }
    int TextLeft() const { return mTextLeft; }
    int LineTop(size_t line) const { return mTextTop + int(line) * mLineHeight; }
    const std::vector<std::string>& Lines() const { return mLines; }
    const std::vector<std::string>& Labels() const { return mLabels; }
    const std::vector<Box>& Buttons() const { return mButtons; }

    int ButtonAt(int x, int y) const;  // -1 outside every button
    int DefaultButton() const { return int(mButtons.size()) - 1; }
    static constexpr int kEscapeButton = 0;

    // The widest a line of text may be, at scale 1.
    static constexpr int kTextWidth = 360;

private:
    void wrap(const std::string& text, int maxWidth, const Measure& measure);

    std::vector<std::string> mLines;
    std::vector<std::string> mLabels;
    std::vector<Box> mButtons;
    int mScale;
    int mLineHeight;
    int mStripe = 0;
    int mTextLeft = 0;
    int mTextTop = 0;
    int mWidth = 0;
    int mHeight = 0;
};

}  // namespace platform
