/*
 * Checks that a wrapped label recomputes its lines after its text, font or line limit changes. One
 * label goes through a series of steps; after each, the number of lines is worked out from the
 * height it asks for and compared with the lines it would draw.
 */
#include "ui/design/wrapped_text.h"

#include <QFontMetricsF>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Works back from the height to a line count. Rounding is needed because heightForWidth() is a
// whole number while the line spacing may be fractional.
int lines(const WrappedLabel &label, int width)
{
    return int(std::lround(label.heightForWidth(width) / QFontMetricsF(label.font()).lineSpacing()));
}

} // namespace

TEST(WrappedLabel, WrapsAgainWhateverChangedSinceItWasAsked)
{
    WrappedLabel label(u"다음 주 출시 일정과 예산을 함께 검토합니다"_s);
    const int narrow = 60;
    const int one = lines(label, 2000);
    const int wrapped = lines(label, narrow);
    ASSERT_EQ(one, 1);
    // More than two lines are needed, or the limit of 2 at the end would cut nothing.
    ASSERT_GT(wrapped, 2);
    // The steps build on each other, so their order matters: the long text returns before the font
    // grows, and the line limit then applies to long text in the bigger font.
    const struct
    {
        const char *name;
        std::function<void()> change;
        std::function<bool(int)> linesAtNarrow;
    } steps[] = {
        {"the same width again", [] {}, [&](int n) { return n == wrapped; }},
        {"a shorter text", [&] { label.setText(u"회의"_s); }, [](int n) { return n == 1; }},
        {"the long text back", [&] { label.setText(u"다음 주 출시 일정과 예산을 함께 검토합니다"_s); },
            [&](int n) { return n == wrapped; }},
        {"a bigger font",
            [&] {
                QFont f = label.font();
                // pixelSize() is -1 for a font set in points, and doubling that would be useless,
                // so a fixed size is used then.
                f.setPixelSize(f.pixelSize() > 0 ? 2 * f.pixelSize() : 26);
                label.setFont(f);
            },
            [&](int n) { return n > wrapped; }},
        {"a line limit", [&] { label.setMaxLines(2); }, [](int n) { return n == 2; }},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        const int n = lines(label, narrow);
        EXPECT_TRUE(s.linesAtNarrow(n)) << n;
        // Gives the label exactly the size it asked for, so that the lines shown are wrapped at
        // the width just counted.
        label.resize(narrow, label.heightForWidth(narrow));
        EXPECT_EQ(label.shownLines().size(), n) << "the lines drawn are the lines counted";
    }
}
