#include "core/ink/ink_renderer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

InkStroke line(InkTool tool, const QColor &color, double width, QList<InkPoint> points)
{
    return {tool, color, width, std::move(points)};
}

} // namespace

TEST(InkRenderer, BoundsGrowThePointsByHalfTheNib)
{
    const struct
    {
        const char *name;
        InkDrawing drawing;
        QRectF bounds;
    } cases[] = {
        {"no strokes", {}, QRectF()},
        {"pen", {{line(InkTool::pen, Qt::black, 4, {{10, 20, 1}, {110, 40, 1}})}}, QRectF(8, 18, 104, 24)},
        {"pressure narrows the nib", {{line(InkTool::pen, Qt::black, 4, {{10, 20, 0.5}})}},
            QRectF(9, 19, 2, 2)},
        {"eraser strokes hold no ink",
            {{line(InkTool::eraser, Qt::white, 20, {{0, 0, 1}}),
                line(InkTool::marker, Qt::red, 8, {{50, 50, 1}})}},
            QRectF(46, 46, 8, 8)},
        {"union",
            {{line(InkTool::pen, Qt::black, 2, {{0, 0, 1}}),
                line(InkTool::pen, Qt::black, 2, {{100, 200, 1}})}},
            QRectF(-1, -1, 102, 202)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InkRenderer::bounds(c.drawing), c.bounds);
    }
}

TEST(InkRenderer, ImageShowsTheInkOfItsRectangleAtItsScale)
{
    InkDrawing drawing;
    drawing.strokes.append(line(InkTool::pen, Qt::black, 4, {{0, 10, 1}, {100, 10, 1}}));
    drawing.strokes.append(line(InkTool::marker, QColor(255, 0, 0), 10, {{0, 50, 1}, {100, 50, 1}}));
    drawing.strokes.append(line(InkTool::eraser, Qt::white, 40, {{50, 10, 1}, {50, 50, 1}}));

    const QImage image = InkRenderer::image(drawing, QRectF(0, 0, 100, 60), 2);
    ASSERT_EQ(image.size(), QSize(200, 120));
    EXPECT_EQ(image.devicePixelRatio(), 2);
    EXPECT_EQ(image.pixelColor(100, 20), QColor(Qt::black)); // the eraser stroke removed nothing
    EXPECT_EQ(image.pixelColor(100, 4).alpha(), 0);
    const QColor marker = image.pixelColor(100, 100);
    EXPECT_NEAR(marker.alphaF(), 0.35, 0.01);
    EXPECT_EQ(marker.red(), 255);

    // A rectangle further down holds only the marker, at its own origin.
    const QImage lower = InkRenderer::image(drawing, QRectF(0, 40, 100, 20), 1);
    ASSERT_EQ(lower.size(), QSize(100, 20));
    EXPECT_GT(lower.pixelColor(50, 10).alpha(), 0);
    EXPECT_EQ(lower.pixelColor(50, 0).alpha(), 0);
}

TEST(InkRenderer, RefusesEmptyRequestsAndShrinksHugeOnes)
{
    InkDrawing drawing;
    drawing.strokes.append(line(InkTool::pen, Qt::black, 2, {{0, 0, 1}, {1e6, 1e6, 1}}));
    EXPECT_TRUE(InkRenderer::image(drawing, QRectF(), 2).isNull());
    EXPECT_TRUE(InkRenderer::image(drawing, QRectF(0, 0, 10, 10), 0).isNull());
    EXPECT_TRUE(InkRenderer::image(drawing, QRectF(0, 0, 1e300, 1e300), 2).isNull());

    const QImage huge = InkRenderer::image(drawing, QRectF(0, 0, 1e6, 1e6), 2);
    ASSERT_FALSE(huge.isNull());
    EXPECT_LE(qint64(huge.width()) * huge.height(), InkRenderer::maxImagePixels);
    EXPECT_EQ(huge.width(), huge.height());
    EXPECT_NEAR(huge.devicePixelRatio() * 1e6, huge.width(), 1);
}
