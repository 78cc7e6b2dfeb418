#include "core/ink/ink_drawing.h"
#include "ink/ink_samples.h"
#include "ui/ink/drawing_thumbnail.h"

#include <QImage>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

TEST(DrawingThumbnail, ShowsNothingWithoutStrokes)
{
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"robustness: empty data", {}},
        {"robustness: garbage", QByteArray("not a drawing at all")},
        {"robustness: an encoded drawing without strokes", InkDrawing().encode()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawingThumbnail::make(c.data), nullptr);
    }
}

TEST(DrawingThumbnail, IsTheDrawingAndEightPointsAroundItNeverWider)
{
    // A line whose nib-wide bounds are 300 by 100 points: from x 9 to 309 and y 49 to 149.
    const InkDrawing drawing{{mouseStroke({{14, 54}, {304, 144}}, 10, InkType::pen, QColor(Qt::red))}};
    ASSERT_EQ(drawing.bounds(), QRectF(9, 49, 300, 100));
    const std::unique_ptr<DrawingThumbnail> thumbnail(DrawingThumbnail::make(drawing.encode()));
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->naturalSize(), QSizeF(316, 116));
    EXPECT_EQ(thumbnail->sizeHint(), QSize(316, 116));
    // Two pixels per point.
    EXPECT_EQ(thumbnail->image().size(), QSize(632, 232));

    const struct
    {
        const char *name;
        int column;
        QRectF tile;
    } cases[] = {
        {"nominal: a wide column keeps the drawing's size, centred", 600, QRectF(142, 0, 316, 116)},
        {"nominal: a narrow column shrinks it in proportion", 158, QRectF(0, 0, 158, 58)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget column;
        auto *layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        DrawingThumbnail *shown = DrawingThumbnail::make(drawing.encode(), &column);
        layout->addWidget(shown);
        layout->addStretch();
        column.resize(c.column, 400);
        column.show();
        layout->activate();
        EXPECT_EQ(shown->tileRect(), c.tile);
        EXPECT_EQ(shown->height(), int(c.tile.height()));

        // White tile, the red line across it, rounded corners showing the column behind.
        const QImage picture = shown->grab().toImage();
        const QPointF middle = c.tile.center();
        EXPECT_EQ(picture.pixelColor(middle.toPoint()).rgb(), QColor(Qt::red).rgb());
        EXPECT_EQ(
            picture.pixelColor(QPointF(c.tile.left() + c.tile.width() * 0.9, c.tile.top() + 5).toPoint())
                .rgb(),
            QColor(Qt::white).rgb());
        EXPECT_NE(picture.pixelColor(c.tile.topLeft().toPoint()).rgb(), QColor(Qt::white).rgb());
    }
}

TEST(DrawingThumbnail, CapsThePictureOfAHugeDrawing)
{
    const InkDrawing drawing{{mouseStroke({{0, 0}, {3e5, 0}}), mouseStroke({{0, 2e5}, {10, 2e5}})}};
    const std::unique_ptr<DrawingThumbnail> thumbnail(DrawingThumbnail::make(drawing.encode()));
    ASSERT_TRUE(thumbnail);
    const QSize pixels = thumbnail->image().size();
    EXPECT_GT(pixels.width(), 0);
    EXPECT_LE(qint64(pixels.width()) * pixels.height(), DrawingThumbnail::maxPixels);
    EXPECT_NEAR(double(pixels.width()) / pixels.height(),
        thumbnail->naturalSize().width() / thumbnail->naturalSize().height(), 0.01);
}
