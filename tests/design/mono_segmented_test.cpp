#include "ui/design/mono_segmented.h"
#include "ui/design/theme_scope.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const Theme theme = Theme::make(false, AccentChoice::green, SurfaceTheme::mono);

struct Rendered
{
    QImage image;
    QList<QRect> segments;

    // A pixel inside segment `i`, away from its title.
    QRgb plate(int i) const { return image.pixel(segments[i].left() + 3, segments[i].center().y()); }
};

Rendered render(MonoSegmented &segmented)
{
    ThemeScope::set(&segmented, theme);
    segmented.setAutoFillBackground(true);
    segmented.resize(segmented.sizeHint());
    return {segmented.grab().toImage(), segmented.segmentRects()};
}

const QList<MonoSegmented::Item> days = {{u"day"_s, u"일"_s}, {u"week"_s, u"주"_s}, {u"month"_s, u"월"_s}};

} // namespace

TEST(MonoSegmented, TheSelectedSegmentIsATextPlate)
{
    MonoSegmented segmented(days);
    segmented.setSelection(u"week"_s);
    const Rendered r = render(segmented);
    EXPECT_EQ(r.plate(0), theme.bg.rgb());
    EXPECT_EQ(r.plate(1), theme.text.rgb());
    EXPECT_EQ(r.plate(2), theme.bg.rgb());
    // Separators between segments, as tall as the row.
    EXPECT_EQ(r.image.pixel(r.segments[0].right() + 1, r.segments[0].center().y()), theme.line.rgb());
    EXPECT_EQ(r.segments[0].height(), r.segments[2].height());
}

TEST(MonoSegmented, ASelectionMatchingNoItemHighlightsNothing)
{
    MonoSegmented segmented(days);
    segmented.setSelection(u"year"_s);
    const Rendered r = render(segmented);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r.plate(i), theme.bg.rgb()) << i;
}

TEST(MonoSegmented, OneItemHasNoSeparator)
{
    MonoSegmented segmented({{1, u"하나"_s}});
    const Rendered r = render(segmented);
    ASSERT_EQ(r.segments.size(), 1);
    EXPECT_EQ(segmented.sizeHint().width(), r.segments[0].width());
}

TEST(MonoSegmented, ActiveColourPaintsTheSelectedPlateOrFallsBack)
{
    const QColor red(0xD9534F);
    MonoSegmented segmented(days);
    segmented.setActiveColor([red](const QVariant &v) -> std::optional<QColor> {
        if (v == u"day"_s)
            return red;
        return std::nullopt;
    });
    segmented.setSelection(u"day"_s);
    EXPECT_EQ(render(segmented).plate(0), red.rgb());
    segmented.setSelection(u"month"_s);
    EXPECT_EQ(render(segmented).plate(2), theme.text.rgb());
}

TEST(MonoSegmented, ClicksAndArrowKeysPickSegments)
{
    MonoSegmented segmented(days);
    segmented.setSelection(u"day"_s);
    segmented.resize(segmented.sizeHint());
    segmented.show();
    QSignalSpy picked(&segmented, &MonoSegmented::selectionChanged);

    QTest::mouseClick(&segmented, Qt::LeftButton, {}, segmented.segmentRects()[2].center());
    EXPECT_EQ(segmented.selection(), u"month"_s);
    QTest::keyClick(&segmented, Qt::Key_Left);
    EXPECT_EQ(segmented.selection(), u"week"_s);
    QTest::keyClick(&segmented, Qt::Key_Home);
    EXPECT_EQ(segmented.selection(), u"day"_s);
    // Picking the selected segment again changes nothing.
    QTest::mouseClick(&segmented, Qt::LeftButton, {}, segmented.segmentRects()[0].center());
    ASSERT_EQ(picked.count(), 3);
    EXPECT_EQ(picked.at(0).at(0), u"month"_s);

    segmented.setSelection(u"week"_s);
    EXPECT_EQ(picked.count(), 3);
}
