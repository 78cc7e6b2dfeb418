/*
 * Drives an ink canvas with synthetic mouse and tablet events and checks the strokes that end up
 * in its model, then grabs the widget as an image to check what it paints. The fixture holds one
 * canvas for the whole of a test, so strokes, pages, tool and size carry over from step to step.
 * Pages refer to their pictures by blob id, and the blob store supplies the bytes when they are
 * there. The last two tests watch the canvas's counters and cache size, to keep painting from
 * redoing work or holding too many pixels.
 */
#include "core/ink/ink_prefs.h"
#include "core/notes/note_pages.h"
#include "core/store/blob_events.h"
#include "core/store/blob_store.h"
#include "core/store/defaults.h"
#include "fixtures/blob_store_fixture.h"
#include "ink/ink_samples.h"
#include "platform/api/manual_clock.h"
#include "pointer_events.h"
#include "ui/ink/ink_canvas_view.h"

#include <QBuffer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A single colour fills the picture, so one sampled pixel tells which page was painted there,
// however the picture is scaled.
QByteArray png(const QColor &color, QSize size = QSize(60, 85))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The width is fixed at 600 units, so a canvas showing such pages has a scale of its width divided
// by 600.
NotePage blobPage(const QString &blob, double h = 800)
{
    return NotePage{600, h, std::nullopt, blob};
}

class InkCanvasViewTest : public BlobStoreFixture
{
protected:
    // Has to return void, because ASSERT_TRUE leaves the function without a value. It can be
    // called again within a test to change pages and size.
    void show(QSize size, const QList<NotePage> &pages = {})
    {
        canvas.setPages(pages);
        canvas.resize(size);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    }

    const InkDrawing &drawing() const { return canvas.model().drawing(); }

    // The order of these members matters: the directory must exist before the settings path is
    // taken from it, and the canvas is built from the settings and the clock. Destruction runs the
    // other way round, so the canvas goes before what it was given.
    QTemporaryDir dir;
    Defaults defaults{dir.filePath(u"settings.json"_s)};
    ManualClock clock{QDateTime(QDate(2025, 3, 5), QTime(9, 0))};
    InkCanvasView canvas{defaults, clock, std::nullopt};
    PointerEvents pointer;
};

} // namespace

TEST_F(InkCanvasViewTest, DrawsInNoteUnitsScaledWithThePageWidth)
{
    const struct
    {
        const char *name;
        QList<NotePage> pages;
        // With pages the scale is 900 / 600 = 1.5, which turns (150, 300) into (100, 200). The
        // vertical position counts from the top of the canvas, not from the top of the page.
        QPointF expected; // for a press at (150, 300) in a canvas 900 wide
    } cases[] = {
        {"nominal: no pages, a unit is a point", {}, {150, 300}},
        {"nominal: pages scale to 600 units", {blobPage(QString(64, u'c'))}, {100, 200}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the drawing left by the previous case, as each case expects exactly one stroke.
        canvas.model().load(std::nullopt);
        show(QSize(900, 1400), c.pages);
        PointerEvents::mouse(&canvas, QEvent::MouseButtonPress, {150, 300}, 1000);
        PointerEvents::mouse(&canvas, QEvent::MouseButtonRelease, {150, 300}, 1050);
        ASSERT_EQ(drawing().strokes.size(), 1);
        const InkPoint &p = drawing().strokes.first().points.first();
        EXPECT_EQ(QPointF(p.x, p.y), c.expected);
    }
}

TEST_F(InkCanvasViewTest, SnapsADragWhoseReleaseWasHeld)
{
    show(QSize(600, 400));
    QList<QPointF> wobbly;
    // Gives 41 points from x = 20 to x = 220 whose y alternates between 98.5 and 101.5. That is
    // straight enough to be snapped, but never straight by itself.
    for (int i = 0; i <= 40; ++i)
        wobbly.append({20 + 5.0 * i, 100 + (i % 2 ? 1.5 : -1.5)});
    const struct
    {
        const char *name;
        quint64 hold; // ms between the last move and the release
        bool snapped;
    } cases[] = {
        {"nominal: held half a second", 500, true},
        {"nominal: held exactly 450 ms", 450, true},
        {"nominal: released at once", 20, false},
    };
    quint64 start = 10'000;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PointerEvents::drag(&canvas, wobbly, start, 10, c.hold);
        // A drag takes 40 steps of 10 ms plus at most 500 ms of hold, so 5000 ms keeps the
        // timestamps of successive drags rising and apart.
        start += 5'000;
        const InkStroke &stroke = drawing().strokes.last();
        const auto at = [&](int i) { return QPointF(stroke.points[i].x, stroke.points[i].y); };
        // A snapped line runs straight from end to end, its ends given three times.
        const bool snapped = stroke.points.size() > 3 && at(0) == at(1) && at(1) == at(2);
        EXPECT_EQ(snapped, c.snapped);
        if (c.snapped) {
            for (const InkPoint &p : stroke.points)
                EXPECT_NEAR(p.y, 100, 1.6);
        } else {
            // The press and the 40 moves give one point each; the release at the last position
            // adds none.
            EXPECT_EQ(stroke.points.size(), wobbly.size());
        }
    }
    EXPECT_TRUE(canvas.model().points().isEmpty());
}

TEST_F(InkCanvasViewTest, TakesPressureFromTheTabletAndIgnoresTheMouseEventsOfThePen)
{
    show(QSize(600, 400));
    canvas.model().setWidth(3);
    pointer.tablet(&canvas, QEvent::TabletPress, {50, 60}, 2000, 0.0);
    // What the system sends besides for the same pen: the mouse events made from it.
    PointerEvents::mouse(&canvas, QEvent::MouseButtonPress, {50, 60}, 2000, &pointer.pen);
    // This move names the ordinary mouse as its source, yet it must not enter the stroke while the
    // pen is down. A point at x = 55 would make four instead of three.
    PointerEvents::mouse(&canvas, QEvent::MouseMove, {55, 60}, 2005);
    pointer.tablet(&canvas, QEvent::TabletMove, {60, 60}, 2010, 0.5);
    PointerEvents::mouse(&canvas, QEvent::MouseMove, {60, 60}, 2010, &pointer.pen);
    pointer.tablet(&canvas, QEvent::TabletMove, {70, 60}, 2020, 1.0);
    pointer.tablet(&canvas, QEvent::TabletRelease, {70, 60}, 2030, 0.0);
    PointerEvents::mouse(&canvas, QEvent::MouseButtonRelease, {70, 60}, 2030, &pointer.pen);

    ASSERT_EQ(drawing().strokes.size(), 1);
    const QList<InkPoint> &points = drawing().strokes.first().points;
    ASSERT_EQ(points.size(), 3);
    // The expected numbers fit a force of twice the pressure, but at least 0.1, and a width of 3 *
    // (0.35 + 0.65 * force). Pressure 0 gives force 0.1 and factor 0.415, pressure 0.5 gives 1 and
    // 1, and pressure 1 gives 2 and 1.65. Times are seconds since the press, so 2010 - 2000 ms
    // becomes 0.01.
    const struct
    {
        float x;
        float width;
        float force;
        float time;
    } expected[] = {{50, 3 * 0.415f, 0.1f, 0}, {60, 3.0f, 1.0f, 0.01f}, {70, 3 * 1.65f, 2.0f, 0.02f}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].x, expected[i].x);
        EXPECT_NEAR(points[i].width, expected[i].width, 1e-5);
        EXPECT_NEAR(points[i].force, expected[i].force, 1e-6);
        EXPECT_NEAR(points[i].timeOffset, expected[i].time, 1e-6);
    }

    // A pen's mouse events alone draw nothing; the mouse itself draws at full width.
    PointerEvents::drag(&canvas, {{100, 100}, {140, 100}}, 3000, 10, 0, &pointer.pen);
    EXPECT_EQ(drawing().strokes.size(), 1);
    PointerEvents::drag(&canvas, {{100, 100}, {140, 100}}, 4000);
    ASSERT_EQ(drawing().strokes.size(), 2);
    EXPECT_EQ(drawing().strokes.last().points.first().width, 3);
    EXPECT_EQ(drawing().strokes.last().points.first().force, 1);
}

TEST_F(InkCanvasViewTest, ErasesTheStrokesThePointerTouches)
{
    show(QSize(600, 400));
    QList<std::optional<QByteArray>> commits;
    QObject::connect(&canvas.model(), &InkCanvasModel::committed, &canvas,
        [&](const std::optional<QByteArray> &data) { commits.append(data); });
    PointerEvents::drag(&canvas, straight({20, 50}, {220, 50}, 20), 1000);
    PointerEvents::drag(&canvas, straight({20, 150}, {220, 150}, 20), 2000);
    ASSERT_EQ(drawing().strokes.size(), 2);
    // Drops the commits made by drawing the two strokes, so that only those of the eraser are
    // counted below.
    commits.clear();

    canvas.model().setTool(InkTool::eraser);
    canvas.model().setEraserSize(20);
    // Over empty paper: no change, nothing committed.
    PointerEvents::drag(&canvas, {{300, 300}, {320, 300}}, 3000);
    EXPECT_EQ(drawing().strokes.size(), 2);
    EXPECT_TRUE(commits.isEmpty());
    // Through the upper stroke near its edge.
    PointerEvents::drag(&canvas, {{100, 62}, {110, 60}, {120, 58}}, 4000);
    // The drag passes 12, 10 and 8 units below the stroke at y = 50, never on its centre line, so
    // the eraser's size has to count.
    ASSERT_EQ(drawing().strokes.size(), 1);
    EXPECT_EQ(drawing().strokes.first().points.first().y, 150);
    // One commit for the whole drag, not one per move, and it carries the drawing as it stands
    // after the erasing.
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits.first(), drawing().data());
}

TEST_F(InkCanvasViewTest, PaintsTheRuledSheetWithoutPages)
{
    const struct
    {
        const char *name;
        int height;
        QList<int> rules; // rows with a ruled line
        // At a height of 80 the rows are 0 to 79, so the rule due at 48 + 32 = 80 falls just
        // outside. Row 79 must not show a trace of it.
        QList<int> blank;
    } cases[] = {
        {"nominal: lines from 48, 32 apart", 150, {48, 80, 112, 144}, {40, 60, 96}},
        {"edge: no line at the bottom edge", 80, {48}, {79}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        show(QSize(300, c.height));
        // The rows sampled below are image pixels, which match widget rows at a device pixel ratio
        // of 1.
        const QImage picture = canvas.grab().toImage();
        const QColor rule = QColor::fromRgbF(0.85f, 0.9f, 0.97f);
        for (int y : c.rules)
            EXPECT_EQ(picture.pixelColor(100, y).rgb(), rule.rgb()) << "row " << y;
        for (int y : c.blank)
            EXPECT_EQ(picture.pixelColor(100, y).rgb(), QColor(Qt::white).rgb()) << "row " << y;
    }
}

TEST_F(InkCanvasViewTest, PaintsPagesAndTriesMissingOnesAgainAfterADownload)
{
    const QString red = BlobStore::put(png(Qt::red));
    const QByteArray blueBytes = png(Qt::blue);
    const QString blue = BlobStore::id(blueBytes); // not stored yet
    // At a width of 300 the scale is 0.5: the first page spans rows 12 to 412, the second 424 to 824.
    show(QSize(300, 900), {blobPage(red), blobPage(blue)});
    const QColor grey = QColor::fromRgbF(0.9f, 0.9f, 0.92f);
    // Row 5 lies above the first page, 200 inside it, 418 in the gap and 600 inside the second
    // page, which stays grey while its blob is missing.
    QImage picture = canvas.grab().toImage();
    EXPECT_EQ(picture.pixelColor(150, 5).rgb(), grey.rgb());
    EXPECT_EQ(picture.pixelColor(150, 200).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(picture.pixelColor(150, 418).rgb(), grey.rgb());
    EXPECT_EQ(picture.pixelColor(150, 600).rgb(), grey.rgb());
    // A missing page has no outline either.
    EXPECT_EQ(picture.pixelColor(150, 424).rgb(), grey.rgb());

    // The bytes are stored before the announcement, so that a canvas trying again on that signal
    // can find them.
    ASSERT_TRUE(BlobStore::putDownloaded(blue, blueBytes));
    BlobEvents::instance().announceDownload();
    picture = canvas.grab().toImage();
    EXPECT_EQ(picture.pixelColor(150, 600).rgb(), QColor(Qt::blue).rgb());
    EXPECT_EQ(picture.pixelColor(150, 200).rgb(), QColor(Qt::red).rgb());
}

TEST_F(InkCanvasViewTest, RendersTheInkAgainOnlyWhenItOrTheScaleChanged)
{
    const QString page = BlobStore::put(png(Qt::white));
    const QList<NotePage> pages{blobPage(page)};
    canvas.model().load(InkDrawing{{mouseStroke(straight({50, 100}, {250, 100}, 10), 4)}}.data());
    show(QSize(600, 900), pages);
    canvas.grab();
    const int renders = canvas.cacheRenders();
    EXPECT_GE(renders, 1);
    // One pixel per device pixel over what it covers.
    const double pixels = canvas.devicePixelRatioF() * canvas.pageScale();
    // The small subtraction keeps rounding noise from adding a pixel: 300.0000000001 would
    // otherwise be rounded up to 301.
    EXPECT_EQ(canvas.cachePixelSize(),
        QSize(int(std::ceil(canvas.cacheRect().width() * pixels - 1e-6)),
            int(std::ceil(canvas.cacheRect().height() * pixels - 1e-6))));

    // The cases build on one another: after the second the page is 700 high, and after the third
    // the scale is 1.5. Changing their order changes what they test.
    const struct
    {
        const char *name;
        std::function<void()> change;
        bool rendersAgain;
    } cases[] = {
        {"nominal: an equal page list", [&] { canvas.setPages(pages); }, false},
        {"nominal: another page list", [&] { canvas.setPages({blobPage(page, 700)}); }, true},
        {"nominal: a wider canvas scales the pages", [&] { canvas.resize(900, 900); }, true},
        {"nominal: a stroke drawn",
            [&] {
                PointerEvents::drag(&canvas, {{30, 30}, {60, 30}}, 9000);
            },
            true},
        {"nominal: a stroke in progress",
            [&] {
                // No release follows, so the stroke is still open when the canvas is grabbed. A
                // case added after this one would start with the button down.
                PointerEvents::mouse(&canvas, QEvent::MouseButtonPress, {30, 300}, 10'000);
                PointerEvents::mouse(&canvas, QEvent::MouseMove, {60, 310}, 10'010);
            },
            false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = canvas.cacheRenders();
        c.change();
        // Forces a paint now, since a change may only schedule one and the counter would then be
        // read too early.
        canvas.grab();
        EXPECT_EQ(canvas.cacheRenders() > before, c.rendersAgain);
    }
}

TEST_F(InkCanvasViewTest, KeepsItsImagesNearWhatIsVisible)
{
    // Sixty scanned pages and ink on the first and the last, with one stroke from elsewhere far away.
    const QString scan = BlobStore::put(png(Qt::yellow, QSize(1200, 1700)));
    const QList<NotePage> pages(60, blobPage(scan, 849));
    const double bottom = NotePages::bottom(pages);
    // The third stroke lies five million units away, so a cache spanning the bounds of all ink
    // would be far too large to pass the limit below.
    canvas.model().load(InkDrawing{
        {mouseStroke(straight({50, 100}, {550, 120}, 20), 3),
            mouseStroke(straight({50, bottom - 50}, {550, bottom - 60}, 20), 3),
            mouseStroke(straight({5e6, 5e6}, {5e6 + 400, 5e6}, 4),
                3)}}.data());
    QScrollArea area;
    area.setWidgetResizable(false);
    area.setWidget(&canvas);
    // The canvas is the fixture's: the area must not delete it.
    const auto keep = qScopeGuard([&] { area.takeWidget(); });
    area.resize(640, 500);
    canvas.setPages(pages);
    // A width of 600 gives a scale of 1, so page units and widget pixels agree and `bottom` can be
    // used for both.
    canvas.setFixedSize(600, int(bottom) + 200);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    area.grab();

    const QSize viewport = area.viewport()->size();
    const auto bounded = [&] {
        const QSize cache = canvas.cachePixelSize();
        // Multiplied in 64 bits, because the area of a cache that grew too large might not fit an
        // int.
        EXPECT_LE(qint64(cache.width()) * cache.height(), 4LL * viewport.width() * viewport.height());
        // A viewport at most 500 high can touch no more than two pages of 849, which leaves room
        // for one more.
        EXPECT_LE(canvas.decodedPages(), 3);
    };
    bounded();
    EXPECT_LT(canvas.cacheRect().top(), 100);

    // Scrolling to the end must move the cache along; the same limits then hold at the last page.
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    area.grab();
    bounded();
    // The last stroke rises from `bottom` - 50 to `bottom` - 60, so the cache has to reach down
    // past its upper end.
    EXPECT_GT(canvas.cacheRect().bottom(), bottom - 60);
}
