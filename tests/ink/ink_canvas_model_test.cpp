/*
 * Drives the ink canvas model through presses, drags and releases at chosen times, and checks the
 * strokes it keeps, the bytes it commits and the undo and redo states it reports. The tests share
 * one fixture that records both signals in lists, so a test clears a list before the steps it
 * wants to judge alone. Time comes in two kinds: the seconds passed to pointer calls set point
 * offsets and holds, while a manual wall clock dates the strokes. No test has to wait for real
 * time to pass.
 */
#include "core/ink/ink_canvas_model.h"
#include "core/ink/ink_prefs.h"
#include "core/store/defaults.h"
#include "ink_samples.h"
#include "platform/api/manual_clock.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class InkCanvasModelTest : public ::testing::Test
{
protected:
    InkCanvasModelTest()
    {
        // An empty optional in the list is a commit too, one that says no drawing is left. An
        // empty list means nothing was committed at all.
        QObject::connect(&model, &InkCanvasModel::committed, &model,
            [this](const std::optional<QByteArray> &data) { commits.append(data); });
        QObject::connect(&model, &InkCanvasModel::historyChanged, &model, [this](bool canUndo, bool canRedo) {
            history.append({canUndo, canRedo});
        });
    }

    // Press, drag through the points 0.01 s apart, release `hold` seconds after the last one.
    void draw(const QList<QPointF> &points, double hold = 0)
    {
        // A list of one point skips the loop and becomes a click, which leaves a dot. The list
        // must not be empty, as first() needs an element.
        model.press(points.first(), clock);
        for (qsizetype i = 1; i < points.size(); ++i)
            model.drag(points[i], clock += 0.01);
        // The hold is added before the release, so it is the time since the last drag that decides
        // about snapping. The extra second afterwards keeps the next stroke apart from this one.
        model.release(clock += hold);
        clock += 1;
    }

    void expectHistory(QList<std::pair<bool, bool>> expected)
    {
        // Compares the whole list, so one report too many fails just as a missing one does.
        // Emptying it lets the next call see only newer reports.
        EXPECT_EQ(history, expected);
        history.clear();
    }

    QTemporaryDir dir;
    Defaults defaults{dir.filePath(u"settings.json"_s)};
    ManualClock wall{QDateTime(QDate(2026, 3, 11), QTime(18, 22))};
    // Takes defaults and wall, so it must stay declared after them: members are built in the order
    // of their declaration.
    InkCanvasModel model{defaults, wall};
    QList<std::optional<QByteArray>> commits;
    QList<std::pair<bool, bool>> history;
    double clock = 1000;
};

TEST_F(InkCanvasModelTest, AClickLeavesADot)
{
    model.setWidth(3);
    model.press({10, 20}, 5.0);
    model.release(5.1);
    ASSERT_EQ(model.drawing().strokes.size(), 1);
    const InkStroke &dot = model.drawing().strokes.first();
    // The model makes up the second point: half a unit right and down of the press, and 0.01 s
    // after it although the release comes 0.1 s later.
    ASSERT_EQ(dot.points.size(), 2);
    EXPECT_EQ(dot.points[1].x, 10.5f);
    EXPECT_EQ(dot.points[1].y, 20.5f);
    EXPECT_FLOAT_EQ(dot.points[1].timeOffset, 0.01f);
    EXPECT_EQ(dot.points[1].width, 3);
    EXPECT_TRUE(model.points().isEmpty());
    EXPECT_EQ(dot.creationDate, wall.now().toMSecsSinceEpoch()) << "dated by the program's clock";
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits.first(), model.drawing().encode());
    EXPECT_EQ(model.currentData(), commits.first());
    expectHistory({{true, false}});
}

TEST_F(InkCanvasModelTest, DrawsWithTheToolColourAndWidth)
{
    const struct
    {
        InkTool tool;
        double width;
        InkType ink;
        double scale; // of the stored transform: thin widths are shrunk back
    } cases[] = {
        {InkTool::pen, 3, InkType::pen, 1},
        {InkTool::pen, 0.5, InkType::pen, 0.25},
        {InkTool::pencil, 1.2, InkType::pencil, 0.5},
        {InkTool::marker, 16, InkType::marker, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        model.setTool(c.tool);
        model.setWidth(c.width);
        model.setColor(QColor(0x2F, 0x6F, 0xDE));
        draw(straight({10, 10}, {60, 30}, 10));
        const InkStroke &stroke = model.drawing().strokes.last();
        EXPECT_EQ(stroke.ink, c.ink);
        EXPECT_EQ(stroke.color, QColor(0x2F, 0x6F, 0xDE));
        EXPECT_NEAR(stroke.scale(), c.scale, 1e-9);
        // Thin strokes are stored wider and shrunk by their transform: 0.5 is stored as 2 at scale
        // 0.25, and 1.2 as 2.4 at scale 0.5. Multiplying back must give the width that was set.
        EXPECT_NEAR(stroke.points.first().width * stroke.scale(), c.width, 1e-5);
        // Points are stored in the stroke's own coordinates, so they compare with the pointer's
        // position only after the transform.
        const QPointF end = stroke.transform.map(QPointF(stroke.points.last().x, stroke.points.last().y));
        EXPECT_NEAR(end.x(), 60, 1e-3);
        EXPECT_NEAR(end.y(), 30, 1e-3);
        EXPECT_EQ(stroke.points.size(), 11);
    }
}

TEST_F(InkCanvasModelTest, MakesPointsFromMouseAndPen)
{
    model.setWidth(4);
    // makePoint counts time from this press, so 10.25 below becomes an offset of 0.25 s.
    model.press({0, 0}, 10);
    // Without pressure the set width is used, just as for a pen at half pressure. At width 4 a
    // pressure of 0 still gives 1.66 and a force of 0.1, and full pressure gives 6.6.
    const struct
    {
        const char *name;
        std::optional<float> pressure;
        double width;
        double force;
    } cases[] = {
        {"mouse", std::nullopt, 4, 1},
        {"no pressure", 0.0f, 4 * 0.415, 0.1},
        {"half", 0.5f, 4, 1},
        {"full", 1.0f, 4 * 1.65, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const InkPoint p = model.makePoint({3, 4}, 10.25, c.pressure);
        EXPECT_EQ(p.x, 3);
        EXPECT_EQ(p.y, 4);
        EXPECT_FLOAT_EQ(p.timeOffset, 0.25f);
        EXPECT_NEAR(p.width, c.width, 1e-5);
        EXPECT_EQ(p.height, p.width);
        EXPECT_NEAR(p.force, c.force, 1e-6);
        EXPECT_EQ(p.opacity, 1);
        EXPECT_EQ(p.azimuth, 0);
        EXPECT_NEAR(p.altitude, M_PI / 2, 1e-6);
    }
}

TEST_F(InkCanvasModelTest, RedrawsOnlyAroundTheNewestSegment)
{
    model.setWidth(2);
    model.press({10, 10}, 1);
    // The segment spans x 10 to 20 and y 5 to 10; the area to redraw reaches 6 further on each
    // side, which gives x 4 to 26 and y -1 to 16.
    EXPECT_EQ(model.drag({20, 5}, 1.01), QRectF(4, -1, 22, 17));
    // A drag that does not move still adds a point and still asks for the 6 around it, rather than
    // for an empty area.
    EXPECT_EQ(model.drag({20, 5}, 1.02), QRectF(14, -1, 12, 12));
    EXPECT_EQ(model.points().size(), 3);
    EXPECT_TRUE(model.drawing().strokes.isEmpty()); // nothing committed while drawing
    EXPECT_TRUE(commits.isEmpty());
}

TEST_F(InkCanvasModelTest, SnapsAStrokeEndedByHoldingStill)
{
    // A wobbly line; snapped it becomes a clean one whose ends come three times.
    QList<QPointF> wobbly;
    for (int i = 0; i <= 40; ++i)
        wobbly.append({10 + 5.0 * i, 50 + (i % 2 ? 1.5 : -1.5)});
    // Tells a snapped stroke by its first three points being equal. The wobbly line as drawn
    // starts (10, 48.5), (15, 51.5), so it cannot pass by chance.
    const auto snapped = [this] {
        const InkStroke &stroke = model.drawing().strokes.last();
        const auto at = [&](int i) { return QPointF(stroke.points[i].x, stroke.points[i].y); };
        return stroke.points.size() > 3 && at(0) == at(1) && at(1) == at(2);
    };
    const struct
    {
        const char *name;
        double hold;
        bool snaps;
    } holds[] = {{"held 0.45 s", 0.45, true}, {"held 0.44 s", 0.44, false}, {"released at once", 0, false}};
    for (const auto &c : holds) {
        SCOPED_TRACE(c.name);
        draw(wobbly, c.hold);
        EXPECT_EQ(snapped(), c.snaps);
    }

    // Moving more than 5 points starts the hold again; moving 5 or less does not.
    QList<QPointF> pause = wobbly;
    model.press(pause.first(), clock);
    for (qsizetype i = 1; i < pause.size(); ++i)
        model.drag(pause[i], clock += 0.01);
    // Exactly 5 away, so the hold still counts from the end of the line: 0.51 s at the release,
    // enough to snap. Had it started again here, only 0.01 s would be left.
    model.drag(pause.last() + QPointF(5, 0), clock += 0.5);
    model.release(clock += 0.01);
    EXPECT_TRUE(snapped());
    model.press(pause.first(), clock += 1);
    for (qsizetype i = 1; i < pause.size(); ++i)
        model.drag(pause[i], clock += 0.01);
    model.drag(pause.last() + QPointF(3, 0), clock += 0.5);
    // 9 away from where the hold began, so it starts again and the release finds only 0.3 s.
    // Counted from the end of the line it would be 0.81 s and would snap.
    model.drag(pause.last() + QPointF(9, 0), clock += 0.01);
    model.release(clock += 0.3);
    EXPECT_FALSE(snapped());

    // Handwriting stays as drawn even when held.
    QList<QPointF> writing;
    for (int i = 0; i <= 120; ++i)
        writing.append({2.5 * i, 100 + 30 * std::sin(0.23 * i) + 18 * std::cos(0.51 * i)});
    // A full second is well past the 0.45 s needed, so it is the shape alone that prevents the
    // snap, and all 121 points stay.
    draw(writing, 1);
    EXPECT_EQ(model.drawing().strokes.last().points.size(), writing.size());

    // Only a boolean false in the settings turns it off.
    defaults.setValue(Settings::inkShapeSnap.key, u"false"_s);
    // The same line and hold run under both values, so only the setting can make the difference.
    // It takes effect on a model that already exists.
    draw(wobbly, 1);
    EXPECT_TRUE(snapped());
    defaults.setValue(Settings::inkShapeSnap.key, false);
    draw(wobbly, 1);
    EXPECT_FALSE(snapped());
}

TEST_F(InkCanvasModelTest, ErasesWholeStrokesUnderThePointer)
{
    model.setWidth(8);
    draw(straight({0, 0}, {100, 0}, 20)); // 8 wide: its edge runs 4 from its middle
    draw(straight({0, 50}, {100, 50}, 20));
    draw(straight({0, 100}, {100, 100}, 20));
    commits.clear();
    history.clear();

    model.setTool(InkTool::eraser);
    model.setEraserSize(2); // erases within 3 at least
    // The reach from a stroke's middle is half its width plus the eraser's least radius, 4 + 3 =
    // 7, so 6.9 hits and the 7.1 of the next drag misses.
    model.press({50, 6.9}, clock); // 3 beyond the edge of the first stroke: hits
    EXPECT_EQ(model.drawing().strokes.size(), 2);
    // The way from y 6.9 to 57.1 crosses the second stroke at y 50, yet it stays: the eraser tests
    // the places the pointer reports, not the line between them.
    model.drag({50, 57.1}, clock += 0.01); // 3.1 beyond the edge of the second: misses
    EXPECT_EQ(model.drawing().strokes.size(), 2);
    EXPECT_TRUE(commits.isEmpty()); // nothing commits before the release
    model.drag({50, 103}, clock += 0.01);
    EXPECT_EQ(model.drawing().strokes.size(), 1);
    model.release(clock += 0.01);
    // Both removals are one entry and one commit.
    ASSERT_EQ(commits.size(), 1);
    expectHistory({{true, false}});
    model.undo();
    EXPECT_EQ(model.drawing().strokes.size(), 3);

    // Over empty paper: no entry, no commit.
    commits.clear();
    history.clear();
    model.press({300, 300}, clock += 1);
    model.drag({310, 300}, clock += 0.01);
    model.release(clock += 0.01);
    EXPECT_TRUE(commits.isEmpty());
    EXPECT_TRUE(history.isEmpty());
}

TEST_F(InkCanvasModelTest, ErasesAnAbsurdlyLongStrokeFromElsewhere)
{
    // The far end is close to the largest float, so walking the stroke in steps of a fixed length
    // would practically never end.
    model.load(InkDrawing{{mouseStroke({{0, 0}, {3e38f, 0}})}}.encode());
    model.setTool(InkTool::eraser);
    model.press({100, 100}, clock); // inside its bounds: its points are walked, a bounded number of them
    EXPECT_EQ(model.drawing().strokes.size(), 1);
    // About 1 from the line along y 0, within the least radius of 3, while the press before was
    // 100 away.
    model.drag({1, 1}, clock += 0.01);
    EXPECT_TRUE(model.drawing().strokes.isEmpty());
}

TEST_F(InkCanvasModelTest, ErasingTheLastStrokeCommitsNoData)
{
    draw(straight({0, 0}, {100, 0}, 20));
    model.setTool(InkTool::eraser);
    model.press({50, 0}, clock);
    model.release(clock += 0.1);
    ASSERT_EQ(commits.size(), 2);
    // The commit is absent data, not the bytes of a drawing without strokes, so whoever receives
    // it can tell that nothing is left.
    EXPECT_EQ(commits.last(), std::nullopt);
    EXPECT_EQ(model.currentData(), std::nullopt);
}

TEST_F(InkCanvasModelTest, KeepsAHundredStepsOfHistory)
{
    for (int i = 0; i < 101; ++i)
        draw({{double(i), 0}});
    int undone = 0;
    while (model.canUndo()) {
        model.undo();
        ++undone;
    }
    // 101 dots were drawn but only 100 steps are kept, so the oldest is dropped and the dot at x 0
    // stays for good.
    EXPECT_EQ(undone, 100);
    EXPECT_EQ(model.drawing().strokes.size(), 1); // the first change cannot be undone any more
    EXPECT_EQ(model.drawing().strokes.first().points.first().x, 0);
    EXPECT_TRUE(model.canRedo());

    model.redo();
    EXPECT_EQ(model.drawing().strokes.size(), 2);
    history.clear();
    // 99 undone dots could still be redone at this point; the new one discards them all.
    draw({{500, 0}});
    expectHistory({{true, false}}); // a new stroke empties the redo history
    EXPECT_FALSE(model.canRedo());
}

TEST_F(InkCanvasModelTest, UndoRedoAndClearReportAndCommit)
{
    draw({{1, 1}});
    draw({{2, 2}});
    const std::optional<QByteArray> two = model.currentData();
    commits.clear();
    history.clear();

    model.undo();
    expectHistory({{true, true}});
    model.redo();
    expectHistory({{true, false}});
    EXPECT_EQ(commits.last(), two);

    model.clear();
    expectHistory({{true, false}});
    EXPECT_EQ(commits.last(), std::nullopt);
    EXPECT_TRUE(model.drawing().strokes.isEmpty());
    // Clearing is a step like any other, and undoing it brings back the very same bytes.
    model.undo();
    EXPECT_EQ(model.currentData(), two);

    // With nothing to do they do nothing and report nothing.
    commits.clear();
    history.clear();
    // Loading drops the history, which leaves undo and redo with nothing to act on. It may report
    // that itself, so the list is cleared once more below.
    model.load(std::nullopt);
    history.clear();
    model.undo();
    model.redo();
    model.clear();
    EXPECT_TRUE(commits.isEmpty());
    EXPECT_TRUE(history.isEmpty());
}

TEST_F(InkCanvasModelTest, LoadsDataAndKeepsItsOwnCommits)
{
    draw({{1, 1}});
    const std::optional<QByteArray> mine = model.currentData();
    history.clear();
    model.update(mine); // its own commit coming back: history stays
    EXPECT_TRUE(model.canUndo());
    EXPECT_TRUE(history.isEmpty());

    const QByteArray other = InkDrawing{{mouseStroke({{5, 5}, {9, 9}}), mouseStroke({{1, 1}})}}.encode();
    // Different bytes replace the drawing and drop its history, since the old steps belong to
    // strokes that are no longer there.
    model.update(other);
    expectHistory({{false, false}});
    EXPECT_FALSE(model.canUndo());
    EXPECT_EQ(model.drawing().strokes.size(), 2);
    model.update(std::nullopt);
    EXPECT_TRUE(model.drawing().strokes.isEmpty());
    EXPECT_EQ(commits.size(), 1); // loading never commits
}

TEST_F(InkCanvasModelTest, KeepsDataItCannotReadUntouched)
{
    const QByteArray foreign("bplist00\x01\x02", 10);
    model.load(foreign);
    EXPECT_TRUE(model.isReadOnly());
    EXPECT_TRUE(model.drawing().strokes.isEmpty());
    draw(straight({0, 0}, {50, 0}, 5));
    model.clear();
    model.setTool(InkTool::eraser);
    // With the eraser chosen this is an attempt to erase. Like the stroke and the clear before it,
    // it must leave the foreign bytes as they came, or data from elsewhere would be lost.
    draw({{0, 0}});
    EXPECT_TRUE(commits.isEmpty());
    EXPECT_EQ(model.currentData(), foreign);
    EXPECT_TRUE(model.points().isEmpty());

    // The tool is still the eraser from above, and the dot below needs a pen.
    model.setTool(InkTool::pen);
    // InkDrawing::decode refuses empty bytes as it does foreign ones, so the model has to tell the
    // two cases apart itself.
    model.load(QByteArray());
    EXPECT_FALSE(model.isReadOnly()); // empty data is no drawing, not a foreign one
    draw({{1, 1}});
    EXPECT_EQ(commits.size(), 1);
}
