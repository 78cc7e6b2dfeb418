/*
 * Feeds encoded ink drawings to DrawingThumbnail::make() and checks the widget that comes back, or
 * that none does. The geometry tests follow one drawing from its bounds to its natural size, its
 * image and the tile inside a column. The colour test grabs the rendered pixels, because the
 * background belongs to the parent and is not part of the thumbnail's image. The last test bounds
 * the memory a huge drawing can take.
 */
#include "core/ink/ink_drawing.h"
#include "ink/ink_samples.h"
#include "ui/design/theme.h"
#include "ui/design/theme_scope.h"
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
        // make() answers null in all three cases, so callers must check the result before they add
        // it to a layout.
        EXPECT_EQ(DrawingThumbnail::make(c.data), nullptr);
    }
}

TEST(DrawingThumbnail, IsTheDrawingAndEightPointsAroundItNeverWider)
{
    // A line whose nib-wide bounds are 300 by 100 points: from x 9 to 309 and y 49 to 149.
    const InkDrawing drawing{{mouseStroke({{14, 54}, {304, 144}}, 10, InkType::pen, QColor(Qt::red))}};
    // The nib is 10 wide, so 5 points are added on each side: x from 14 - 5 = 9 to 304 + 5 = 309,
    // y from 49 to 149. The sizes below rest on this.
    ASSERT_EQ(drawing.bounds(), QRectF(9, 49, 300, 100));
    const std::unique_ptr<DrawingThumbnail> thumbnail(DrawingThumbnail::make(drawing.encode()));
    ASSERT_TRUE(thumbnail);
    // Eight points of margin on both sides: 300 + 16 = 316 and 100 + 16 = 116.
    EXPECT_EQ(thumbnail->naturalSize(), QSizeF(316, 116));
    EXPECT_EQ(thumbnail->sizeHint(), QSize(316, 116));
    // Two pixels per point.
    EXPECT_EQ(thumbnail->image().size(), QSize(632, 232));

    const struct
    {
        const char *name;
        int column;
        // At 600 the tile keeps its width and starts at (600 - 316) / 2 = 142. At 158, half of
        // 316, the height is halved as well, to 58.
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
        // The column is the parent and deletes the thumbnail; the one above has no parent and
        // needs a unique_ptr.
        DrawingThumbnail *shown = DrawingThumbnail::make(drawing.encode(), &column);
        layout->addWidget(shown);
        // Takes up the rest of the 400 points, so that the thumbnail's height is its own and not
        // the column's.
        layout->addStretch();
        column.resize(c.column, 400);
        column.show();
        // Applies the layout now instead of waiting for a posted event.
        layout->activate();
        EXPECT_EQ(shown->tileRect(), c.tile);
        EXPECT_EQ(shown->height(), int(c.tile.height()));

        // The red line across it.
        const QImage picture = shown->grab().toImage();
        // The line's midpoint, (159, 99), is also the centre of its bounds, so the tile's centre
        // lies on the ink at either scale.
        EXPECT_EQ(picture.pixelColor(c.tile.center().toPoint()).rgb(), QColor(Qt::red).rgb());
    }
}

// The picture lies on the theme's background, never on a tile of its own: in a dark theme each ink
// shows with its lightness turned over, so black ink reads white and a mid blue stays blue.
TEST(DrawingThumbnail, LiesOnTheThemesBackground)
{
    const QColor blue(0x2F, 0x6F, 0xDE);
    const InkDrawing drawing{{mouseStroke({{10, 10}, {200, 10}}, 10, InkType::pen, QColor(Qt::black)),
        mouseStroke({{10, 40}, {200, 40}}, 10, InkType::pen, blue)}};
    const struct
    {
        const char *name;
        bool dark;
        QColor black; // what the black ink shows as
    } cases[] = {
        {"light", false, Qt::black},
        {"dark", true, Qt::white},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget column;
        Theme theme = Theme::standard();
        theme.isDark = c.dark;
        theme.bg = c.dark ? QColor(0x11, 0x11, 0x11) : Qt::white;
        ThemeScope::set(&column, theme);
        // The parent paints the theme's background. The thumbnail has to let it show through,
        // hence the grab of the column rather than of the thumbnail.
        QPalette palette = column.palette();
        palette.setColor(QPalette::Window, theme.bg);
        column.setPalette(palette);
        column.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        DrawingThumbnail *shown = DrawingThumbnail::make(drawing.encode(), &column);
        layout->addWidget(shown);
        column.resize(400, 200);
        column.show();
        layout->activate();
        const QImage picture = column.grab().toImage();
        // The tile is 216 wide in a column of 400, so it is drawn unscaled, and offsets from its
        // corner are points.
        const QPointF origin = shown->mapTo(&column, shown->tileRect().topLeft().toPoint());
        // The drawing's bounds begin 5 points before the first point: 8 points of margin around them.
        const auto at
            = [&](double x, double y) { return picture.pixelColor((origin + QPointF(x, y)).toPoint()); };
        // Bounds start at (5, 5) and the margin is 8, so tile point (100, 13) is drawing point
        // (97, 10), the middle of the black stroke; 43 falls on the blue one and 28 between them.
        EXPECT_EQ(at(100, 13).rgb(), c.black.rgb());
        const QColor inkBlue = at(100, 43);
        // The ink's own channels are 175 apart; a margin of 60 tests the hue without fixing the
        // exact shade in the dark theme.
        EXPECT_GT(inkBlue.blue(), inkBlue.red() + 60);
        EXPECT_EQ(at(100, 28).rgb(), theme.bg.rgb()); // between the strokes
        EXPECT_EQ(at(2, 2).rgb(), theme.bg.rgb()); // where a tile's corner stood
    }
}

TEST(DrawingThumbnail, CapsThePictureOfAHugeDrawing)
{
    // At two pixels per point this drawing would need about 600,000 by 400,000 pixels.
    const InkDrawing drawing{{mouseStroke({{0, 0}, {3e5, 0}}), mouseStroke({{0, 2e5}, {10, 2e5}})}};
    const std::unique_ptr<DrawingThumbnail> thumbnail(DrawingThumbnail::make(drawing.encode()));
    ASSERT_TRUE(thumbnail);
    const QSize pixels = thumbnail->image().size();
    EXPECT_GT(pixels.width(), 0);
    // Widened before multiplying, since the product of two int sizes could overflow.
    EXPECT_LE(qint64(pixels.width()) * pixels.height(), DrawingThumbnail::maxPixels);
    EXPECT_NEAR(double(pixels.width()) / pixels.height(),
        thumbnail->naturalSize().width() / thumbnail->naturalSize().height(), 0.01);
}
