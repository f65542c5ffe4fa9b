/*
 * Works out where an alert's text and buttons go, without drawing anything. The constructor does
 * it all in one pass, each step feeding the next: wrapped lines and button widths give the overall
 * width, the number of lines gives the height, and only then can the buttons be placed from the
 * right edge. The constants are multiplied by the scale here, while line height and measured
 * widths are used as the caller gives them, so those must already be at that scale.
 */
#include "platform/alert/AlertLayout.h"

#include <algorithm>

#include "platform/input/KeyTranslator.h"

namespace platform {
namespace {

// At scale 1, in pixels.
constexpr int kStripe = 30;  // the darker band down the left, as the old desktop's alerts had
constexpr int kPadding = 12;
constexpr int kButtonHeight = 24;
constexpr int kButtonPadding = 14;
constexpr int kButtonGap = 10;
constexpr int kUsualButtonWidth = 75;
constexpr int kMinWidth = 220;

}  // namespace

AlertLayout::AlertLayout(const std::string& text, const std::vector<std::string>& buttons, button_width widths,
                         int scale, int lineHeight, const Measure& measure)
    : mLabels(buttons), mScale(std::max(1, scale)), mLineHeight(std::max(1, lineHeight))
{
    const int s = mScale;
    // With at least one button, the gap count below and DefaultButton can't go negative.
    if (mLabels.empty())
        mLabels.emplace_back("OK");
    wrap(text, kTextWidth * s, measure);

    std::vector<int> buttonWidths;
    int widest = 0;
    for (const std::string& label : mLabels) {
        buttonWidths.push_back(measure(label) + 2 * kButtonPadding * s);
        widest = std::max(widest, buttonWidths.back());
    }
    // At scale 1, widths of 60 and 90 become 90 and 90 from the widest, or 75 and 90 as usual;
    // with another `widths` value they stay 60 and 90.
    for (int& width : buttonWidths) {
        if (widths == kWidthFromWidest)
            width = std::max(widest, kUsualButtonWidth * s);
        else if (widths == kWidthAsUsual)
            width = std::max(width, kUsualButtonWidth * s);
    }
    int row = kButtonGap * s * int(buttonWidths.size() - 1);
    for (int width : buttonWidths)
        row += width;

    int textWidth = 0;
    for (const std::string& line : mLines)
        textWidth = std::max(textWidth, measure(line));
    mStripe = kStripe * s;
    mTextLeft = mStripe + kPadding * s;
    mTextTop = kPadding * s;
    // At scale 1 the text starts at 30 + 12 = 42, so text 300 wide needs 42 + 300 + 12 = 354,
    // which beats a 160 button row (214) and the minimum of 220.
    mWidth = std::max({kMinWidth * s, mTextLeft + textWidth + kPadding * s, mTextLeft + row + kPadding * s});
    const int buttonTop = mTextTop + int(mLines.size()) * mLineHeight + kPadding * s;
    mHeight = buttonTop + kButtonHeight * s + kPadding * s;

    // The row ends one padding short of the right edge: width 354 and row 160 put the first button
    // at 182.
    int x = mWidth - kPadding * s - row;
    for (int width : buttonWidths) {
        mButtons.push_back(Box{x, buttonTop, width, kButtonHeight * s});
        x += width + kButtonGap * s;
    }
}

int AlertLayout::ButtonAt(int x, int y) const
{
    for (size_t i = 0; i < mButtons.size(); ++i)
        if (mButtons[i].Contains(x, y))
            return int(i);
    return -1;
}

void AlertLayout::wrap(const std::string& text, int maxWidth, const Measure& measure)
{
    size_t start = 0;
    // Each paragraph adds at least one line, so an empty one keeps its blank line and empty text
    // still gives one line.
    for (;;) {
        const size_t end = text.find('\n', start);
        const std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Greedy, word by word; a word too long for a line is cut between characters.
        std::string line;
        size_t at = 0;
        while (at < paragraph.size()) {
            size_t wordEnd = paragraph.find(' ', at);
            if (wordEnd == std::string::npos)
                wordEnd = paragraph.size();
            const std::string word = paragraph.substr(at, wordEnd - at);
            const std::string joined = line.empty() ? word : line + ' ' + word;
            if (measure(joined) <= maxWidth) {
                line = joined;
            } else if (!line.empty() && measure(word) <= maxWidth) {
                mLines.push_back(line);
                line = word;
            } else {
                if (!line.empty())
                    mLines.push_back(line);
                line.clear();
                for (size_t c = 0; c < word.size();) {
                    // At least one byte is taken each time, so the loop moves on even if
                    // CharacterLength gives 0.
                    const size_t length = std::max<size_t>(1, KeyTranslator::CharacterLength(&word[c]));
                    // A character too wide by itself still goes on an empty line; the check on
                    // `line` avoids pushing a blank one before it. What remains of the word stays
                    // in `line`, where the next word may join it.
                    if (!line.empty() && measure(line + word.substr(c, length)) > maxWidth) {
                        mLines.push_back(line);
                        line.clear();
                    }
                    line += word.substr(c, length);
                    c += length;
                }
            }
            at = wordEnd + 1;
        }
        mLines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

}  // namespace platform
