/*
 * Draws small drawings and checks single pixels, summed coverage or whole images against values
 * worked out from the geometry. Half the tests use a helper that paints onto a transparent square,
 * so alpha tells where ink fell. Others ask the renderer for the image of a rectangle, or for
 * strips of its rows, which must agree with the whole. The last checks the recolouring for dark
 * backgrounds, which gives a changed drawing and paints nothing.
 */
#include "core/ink/ink_renderer.h"
#include "ink_samples.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

QImage render(const InkDrawing &drawing, const QRectF &clip = {}, double scale = 1)
{
    QImage image(int(120 * scale), int(120 * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The clip is set after the scaling, so it is given in the drawing's units like the strokes,
    // while the pixels read later are device pixels.
    painter.scale(scale, scale);
    if (!clip.isNull())
        painter.setClipRect(clip);
    InkRenderer::draw(painter, drawing);
    return image;
}

int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

} // namespace

TEST(InkRenderer, DrawsStrokesWithTheirNib)
{
    const QImage image = render({{mouseStroke({{10, 20}, {90, 20}}, 6, InkType::pen, QColor(0, 0, 255))}});
    EXPECT_EQ(image.pixel(50, 20), qRgb(0, 0, 255));
    // The line, 6 wide, covers y from 17 to 23, so row 22 is full and row 25 empty. Its round end
    // reaches from x = 10 back to 7, which covers column 8 but not column 6.
    EXPECT_EQ(alphaAt(image, 50, 22), 255);
    EXPECT_EQ(alphaAt(image, 50, 25), 0);
    EXPECT_EQ(alphaAt(image, 6, 20), 0);
    EXPECT_EQ(alphaAt(image, 8, 20), 255); // round end
}

TEST(InkRenderer, LaysInksDownWithTheirOpacityOnce)
{
    // Alpha is the ink's opacity times 255: 0.8 gives 204 for the pencil and 0.35 gives 89 for the
    // marker. The crossing must be no denser than a plain stretch; a second coat of marker would
    // give 1 - 0.65 × 0.65 = 0.58, about 147.
    const struct
    {
        const char *name;
        InkType ink;
        bool pressure;
        int alpha;
    } cases[] = {
        {"pen", InkType::pen, false, 255},
        {"pencil", InkType::pencil, false, 204},
        {"marker", InkType::marker, false, 89},
        {"marker with pressure", InkType::marker, true, 89},
        {"fountain pen", InkType::fountainPen, true, 255},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Crosses itself at (60, 60).
        InkStroke stroke = mouseStroke({{20, 20}, {100, 100}, {100, 20}, {20, 100}}, 10, c.ink);
        if (c.pressure) {
            // Widths alternate between 9 and 11, so the nib changes along the stroke while its
            // mean stays 10.
            for (qsizetype i = 0; i < stroke.points.size(); ++i)
                stroke.points[i].width = stroke.points[i].height = 9 + i % 2 * 2;
        }
        const QImage image = render({{stroke}});
        EXPECT_NEAR(alphaAt(image, 60, 60), c.alpha, 2);
        EXPECT_NEAR(alphaAt(image, 40, 40), c.alpha, 2);
        EXPECT_NEAR(alphaAt(image, 100, 60), c.alpha, 2);
        EXPECT_EQ(alphaAt(image, 60, 30), 0);
    }
}

TEST(InkRenderer, DrawsUnderTheStrokeTransformAndSkipsWhatIsOutsideTheClip)
{
    // Written four times as large, 8 wide, and shrunk back: drawn 2 wide along y = 30.
    InkStroke thin = mouseStroke({{40, 120}, {400, 120}}, 8);
    thin.transform = QTransform::fromScale(0.25, 0.25);
    const InkStroke other = mouseStroke({{20, 80}, {100, 80}}, 4);
    QImage image = render({{thin, other}});
    EXPECT_EQ(alphaAt(image, 50, 30), 255);
    EXPECT_EQ(alphaAt(image, 50, 32), 0);
    EXPECT_EQ(alphaAt(image, 50, 80), 255);

    image = render({{thin, other}}, QRectF(0, 70, 120, 20));
    EXPECT_EQ(alphaAt(image, 50, 30), 0);
    EXPECT_EQ(alphaAt(image, 50, 80), 255);

    // A dot, at twice the scale.
    image = render({{mouseStroke({{30, 30}}, 6)}}, {}, 2);
    // The dot's centre lands at device position 60 with a radius of 3 × 2 = 6, which covers row 64
    // but not row 68.
    EXPECT_EQ(alphaAt(image, 60, 60), 255);
    EXPECT_EQ(alphaAt(image, 60, 64), 255);
    EXPECT_EQ(alphaAt(image, 60, 68), 0);
}

// A dot's ink, added up over its pixels, covers the circle's area to within its edge's length times
// the 0.05 device pixels the edge may stray, at small and large radii alike.
TEST(InkRenderer, DotsCoverTheirCircleAtEveryRadius)
{
    struct Case
    {
        float width;
        double scale;
    };
    for (const Case c : {Case{1, 1}, Case{2.5f, 2}, Case{6, 2}, Case{40, 1}, Case{30, 4}}) {
        const QImage image = render({{mouseStroke({{30, 30}}, c.width)}}, {}, c.scale);
        // Edge pixels count by the share of them that is covered. For width 6 at scale 2 the
        // radius is 6, the area 113.1 and the allowed error 2π × 6 × 0.05 + 0.05, about 1.9.
        double covered = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                covered += alphaAt(image, x, y) / 255.0;
        }
        const double radius = c.width / 2.0 * c.scale;
        EXPECT_NEAR(covered, std::numbers::pi * radius * radius, 2 * std::numbers::pi * radius * 0.05 + 0.05)
            << "width " << c.width << " at scale " << c.scale;
    }
}

TEST(InkRenderer, ImageShowsTheInkOfItsRectangleAtItsScale)
{
    InkDrawing drawing;
    drawing.strokes.append(mouseStroke({{0, 10}, {100, 10}}, 4));
    drawing.strokes.append(mouseStroke({{0, 50}, {100, 50}}, 10, InkType::marker, QColor(255, 0, 0)));

    const QImage image = InkRenderer::image(drawing, QRectF(0, 0, 100, 60), 2);
    ASSERT_EQ(image.size(), QSize(200, 120));
    EXPECT_EQ(image.devicePixelRatio(), 2);
    // At scale 2 this pixel is the drawing's point (50, 10), on the black line; the next one is
    // (50, 2), above the line's edge at y = 8.
    EXPECT_EQ(image.pixelColor(100, 20), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(100, 4).alpha(), 0);
    const QColor marker = image.pixelColor(100, 100);
    EXPECT_NEAR(marker.alphaF(), 0.35, 0.01);
    EXPECT_EQ(marker.red(), 255);

    // A rectangle further down holds only the marker, at its own origin.
    const QImage lower = InkRenderer::image(drawing, QRectF(0, 40, 100, 20), 1);
    ASSERT_EQ(lower.size(), QSize(100, 20));
    // With the rectangle starting at y = 40, the marker's span from 45 to 55 falls on rows 5 to
    // 15.
    EXPECT_GT(lower.pixelColor(50, 10).alpha(), 0);
    EXPECT_EQ(lower.pixelColor(50, 0).alpha(), 0);
}

TEST(InkRenderer, RefusesEmptyRequestsAndShrinksHugeOnes)
{
    const InkDrawing drawing{{mouseStroke({{0, 0}, {1e6, 1e6}}, 2)}};
    EXPECT_TRUE(InkRenderer::image(drawing, QRectF(), 2).isNull());
    EXPECT_TRUE(InkRenderer::image(drawing, QRectF(0, 0, 10, 10), 0).isNull());
    EXPECT_TRUE(InkRenderer::image(drawing, QRectF(0, 0, 1e300, 1e300), 2).isNull());

    // A stroke from elsewhere reaching far beyond any page leaves the rest of the image drawn.
    const QImage far
        = InkRenderer::image({{mouseStroke({{0, 10}, {3e38f, 10}}, 4), mouseStroke({{10, 15}, {90, 15}}, 2)}},
            QRectF(0, 0, 100, 20), 1);
    ASSERT_FALSE(far.isNull());
    EXPECT_EQ(far.pixelColor(50, 15).alpha(), 255);

    const QImage huge = InkRenderer::image(drawing, QRectF(0, 0, 1e6, 1e6), 2);
    ASSERT_FALSE(huge.isNull());
    // At scale 2 this would be 4e12 pixels, hence the 64-bit product. The image takes a smaller
    // scale, the same both ways, and reports it as its device pixel ratio, so callers can still
    // map pixels back to the drawing.
    EXPECT_LE(qint64(huge.width()) * huge.height(), InkRenderer::maxImagePixels);
    EXPECT_EQ(huge.width(), huge.height());
    EXPECT_NEAR(huge.devicePixelRatio() * 1e6, huge.width(), 1);
}

TEST(InkRenderer, StripsHoldTheImagesRowsPixelForPixel)
{
    // Wavy words over and beyond the origin, a translucent marker across them, and a turned stroke.
    InkDrawing drawing;
    for (int line = 0; line < 4; ++line) {
        for (int word = 0; word < 3; ++word) {
            QList<QPointF> wave;
            for (int i = 0; i < 20; ++i)
                wave.append(
                    {-10.3 + 41.7 * word + 1.6 * i, -5.1 + 23.3 * line + 6 * std::sin(i / 2.3 + word)});
            drawing.strokes.append(mouseStroke(wave, 2.7f + 0.4f * line));
        }
    }
    drawing.strokes.append(
        mouseStroke({{-12, 4}, {60, 70}, {120, 8}}, 14, InkType::marker, QColor(255, 200, 0)));
    InkStroke turned = mouseStroke({{20, 20}, {70, 35}}, 3, InkType::pencil, QColor(30, 90, 200));
    // The last call acts first: points are shifted by (5.5, -3.25) and then turned by 17 degrees.
    turned.transform = QTransform().rotate(17).translate(5.5, -3.25);
    drawing.strokes.append(turned);

    const struct
    {
        const char *name;
        QRectF rect;
        double scale;
    } cases[] = {
        {"from the origin at twice the size", QRectF(0, 0, 130.5, 91.25), 2},
        {"ink above and left of the origin", QRectF(-13.3, -11.7, 150.5, 101.25), 2},
        {"an uneven scale", QRectF(-13.3, -11.7, 150.5, 101.25), 1.37},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage whole = InkRenderer::image(drawing, c.rect, c.scale);
        ASSERT_FALSE(whole.isNull());
        EXPECT_EQ(InkRenderer::geometry(c.rect, c.scale).size, whole.size());
        // The different heights put the seams in different places, and the last strip is cut to
        // the rows that remain. Equality is exact, so soft edges and the translucent marker must
        // blend the same in a strip as in the whole image.
        for (const int rows : {1, 7, 64, whole.height()}) {
            SCOPED_TRACE(rows);
            for (int top = 0; top < whole.height(); top += rows) {
                const int count = std::min(rows, whole.height() - top);
                const QImage strip = InkRenderer::strip(drawing, c.rect, c.scale, top, count);
                ASSERT_EQ(strip.size(), QSize(whole.width(), count));
                EXPECT_EQ(strip.devicePixelRatio(), whole.devicePixelRatio());
                EXPECT_EQ(strip, whole.copy(0, top, whole.width(), count)) << "rows from " << top;
            }
        }
        // A strip must lie within the image. One row past the bottom, a negative top and a count
        // of 0 each give a null image, not a shortened strip.
        EXPECT_TRUE(InkRenderer::strip(drawing, c.rect, c.scale, whole.height() - 3, 4).isNull());
        EXPECT_TRUE(InkRenderer::strip(drawing, c.rect, c.scale, -1, 4).isNull());
        EXPECT_TRUE(InkRenderer::strip(drawing, c.rect, c.scale, 0, 0).isNull());
    }
    EXPECT_TRUE(InkRenderer::geometry(QRectF(), 2).size.isEmpty());
}

TEST(InkRenderer, ADarkBackgroundTurnsEachInksLightnessOver)
{
    // HSL lightness L becomes 1 - L, while hue, saturation and alpha stay. Grey 51 has L = 0.2 and
    // turns into 0.8, which is 204; the red at 0.5 is its own counterpart.
    const struct
    {
        const char *name;
        QColor drawn;
        QColor shown;
    } cases[] = {
        {"black reads white", QColor(0, 0, 0), QColor(255, 255, 255)},
        {"white reads black", QColor(255, 255, 255), QColor(0, 0, 0)},
        {"a dark grey reads light", QColor(51, 51, 51), QColor(204, 204, 204)},
        {"a mid red keeps its colour", QColor::fromHslF(0, 1, 0.5), QColor::fromHslF(0, 1, 0.5)},
        {"a dark green turns light green", QColor::fromHslF(1.0 / 3, 0.8, 0.2),
            QColor::fromHslF(1.0 / 3, 0.8, 0.8)},
        {"alpha stays", QColor(0, 0, 0, 128), QColor(255, 255, 255, 128)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InkStroke stroke = mouseStroke({{0, 0}, {10, 0}});
        stroke.color = c.drawn.toRgb();
        const InkDrawing shown = InkRenderer::onDarkBackground(InkDrawing{{stroke}});
        ASSERT_EQ(shown.strokes.size(), 1);
        const QColor color = shown.strokes.first().color;
        // Channels are compared within 0.01, about two and a half steps of 255, since going
        // through HSL and back rounds them.
        EXPECT_NEAR(color.redF(), c.shown.toRgb().redF(), 0.01);
        EXPECT_NEAR(color.greenF(), c.shown.toRgb().greenF(), 0.01);
        EXPECT_NEAR(color.blueF(), c.shown.toRgb().blueF(), 0.01);
        EXPECT_NEAR(color.alphaF(), c.shown.alphaF(), 0.01);
        EXPECT_EQ(shown.strokes.first().points, stroke.points);
    }
}
