/*
 * Checks the hand-drawn shape samples, then the recogniser that turns them into clean shapes, then
 * the self-test lines built on both. The samples are shaken by a repeatable sequence of small
 * offsets, so exact point counts and coordinates can be expected. Recognition is checked by the
 * kind of shape returned and by its geometry. The last test runs the shape and ink groups together
 * and depends on their order.
 */
#include "app/selftest/logic_checks.h"
#include "app/selftest/shape_samples.h"
#include "core/ink/shape_snap.h"
#include "core/store/dates.h"
#include "platform/api/manual_clock.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ShapeSamples, ShakeFromTheSeed)
{
    ShapeSamples::Jitter jitter;
    const double first[] = {-0.22, 1.31, -1.47, 1.73};
    for (double expected : first)
        EXPECT_NEAR(jitter.next(), expected, 1e-12);

    const ShapeSamples::Samples samples = ShapeSamples::make();
    // The first point takes the first two offsets, x before y: 10 - 0.22 = 9.78 and 10 + 1.31 =
    // 11.31. Drawing one more offset earlier in make() would move every later point.
    EXPECT_NEAR(samples.line.first().x(), 9.78, 1e-12);
    EXPECT_NEAR(samples.line.first().y(), 11.31, 1e-12);
    const struct
    {
        const char *name;
        // The table refers to the lists inside `samples` and does not copy them, so `samples` must
        // outlive it.
        const QList<QPointF> &points;
        qsizetype count;
    } counts[] = {
        {"line", samples.line, 74},
        {"circle", samples.circle, 81},
        {"ellipse", samples.ellipse, 81},
        {"rectangle", samples.rectangle, 247},
        {"triangle", samples.triangle, 207},
        {"zigzag", samples.zigzag, 145},
        {"scribble", samples.scribble, 121},
    };
    for (const auto &c : counts) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.points.size(), c.count);
    }
    // Every run draws the same points.
    const ShapeSamples::Samples again = ShapeSamples::make();
    // The points are compared exactly, with no tolerance, so the sequence of offsets must start
    // afresh in each call of make().
    EXPECT_EQ(again.rectangle, samples.rectangle);
    EXPECT_EQ(again.zigzag, samples.zigzag);
}

TEST(ShapeSamples, WalkCornersAtTheStep)
{
    EXPECT_TRUE(ShapeSamples::path({}, 4).isEmpty());
    EXPECT_EQ(ShapeSamples::path({{3, 4}}, 4), (QList<QPointF>{{3, 4}}));
    // An edge is split evenly and not cut at the step: the 10 long edge becomes two pieces of 5
    // for a step of 4. The edge of 2 is shorter than the step and still gets its end point, and
    // the shared corner appears once.
    EXPECT_EQ(ShapeSamples::path({{0, 0}, {10, 0}, {10, 2}}, 4),
        (QList<QPointF>{{0, 0}, {5, 0}, {10, 0}, {10, 2}}));
}

TEST(ShapeSamples, AreRecognisedAsTheirShapes)
{
    using namespace ShapeSnap;
    const ShapeSamples::Samples samples = ShapeSamples::make();
    // If nothing is recognised, the empty Polyline takes its place, so the check fails without
    // reading an empty optional.
    EXPECT_TRUE(std::holds_alternative<Line>(recognize(samples.line).value_or(Polyline())));

    const std::optional<Shape> circle = recognize(samples.circle);
    ASSERT_TRUE(circle && std::holds_alternative<Ellipse>(*circle));
    // The radii must be equal to the last bit, although the drawn points are shaken: a nearly
    // round stroke has to come out as a true circle.
    EXPECT_EQ(std::get<Ellipse>(*circle).rx, std::get<Ellipse>(*circle).ry);
    EXPECT_NEAR(std::get<Ellipse>(*circle).rx, 100, 8);

    const std::optional<Shape> ellipse = recognize(samples.ellipse);
    ASSERT_TRUE(ellipse && std::holds_alternative<Ellipse>(*ellipse));
    EXPECT_GT(std::get<Ellipse>(*ellipse).rx, 1.8 * std::get<Ellipse>(*ellipse).ry);

    const std::optional<Shape> rectangle = recognize(samples.rectangle);
    ASSERT_TRUE(rectangle && std::holds_alternative<Polygon>(*rectangle));
    const QList<QPointF> corners = std::get<Polygon>(*rectangle).corners;
    ASSERT_EQ(corners.size(), 4);
    // Equal coordinates show that the sides were straightened, since shaken points would hardly
    // give them by themselves. Smaller y is higher up, as on a screen.
    EXPECT_EQ(corners[0].y(), corners[1].y());
    EXPECT_EQ(corners[1].x(), corners[2].x());
    EXPECT_EQ(corners[2].y(), corners[3].y());
    EXPECT_LT(corners[0].x(), corners[1].x()); // from the top left, clockwise
    EXPECT_LT(corners[1].y(), corners[2].y());

    const std::optional<Shape> triangle = recognize(samples.triangle);
    ASSERT_TRUE(triangle && std::holds_alternative<Polygon>(*triangle));
    EXPECT_EQ(std::get<Polygon>(*triangle).corners.size(), 3);

    // Three corner points in a Polyline, not a Polygon: the stroke is left open, unlike the
    // triangle with its three corners.
    const std::optional<Shape> zigzag = recognize(samples.zigzag);
    ASSERT_TRUE(zigzag && std::holds_alternative<Polyline>(*zigzag));
    EXPECT_EQ(std::get<Polyline>(*zigzag).points.size(), 3);

    // Handwriting must match no shape at all, or it would be replaced while someone writes.
    EXPECT_FALSE(recognize(samples.scribble));
}

TEST(ShapeInkChecks, PrintTheirLines)
{
    QString output;
    QTextStream out(&output);
    const ManualClock clock(Dates::make(2026, 10, 16, 10));
    // The groups print in the order given: eight lines for shapes, three for ink and then the
    // summary, 12 in all. The indexes below rely on that.
    const int status = LogicSelfTest::run(out, clock, {LogicChecks::shapes, LogicChecks::ink});
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], u"✔ "_s);
    EXPECT_TRUE(lines[1].startsWith(u"✔ 도형: 원 반지름 "_s));
    // The rest of the line after the label holds the two radii, separated by a space. They must
    // read the same as text too.
    const QStringList radii = lines[1].mid(QStringView(u"✔ 도형: 원 반지름 ").size()).split(u' ');
    ASSERT_EQ(radii.size(), 2);
    EXPECT_EQ(radii[0], radii[1]);
    EXPECT_EQ(lines[2], u"✔ 도형: 타원 비율"_s);
    EXPECT_TRUE(lines[3].startsWith(u"✔ 도형: 직사각형 반듯하게 [("_s));
    EXPECT_EQ(lines[4], u"✔ 도형: 삼각형 꼭짓점 3"_s);
    EXPECT_EQ(lines[5], u"✔ 도형: 꺾은선"_s);
    EXPECT_EQ(lines[6], u"✔ 도형: 글씨는 그대로 nil"_s);
    EXPECT_EQ(lines[7], u"✔ 도형: 원 윤곽 점"_s);
    EXPECT_EQ(lines[8], u"✔ 가는 선 내보내기: 굵기 0.8 · y 100"_s);
    EXPECT_EQ(lines[9], u"✔ 가는 선 가져오기: 배율 0.25 · 제자리"_s);
    EXPECT_EQ(lines[10], u"✔ 리눅스 가는 펜: 배율로 줄이기"_s);
    EXPECT_EQ(lines[11], u"모든 로직 점검 통과"_s);
    EXPECT_EQ(status, 0);
}
