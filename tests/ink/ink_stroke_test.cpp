/*
 * Checks the curve an InkStroke makes of its points: sampling by distance, flattening into short
 * pieces, bounds, and the thinning that draws a stroke finer than its ink's base width. Strokes
 * come from mouseStroke, which leaves the transform at its default, so a test that needs one sets
 * it afterwards. Where a test indexes into samples, their count is asserted first, since a short
 * list would make the later lines read past its end. InkPoint holds floats and Qt's types hold
 * doubles, so computed positions are mostly compared with a tolerance.
 */
#include "core/ink/ink_stroke.h"
#include "ink_samples.h"

#include <QLineF>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Widening a float to a double is exact, and QPointF compares fuzzily, so the result suits
// EXPECT_EQ with whole-number coordinates.
QPointF at(const InkPoint &p)
{
    return {p.x, p.y};
}

// One operand is made double first, so the subtraction adds no float rounding to the gap.
double gapBetween(const InkPoint &a, const InkPoint &b)
{
    return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
}

} // namespace

TEST(InkStroke, InterpolatesAlongTheCurveAtTheStep)
{
    // Along a straight line the curve is the line: 0, 8, …, 400.
    const InkStroke line = mouseStroke(straight({0, 400}, {400, 400}, 10), 3);
    // 400 units in steps of 8 make 50 steps, and the start adds one more sample: 51.
    const QList<InkPoint> samples = line.interpolated(8);
    ASSERT_EQ(samples.size(), 51);
    EXPECT_EQ(samples.first(), line.points.first());
    for (qsizetype i = 1; i < samples.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(samples[i].x, 8.0 * i, 1e-3);
        EXPECT_EQ(samples[i].y, 400);
        EXPECT_EQ(samples[i].width, 3); // equal widths stay exactly equal
    }
    // A length that is no whole number of steps ends on the last point.
    const QList<InkPoint> shorter = mouseStroke(straight({0, 0}, {0, 21}, 3)).interpolated(5);
    // The samples lie at 0, 5, 10, 15, 20 and 21, so the last gap is only 1 long.
    ASSERT_EQ(shorter.size(), 6);
    EXPECT_NEAR(shorter[4].y, 20, 1e-3);
    EXPECT_EQ(at(shorter.last()), QPointF(0, 21));
}

TEST(InkStroke, WalksItsCurveWithoutKeepingIt)
{
    const InkStroke line = mouseStroke(straight({0, 0}, {300, 400}, 10));
    EXPECT_NEAR(line.length(), 500, 1e-3);
    EXPECT_EQ(InkStroke().length(), 0);
    QList<InkPoint> seen;
    // Returning false from the callback stops the walk, and interpolate then returns false itself.
    // The point is appended before the size is checked, so exactly three are seen.
    EXPECT_FALSE(line.interpolate(10, [&](const InkPoint &p) {
        seen.append(p);
        return seen.size() < 3;
    }));
    EXPECT_EQ(seen, line.interpolated(10).sliced(0, 3));
    EXPECT_TRUE(line.interpolate(10, [](const InkPoint &) { return true; }));
}

TEST(InkStroke, InterpolatesEveryField)
{
    // Ten units at step 1 give 11 samples, so samples[5] is halfway and holds the mean of both
    // ends: width (2 + 6) / 2 = 4, force (1 + 3) / 2 = 2, time 0.01 / 2 = 0.005.
    InkStroke stroke = mouseStroke({{0, 0}, {10, 0}}, 2);
    stroke.points[1].width = 6;
    stroke.points[1].force = 3;
    const QList<InkPoint> samples = stroke.interpolated(1);
    ASSERT_EQ(samples.size(), 11);
    EXPECT_NEAR(samples[5].x, 5, 1e-3);
    EXPECT_NEAR(samples[5].width, 4, 1e-2);
    EXPECT_NEAR(samples[5].force, 2, 1e-2);
    EXPECT_NEAR(samples[5].timeOffset, 0.005, 1e-4);
    EXPECT_EQ(samples.last(), stroke.points.last());
}

TEST(InkStroke, PassesThroughACornerGivenThreeTimes)
{
    // Giving a location three times pins the smooth curve to it, which is how a sharp corner
    // survives. The path runs along y = 0 to (30, 0), then along x = 30 to (30, 30).
    const InkStroke corner
        = mouseStroke({{0, 0}, {0, 0}, {0, 0}, {30, 0}, {30, 0}, {30, 0}, {30, 30}, {30, 30}, {30, 30}});
    bool throughCorner = false;
    double farthestFromSides = 0;
    for (const InkPoint &p : corner.flattened(0.5)) {
        // The exact comparison demands a sample on the corner itself, not merely near it; 30 and 0
        // have exact float values.
        throughCorner = throughCorner || (p.x == 30 && p.y == 0);
        // The smaller of the two distances is the one to the nearer side. A rounded corner would
        // leave both sides and raise the maximum.
        farthestFromSides
            = std::max(farthestFromSides, std::min(double(std::abs(p.y)), std::abs(30.0 - p.x)));
    }
    EXPECT_TRUE(throughCorner);
    EXPECT_LT(farthestFromSides, 1e-4); // the curve keeps to the two sides
}

TEST(InkStroke, FlattensAZigzagIntoShortPiecesThatFollowTheCurve)
{
    // Control points that zigzag far more than the smooth curve through them does, and a gentle
    // wave: pieces stay within their length, and the polyline is as long as a far finer one.
    QList<QPointF> zigzag, wave;
    // Neighbouring zigzag points differ by 1.5 in x and 12 in y, so they are about 12.1 apart.
    for (int i = 0; i < 40; ++i) {
        zigzag.append({1.5 * i, i % 2 == 0 ? -6.0 : 6.0});
        wave.append({3.0 * i, 10 * std::sin(i / 4.0)});
    }
    for (const auto &[name, points] : {std::pair{"zigzag", zigzag}, std::pair{"wave", wave}}) {
        SCOPED_TRACE(name);
        const InkStroke stroke = mouseStroke(points);
        const auto polylineLength = [](const QList<InkPoint> &curve) {
            double total = 0;
            for (qsizetype i = 1; i < curve.size(); ++i)
                total += gapBetween(curve[i - 1], curve[i]);
            return total;
        };
        for (const double piece : {0.5, 1.0}) {
            SCOPED_TRACE(piece);
            const QList<InkPoint> curve = stroke.flattened(piece);
            double longest = 0;
            for (qsizetype i = 1; i < curve.size(); ++i)
                longest = std::max(longest, gapBetween(curve[i - 1], curve[i]));
            EXPECT_LE(longest, 2 * piece); // equal steps of the curve's parameter, not of its length
            // Pieces of 0.01 serve as the reference length. Chords cut across bends, so the
            // coarser polyline may differ by 1 percent.
            EXPECT_NEAR(
                polylineLength(curve), polylineLength(stroke.flattened(0.01)), polylineLength(curve) * 1e-2);
            EXPECT_NEAR(QLineF(at(curve.first()), points.first()).length(), 0, 1e-4);
            EXPECT_NEAR(QLineF(at(curve.last()), points.last()).length(), 0, 1e-4);
        }
    }
}

TEST(InkStroke, InterpolatesShortAndRepeatedPaths)
{
    EXPECT_TRUE(InkStroke().interpolated(2).isEmpty());
    const InkStroke dot = mouseStroke({{4, 5}});
    EXPECT_EQ(dot.interpolated(2), dot.points);
    // Points on one spot give that spot once, never a point that is not a number.
    const QList<InkPoint> still = mouseStroke({{4, 5}, {4, 5}, {4, 5}, {9, 5}, {9, 5}}).interpolated(2);
    // Repeated spots add no length, so the path is 5 long and is sampled at x = 4, 6, 8 and 9.
    ASSERT_EQ(still.size(), 4);
    for (const InkPoint &p : still)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.width));
    EXPECT_EQ(at(still.first()), QPointF(4, 5));
    EXPECT_EQ(at(still.last()), QPointF(9, 5));
    // The loop leaves out the last gap, from 8 to 9, which is shorter than the step.
    for (qsizetype i = 1; i + 1 < still.size(); ++i)
        EXPECT_NEAR(gapBetween(still[i - 1], still[i]), 2, 1e-3);
}

TEST(InkStroke, BoundsHoldTheNibUnderTheTransform)
{
    // A nib 4 wide reaches 2 beyond the points on each side, so x from 10 to 50 becomes 8 to 52.
    InkStroke stroke = mouseStroke({{10, 20}, {50, 20}, {30, 60}}, 4);
    EXPECT_EQ(stroke.renderBounds(), QRectF(QPointF(8, 18), QPointF(52, 62)));
    // The translation applies before the scale: the left edge becomes (8 + 100) * 0.5 = 54 and the
    // bottom 62 * 0.5 = 31.
    stroke.transform = QTransform::fromScale(0.5, 0.5).translate(100, 0);
    EXPECT_EQ(stroke.renderBounds(), QRectF(QPointF(54, 9), QPointF(76, 31)));
    EXPECT_TRUE(InkStroke().renderBounds().isEmpty());
}

TEST(InkDrawing, BoundsJoinTheStrokes)
{
    const struct
    {
        const char *name;
        InkDrawing drawing;
        QRectF bounds;
    } cases[] = {
        {"no strokes", {}, QRectF()},
        {"pen", {{mouseStroke({{10, 20}, {110, 40}}, 4)}}, QRectF(8, 18, 104, 24)},
        {"a dot", {{mouseStroke({{10, 20}}, 2)}}, QRectF(9, 19, 2, 2)},
        {"union", {{mouseStroke({{0, 0}}, 2), mouseStroke({{100, 200}}, 2)}}, QRectF(-1, -1, 102, 202)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.drawing.bounds(), c.bounds);
    }
}

TEST(InkStroke, ThinnedStrokesAreEnlargedAndShrunkBack)
{
    // The factor is the target over the ink's base width: 0.5 / 2 = 0.25 for the pen, 1.2 / 2.4 =
    // 0.5 for the pencil. A target at or above the base, or one that is not a positive number,
    // leaves the stroke as it was.
    const struct
    {
        const char *name;
        InkType ink;
        float pointWidth;
        double target;
        double factor; // 0 when the stroke must come back unchanged
    } cases[] = {
        {"pen to 0.5", InkType::pen, 0.5f, 0.5, 0.25},
        {"pencil to 1.2", InkType::pencil, 1.2f, 1.2, 0.5},
        {"fountain pen as the pen", InkType::fountainPen, 1, 1, 0.5},
        {"pen to its base width", InkType::pen, 2, 2.0, 0},
        {"pen to 3", InkType::pen, 3, 3, 0},
        {"marker to 10", InkType::marker, 10, 10, 0},
        {"to zero", InkType::pen, 1, 0, 0},
        {"to a negative width", InkType::pen, 1, -1, 0},
        {"to not a number", InkType::pen, 1, std::nan(""), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InkStroke stroke = mouseStroke({{40, 40}, {80, 40}, {60, 70}}, c.pointWidth, c.ink);
        // At factor 0.25 this tail is raised to the base width 2 and drawn 0.5 wide, not 0.2.
        stroke.points[2].width = stroke.points[2].height = 0.2f; // a thin tail
        const InkStroke thin = stroke.thinned(c.target);
        if (c.factor == 0) {
            EXPECT_EQ(thin, stroke);
            continue;
        }
        const double base = InkTypes::baseWidth(c.ink);
        EXPECT_NEAR(thin.transform.m11(), c.factor, 1e-9);
        EXPECT_NEAR(thin.scale(), c.factor, 1e-9);
        for (qsizetype i = 0; i < stroke.points.size(); ++i) {
            // Points are enlarged by the inverse of the factor, so the new transform must bring
            // them back to where they were.
            const QPointF drawn = thin.transform.map(at(thin.points[i]));
            EXPECT_NEAR(drawn.x(), stroke.points[i].x, 1e-3);
            EXPECT_NEAR(drawn.y(), stroke.points[i].y, 1e-3);
            EXPECT_GE(thin.points[i].width, base - 1e-6);
            EXPECT_EQ(thin.points[i].height, thin.points[i].width);
            // Drawn as wide as the larger of its own width and the target.
            EXPECT_NEAR(
                thin.points[i].width * c.factor, std::max<double>(stroke.points[i].width, c.target), 1e-5);
            EXPECT_EQ(thin.points[i].timeOffset, stroke.points[i].timeOffset);
        }
        EXPECT_EQ(thin.ink, stroke.ink);
        EXPECT_EQ(thin.color, stroke.color);
    }
}

TEST(InkStroke, ThinningKeepsAnEarlierTransform)
{
    InkStroke stroke = mouseStroke({{40, 40}, {80, 40}}, 0.5);
    // The scale applies first here, so (80, 40) is drawn at (165, 87). Thinning multiplies the
    // scale of 2 by 0.25, and a base width of 2 is then drawn 2 * 0.5 = 1 wide.
    stroke.transform = QTransform::fromTranslate(5, 7).scale(2, 2);
    const InkStroke thin = stroke.thinned(0.5);
    const QPointF before = stroke.transform.map(QPointF(80, 40));
    EXPECT_NEAR(thin.transform.map(at(thin.points[1])).x(), before.x(), 1e-3);
    EXPECT_NEAR(thin.transform.map(at(thin.points[1])).y(), before.y(), 1e-3);
    // Drawn width: the point's base width times the whole scale, the target times the old scale.
    EXPECT_NEAR(thin.points[1].width * thin.scale(), 0.5 * 2, 1e-6);
}
