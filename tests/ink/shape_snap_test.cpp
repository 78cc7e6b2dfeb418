/*
 * Checks how a hand-drawn path is recognised as a line, ellipse, polygon or polyline, and how that
 * shape is turned back into a stroke. recognize() gives a shape or nothing, outline() lays points
 * along a shape at a given step, and snapped() yields a new stroke along the recognised shape.
 * Inputs are built from exact corners and ellipses, so the expected results can be worked out by
 * hand. Paths that resemble handwriting must give no shape.
 */
#include "core/ink/shape_snap.h"
#include "ink_samples.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using ShapeSnap::Ellipse;
using ShapeSnap::Line;
using ShapeSnap::Polygon;
using ShapeSnap::Polyline;

namespace ShapeSnap {

// GoogleTest finds the overloads for the shapes through their namespace, so failures print
// coordinates instead of raw bytes. This one has to come first, because the others call it for
// their points.
void PrintTo(const QPointF &p, std::ostream *out)
{
    *out << '(' << p.x() << ", " << p.y() << ')';
}

void PrintTo(const Line &line, std::ostream *out)
{
    *out << "line ";
    PrintTo(line.from, out);
    PrintTo(line.to, out);
}

void PrintTo(const Ellipse &e, std::ostream *out)
{
    *out << "ellipse ";
    PrintTo(e.center, out);
    *out << ' ' << e.rx << ' ' << e.ry;
}

void PrintTo(const Polygon &polygon, std::ostream *out)
{
    *out << "polygon ";
    for (const QPointF &p : polygon.corners)
        PrintTo(p, out);
}

void PrintTo(const Polyline &polyline, std::ostream *out)
{
    *out << "polyline ";
    for (const QPointF &p : polyline.points)
        PrintTo(p, out);
}

} // namespace ShapeSnap

namespace {

// Points 4 apart along the corners, in order.
QList<QPointF> drawnAlong(const QList<QPointF> &corners)
{
    // The list must not be empty, since the last corner is read unconditionally.
    QList<QPointF> out;
    for (qsizetype i = 0; i + 1 < corners.size(); ++i) {
        const QPointF a = corners[i], b = corners[i + 1];
        // The count is rounded down, so the spacing can exceed 4: a side of 10 gets 2 pieces of 5.
        // At least one piece keeps a side shorter than 4 from vanishing.
        const int n = std::max(1, int(std::hypot(b.x() - a.x(), b.y() - a.y()) / 4));
        // A side leaves out its end because the next one starts there, so each corner is added
        // once; the final corner follows after the loop.
        for (int k = 0; k < n; ++k)
            out.append(a + (b - a) * (double(k) / n));
    }
    out.append(corners.last());
    return out;
}

// Gives n + 1 points starting at the right of the ellipse. With one turn the last point falls on
// the first, up to rounding, which closes the path.
QList<QPointF> around(QPointF center, double rx, double ry, int n = 80, double turns = 1)
{
    QList<QPointF> out;
    for (int i = 0; i <= n; ++i) {
        const double t = turns * 2 * std::numbers::pi * i / n;
        out.append({center.x() + rx * std::cos(t), center.y() + ry * std::sin(t)});
    }
    return out;
}

} // namespace

TEST(ShapeSnap, RecognisesCleanShapes)
{
    const QList<QPointF> star = [] {
        QList<QPointF> corners;
        for (int i = 0; i <= 5; ++i) {
            // 2 * i % 5 visits the corners 0, 2, 4, 1, 3, 0, so the sides cross as in a star drawn
            // in one go. The last term puts corner 0 at the top.
            const double t = 2 * std::numbers::pi * (2 * i % 5) / 5 - std::numbers::pi / 2;
            corners.append({200 + 100 * std::cos(t), 200 + 100 * std::sin(t)});
        }
        return drawnAlong(corners);
    }();
    const QList<QPointF> pentagon = [] {
        QList<QPointF> corners;
        for (int i = 0; i <= 5; ++i) {
            const double t = 2 * std::numbers::pi * i / 5;
            corners.append({200 + 100 * std::cos(t), 200 + 100 * std::sin(t)});
        }
        return drawnAlong(corners);
    }();
    // Near-circles get the mean of both radii: 54 and 50 give 52. The pentagon spans 119.098 to
    // 300 in x and 190.211 in y, so its centre is at 209.549 and its radius (90.451 + 95.106) / 2
    // = 92.778. The rectangle's edges are means of two corners, such as (50 + 52) / 2 = 51 on the
    // left, and its corners are listed from the top left whatever the drawing order. The side at
    // 12 degrees is too steep to be levelled. The last two cases fail separately: one path is 22.6
    // long, the other is 55 long but only 11 across.
    const struct
    {
        const char *name;
        QList<QPointF> points;
        std::optional<ShapeSnap::Shape> shape;
    } cases[] = {
        {"line", drawnAlong({{10, 10}, {300, 60}}), Line{{10, 10}, {300, 60}}},
        {"a hook shorter than a corner is still a line", drawnAlong({{0, 0}, {100, 0}, {100, 10}}),
            Line{{0, 0}, {100, 10}}},
        {"circle", around({200, 200}, 50, 50), Ellipse{{200, 200}, 50, 50}},
        {"nearly round becomes a circle", around({200, 200}, 54, 50), Ellipse{{200, 200}, 52, 52}},
        {"ellipse", around({200, 200}, 160, 70), Ellipse{{200, 200}, 160, 70}},
        {"five corners are a circle", pentagon, Ellipse{{209.549, 200}, 92.778, 92.778}},
        {"a star is nothing", star, std::nullopt},
        {"rectangle drawn upward from its bottom right",
            drawnAlong({{348, 250}, {350, 52}, {50, 50}, {52, 248}, {346, 252}}),
            Polygon{{{51, 51}, {349, 51}, {349, 249}, {51, 249}}}},
        {"a side at 12 degrees keeps the corners",
            drawnAlong({{50, 50}, {350, 114}, {350, 250}, {50, 250}, {50, 54}}),
            Polygon{{{50, 50}, {350, 114}, {350, 250}, {50, 250}}}},
        {"triangle", drawnAlong({{200, 40}, {340, 280}, {60, 280}, {200, 40}}),
            Polygon{{{200, 40}, {340, 280}, {60, 280}}}},
        {"zigzag", drawnAlong({{40, 300}, {200, 60}, {360, 300}}),
            Polyline{{{40, 300}, {200, 60}, {360, 300}}}},
        {"two points", {{0, 0}, {100, 0}}, std::nullopt},
        {"near duplicates leave two", {{0, 0}, {0.2, 0}, {100, 0}, {100.3, 0}}, std::nullopt},
        {"shorter than 24", drawnAlong({{0, 0}, {8, 8}, {0, 16}}), std::nullopt},
        {"smaller than 12", drawnAlong({{0, 0}, {11, 0}, {11, 11}, {0, 11}, {0, 0}, {11, 0}}), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ShapeSnap::Shape> shape = ShapeSnap::recognize(c.points);
        if (!c.shape) {
            EXPECT_FALSE(shape);
            continue;
        }
        ASSERT_TRUE(shape);
        // The kinds must match before std::get below, which throws when the variant holds another
        // type.
        ASSERT_EQ(shape->index(), c.shape->index());
        if (const auto *e = std::get_if<Ellipse>(&*shape)) {
            const Ellipse &want = std::get<Ellipse>(*c.shape);
            EXPECT_NEAR(e->center.x(), want.center.x(), 0.5);
            EXPECT_NEAR(e->center.y(), want.center.y(), 0.5);
            EXPECT_NEAR(e->rx, want.rx, 0.5);
            EXPECT_NEAR(e->ry, want.ry, 0.5);
            // A circle needs radii that are exactly equal, which the tolerance above would not
            // show.
            EXPECT_EQ(e->rx == e->ry, want.rx == want.ry);
        } else {
            EXPECT_EQ(*shape, *c.shape);
        }
    }
}

TEST(ShapeSnap, LeavesHandwritingAlone)
{
    // Two waves of different frequency give uneven humps over a width of 300.
    QList<QPointF> writing;
    for (int i = 0; i <= 120; ++i)
        writing.append({2.5 * i, 100 + 30 * std::sin(0.23 * i) + 18 * std::cos(0.51 * i)});
    EXPECT_FALSE(ShapeSnap::recognize(writing));
    // A loop of writing that closes on itself is neither an ellipse nor a polygon.
    QList<QPointF> loop = writing.sliced(0, 60);
    // A straight run back to the first point closes the path, so being closed is not enough to
    // count as a shape.
    loop.append(drawnAlong({loop.last(), loop.first()}));
    EXPECT_FALSE(ShapeSnap::recognize(loop));
}

TEST(ShapeSnap, OutlinesShapesWithTripledCorners)
{
    // A length of 30 at step 3 has 9 points between the ends. With both ends given three times
    // that makes 15, and the end starts at index 12.
    const QList<QPointF> line = ShapeSnap::outline(Line{{0, 0}, {30, 0}}, 3);
    ASSERT_EQ(line.size(), 15);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(line[i], QPointF(0, 0));
        EXPECT_EQ(line[12 + i], QPointF(30, 0));
    }
    for (int k = 1; k <= 9; ++k)
        EXPECT_DOUBLE_EQ(line[2 + k].x(), 3.0 * k);

    const QList<QPointF> triangle = ShapeSnap::outline(Polygon{{{0, 0}, {6, 0}, {0, 6}}}, 3);
    // The slanted side is 8.49 long, which holds two whole steps of 3, so it is halved at (3, 3).
    // A polygon returns to its first corner and gives it three times again; the polyline below
    // stops at its last point.
    const QList<QPointF> corners = {{0, 0}, {0, 0}, {0, 0}, {3, 0}, {6, 0}, {6, 0}, {6, 0}, {3, 3}, {0, 6},
        {0, 6}, {0, 6}, {0, 3}, {0, 0}, {0, 0}, {0, 0}};
    EXPECT_EQ(triangle, corners);
    EXPECT_EQ(ShapeSnap::outline(Polyline{{{0, 0}, {6, 0}, {0, 6}}}, 3),
        corners.sliced(0, 8) + QList<QPointF>(3, {0, 6}));
    EXPECT_EQ(ShapeSnap::outline(Polyline{{{5, 5}}}, 3), QList<QPointF>(3, {5, 5}));
    EXPECT_TRUE(ShapeSnap::outline(Line{{0, 0}, {30, 0}}, 0).isEmpty());
}

TEST(ShapeSnap, OutlinesEllipsesClockwiseFromTheTop)
{
    // The counts fit a length of 2 * pi * sqrt((rx² + ry²) / 2): for 160 and 70 it is 775.9, which
    // holds 258 steps of 3, and the closing point makes 259. Radius 1 would have only 2 steps, yet
    // it gets 24 so that it stays round.
    const struct
    {
        double rx, ry;
        qsizetype points;
    } cases[] = {{50, 50, 105}, {1, 1, 25}, {160, 70, 259}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rx);
        const QList<QPointF> outline = ShapeSnap::outline(Ellipse{{0, 0}, c.rx, c.ry}, 3);
        ASSERT_EQ(outline.size(), c.points);
        EXPECT_NEAR(outline.first().x(), 0, 1e-9);
        // y grows downward, so the top lies at -ry.
        EXPECT_NEAR(outline.first().y(), -c.ry, 1e-9);
        EXPECT_NEAR(outline.last().x(), outline.first().x(), 1e-9);
        EXPECT_NEAR(outline.last().y(), outline.first().y(), 1e-9);
        EXPECT_GT(outline[1].x(), 0); // to the right on screen: clockwise
        for (const QPointF &p : outline)
            EXPECT_NEAR(std::hypot(p.x() / c.rx, p.y() / c.ry), 1, 1e-9);
    }
}

TEST(ShapeSnap, MeasuresPaths)
{
    EXPECT_EQ(ShapeSnap::pathLength({}), 0);
    EXPECT_EQ(ShapeSnap::pathLength({{1, 1}}), 0);
    // The sides are 5 and 4. The path is not closed, or 3 more would be added.
    EXPECT_DOUBLE_EQ(ShapeSnap::pathLength({{0, 0}, {3, 4}, {3, 0}}), 9);
}

TEST(ShapeSnap, SnapsAStrokeOntoItsShape)
{
    InkStroke stroke = mouseStroke(drawnAlong({{20, 20}, {320, 20}}), 2, InkType::pencil, QColor(10, 20, 30));
    // The width and force of the middle point are expected on every point of the result, so they
    // differ here from those of the other points.
    stroke.points[stroke.points.size() / 2].width = 5; // the middle point is the model
    stroke.points[stroke.points.size() / 2].force = 0.5;
    stroke.transform = QTransform::fromScale(0.5, 0.5); // drawn at (10, 10) to (160, 10)
    const std::optional<InkStroke> snapped = ShapeSnap::snapped(stroke);
    ASSERT_TRUE(snapped);
    EXPECT_EQ(snapped->ink, InkType::pencil);
    EXPECT_EQ(snapped->color, stroke.color);
    EXPECT_EQ(snapped->creationDate, stroke.creationDate);
    // The new points are already where the stroke was drawn, so keeping the old transform would
    // shrink them a second time.
    EXPECT_EQ(snapped->transform, QTransform());
    // 150 long at 3 apart: the start three times, 49 between, the end three times.
    ASSERT_EQ(snapped->points.size(), 55);
    EXPECT_EQ(QPointF(snapped->points.first().x, snapped->points.first().y), QPointF(10, 10));
    EXPECT_EQ(QPointF(snapped->points.last().x, snapped->points.last().y), QPointF(160, 10));
    for (qsizetype i = 0; i < snapped->points.size(); ++i) {
        const InkPoint &p = snapped->points[i];
        EXPECT_FLOAT_EQ(p.timeOffset, 0.004f * i);
        EXPECT_EQ(p.width, 5);
        EXPECT_EQ(p.force, 0.5);
    }

    // Two points are too few for a shape, even 300 apart, so the stroke is not snapped.
    EXPECT_FALSE(ShapeSnap::snapped(mouseStroke({{0, 0}, {300, 0}})));
    QList<QPointF> writing;
    for (int i = 0; i <= 120; ++i)
        writing.append({2.5 * i, 100 + 30 * std::sin(0.23 * i) + 18 * std::cos(0.51 * i)});
    EXPECT_FALSE(ShapeSnap::snapped(mouseStroke(writing)));
}
