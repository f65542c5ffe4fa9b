/*
 * Checks the geometry of an alert box without opening a window. The layout gets the text, the
 * labels, a width rule, a scale factor, a line height and a function that measures strings, and
 * works out lines, button boxes and window size from them. Most tests pass a fake measure so that
 * the expected pixels can be computed by hand; the last one uses the real font. Hit testing goes
 * through the same boxes that are checked for position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/alert/AlertLayout.h"
#include "platform/view/Font.h"

using platform::AlertLayout;

namespace {

// Seven pixels a character, bytes counted: easy to reason about.
int sevenEach(const std::string& text)
{
    return 7 * int(text.size());
}

TEST(AlertLayout, TextWrapsAtWordsWithinTheReadableWidthKeepingItsOwnLineBreaks)
{
    // 51 characters fit in 360 pixels.
    const std::string longLine = std::string(30, 'a') + " " + std::string(30, 'b') + " c";
    // 51 characters take 357 pixels and a 52nd would make 364, so a word of 120 is cut into 51 +
    // 51 + 18. In longLine the two long words with their space take 61 * 7 = 427 pixels, so the
    // break falls at the space; the second word and " c" take 224 and stay together.
    const std::string unbroken(120, 'x');
    AlertLayout layout("first\n\n" + longLine + "\n" + unbroken, {"OK"}, platform::kWidthAsUsual, 1, 15, sevenEach);
    const std::vector<std::string> expected{
        "first", "", std::string(30, 'a'), std::string(30, 'b') + " c",
        std::string(51, 'x'), std::string(51, 'x'), std::string(18, 'x')};
    EXPECT_EQ(layout.Lines(), expected);
    for (const std::string& line : layout.Lines())
        EXPECT_LE(sevenEach(line), AlertLayout::kTextWidth);
    EXPECT_EQ(layout.LineTop(1) - layout.LineTop(0), 15);
}

TEST(AlertLayout, ButtonsSitBottomRightInOrderTheLastOneTheDefault)
{
    struct Case {
        std::vector<std::string> labels;
        platform::button_width widths;
        std::vector<int> expectedWidths;
    };
    // A label's own width is its text plus 28: "A longer one" is 12 * 7 + 28 = 112 and "No" is 14
    // + 28 = 42. The usual rule raises anything narrower to 75, the widest rule gives all buttons
    // 112, and the label rule leaves "No" at 42.
    const Case cases[] = {
        {{"OK"}, platform::kWidthAsUsual, {75}},
        {{"No", "A longer one"}, platform::kWidthAsUsual, {75, 84 + 28}},
        {{"No", "A longer one", "Yes"}, platform::kWidthFromWidest, {112, 112, 112}},
        {{"No", "A longer one"}, platform::kWidthFromLabel, {14 + 28, 112}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels.back());
        AlertLayout layout("Some text", c.labels, c.widths, 1, 15, sevenEach);
        ASSERT_EQ(layout.Buttons().size(), c.labels.size());
        EXPECT_EQ(layout.DefaultButton(), int(c.labels.size()) - 1);
        EXPECT_EQ(AlertLayout::kEscapeButton, 0);
        // Starting at -1 lets the first button sit at 0 or beyond. Afterwards x is the first
        // column past the previous button, so the strict comparison demands a gap of at least one
        // pixel.
        int x = -1;
        for (size_t i = 0; i < c.labels.size(); ++i) {
            const AlertLayout::Box& box = layout.Buttons()[i];
            EXPECT_EQ(box.width, c.expectedWidths[i]) << i;
            EXPECT_GT(box.left, x) << "left to right";
            x = box.left + box.width;
            EXPECT_EQ(layout.ButtonAt(box.left, box.top), int(i));
            // The last pixel inside a box is at left + width - 1 and top + height - 1, and it must
            // still hit.
            EXPECT_EQ(layout.ButtonAt(box.left + box.width - 1, box.top + box.height - 1), int(i));
        }
        // The row ends at the right margin, below the text, inside the window.
        const AlertLayout::Box& last = layout.Buttons().back();
        EXPECT_EQ(last.left + last.width, layout.Width() - 12);
        // The index one past the last line gives the bottom of the text.
        EXPECT_GE(last.top, layout.LineTop(layout.Lines().size()));
        EXPECT_EQ(last.top + last.height, layout.Height() - 12);
        EXPECT_EQ(layout.ButtonAt(layout.Width() - 1, 0), -1);
    }
}

TEST(AlertLayout, EverythingGrowsWithTheGamesFactor)
{
    AlertLayout one("Zorps", {"Cancel", "OK"}, platform::kWidthAsUsual, 1, 15, sevenEach);
    // The line height and the measure are tripled here by the caller, as a font three times the
    // size would do; the factor 3 has to scale the rest to match.
    AlertLayout three("Zorps", {"Cancel", "OK"}, platform::kWidthAsUsual, 3, 45,
                      [](const std::string& text) { return 3 * sevenEach(text); });
    EXPECT_EQ(three.Width(), 3 * one.Width());
    EXPECT_EQ(three.Height(), 3 * one.Height());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(three.Buttons()[i].left, 3 * one.Buttons()[i].left);
        EXPECT_EQ(three.Buttons()[i].width, 3 * one.Buttons()[i].width);
    }
}

TEST(AlertLayout, TheRealFaceKeepsTheEndTextsLinesAndFitsThem)
{
    std::unique_ptr<platform::Font> font = platform::Font::open(platform::Font::kDefaultPath, 12);
    ASSERT_NE(font, nullptr);
    const std::string text = "All zorps have been exterminated !\n\nGreat !\nBeside that, it tooks you only 340 "
                             "shoots\nto kick these damned 200 zorps.\n\nHey, Joe, you're a true geek !";
    AlertLayout layout(text, {"   OK   "}, platform::kWidthAsUsual, 1, font->lineSkip(),
                       [&](const std::string& s) { return font->width(s); });
    // The text has seven lines of its own, two of them blank, so seven means that none was wrapped
    // at this font size.
    EXPECT_EQ(layout.Lines().size(), 7u);
    for (const std::string& line : layout.Lines())
        EXPECT_LE(layout.TextLeft() + font->width(line), layout.Width() - 12) << line;
}

}  // namespace
