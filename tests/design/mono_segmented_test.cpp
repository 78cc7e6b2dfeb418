/*
 * Tests the segmented picker by its painted plates, its reaction to mouse and keys, and the shape
 * of its ends. render() themes and sizes a picker and grabs it together with its segment
 * rectangles, so that plate() can read the ground of a segment. Selections are compared by value,
 * and a value that matches no item leaves every plate clear. The last tests cover the corners of
 * the outline and the disabled look.
 */
#include "ui/design/mono_segmented.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"

#include <QPainterPath>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const Theme theme = Theme::make(false, AccentChoice::green, SurfaceTheme::mono);

// The rectangles come from the same sized widget as the picture, so they index its pixels
// directly.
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
    // Sized before the grab and before segmentRects(), because both depend on the widget's current
    // size.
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
    // With a single item the hint is exactly that segment's width, leaving no room for a
    // separator.
    EXPECT_EQ(segmented.sizeHint().width(), r.segments[0].width());
}

TEST(MonoSegmented, ActiveColourPaintsTheSelectedPlateOrFallsBack)
{
    const QColor red(0xD9534F);
    MonoSegmented segmented(days);
    // Returning no colour means the ordinary text plate, which the month selection below shows.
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
    // Attached after the first setSelection, and counting only what the user does.
    QSignalSpy picked(&segmented, &MonoSegmented::selectionChanged);

    QTest::mouseClick(&segmented, Qt::LeftButton, {}, segmented.segmentRects()[2].center());
    EXPECT_EQ(segmented.selection(), u"month"_s);
    QTest::keyClick(&segmented, Qt::Key_Left);
    EXPECT_EQ(segmented.selection(), u"week"_s);
    QTest::keyClick(&segmented, Qt::Key_Home);
    EXPECT_EQ(segmented.selection(), u"day"_s);
    // Picking the selected segment again changes nothing.
    QTest::mouseClick(&segmented, Qt::LeftButton, {}, segmented.segmentRects()[0].center());
    // Three changes: the click on month, Left to week and Home to day. The last click lands on
    // day, which is already selected, and adds none. Asserted, because at(0) below needs an entry.
    ASSERT_EQ(picked.count(), 3);
    EXPECT_EQ(picked.at(0).at(0), u"month"_s);

    // A selection made from code is not announced, so an owner can set it without hearing its own
    // change come back.
    segmented.setSelection(u"week"_s);
    EXPECT_EQ(picked.count(), 3);
}

TEST(MonoSegmented, ASelectedEndSegmentStaysInsideTheRoundedOutline)
{
    // The rounded corners of the outline are the control's edge: past them a selected plate must
    // not show, whichever end segment is selected, light or dark.
    for (const bool dark : {false, true}) {
        const Theme scheme = Theme::make(dark, AccentChoice::green, SurfaceTheme::mono);
        const auto rendered = [&scheme](const QString &selection) {
            MonoSegmented segmented(days);
            segmented.setSelection(selection);
            ThemeScope::set(&segmented, scheme);
            segmented.setAutoFillBackground(true);
            segmented.resize(segmented.sizeHint());
            return segmented.grab().toImage();
        };
        // No item has this value, so the picture shows the bare outline and serves as the
        // reference.
        const QImage none = rendered(u"none"_s);
        // Rebuilds the outline's shape with radius 5. This has to match the radius the picker
        // draws with, or the wrong pixels are examined.
        const QPainterPath edge = Squircle::path(QRectF(QPointF(0, 0), QSizeF(none.size())), 5);
        for (const QString &end : {u"day"_s, u"month"_s}) {
            SCOPED_TRACE(QString(u"%1 %2"_s).arg(dark ? u"dark"_s : u"light"_s, end).toStdString());
            const QImage selected = rendered(end);
            int checked = 0;
            for (int y = 0; y < selected.height(); ++y) {
                for (int x = 0; x < selected.width(); ++x) {
                    // Tests the middle of the pixel, so a corner pixel is skipped when its centre
                    // lies inside the shape.
                    if (edge.contains(QPointF(x + 0.5, y + 0.5)))
                        continue;
                    ++checked;
                    // Past the edge only the outline's own antialiasing may show.
                    const int drift = std::abs(
                        QColor(selected.pixel(x, y)).lightness() - QColor(none.pixel(x, y)).lightness());
                    // Lightness runs from 0 to 255. A plate spilling over the corner in the text
                    // colour would move it much further than 16.
                    EXPECT_LE(drift, 16) << x << "," << y;
                }
            }
            // Guards against passing with nothing examined, as would happen if the shape covered
            // the whole picture.
            EXPECT_GT(checked, 0);
        }
    }
}

// A picker turned off while something runs still shows its choice in ordinary text on the pale
// selection plate, not faded into the ground.
TEST(MonoSegmented, ADisabledPickerShowsItsChoiceLegibly)
{
    MonoSegmented segmented(days);
    segmented.setSelection(u"week"_s);
    segmented.setEnabled(false);
    const Rendered r = render(segmented);
    EXPECT_EQ(r.plate(0), theme.bg.rgb());
    EXPECT_EQ(r.plate(1), theme.sel.rgb());
    // Collects the colours found in the selected segment. Glyph edges blend into the plate, so
    // finding the exact text colour means some pixel is fully inked and the title is not faded.
    QSet<QRgb> inked;
    for (int y = r.segments[1].top(); y <= r.segments[1].bottom(); ++y) {
        for (int x = r.segments[1].left(); x <= r.segments[1].right(); ++x)
            inked.insert(r.image.pixel(x, y));
    }
    EXPECT_TRUE(inked.contains(theme.text.rgb()));
}
