/*
 * Runs a whole TimeGrid with its canvas against the fixture's clock, stores and app state. Data is
 * added first, then weekGrid() builds, shows and fills the grid, and the tests read back geometry
 * or send mouse and drop events to the canvas. Results are checked where they land: in the
 * calendar store, the task, or the sheet and tab of the shared state. A grid keeps showing what it
 * loaded, so tests that drag more than once call refresh() before they look up a card again.
 * Columns count from 0 for March 8, which makes March 11 column 3.
 */
#include "core/calendar/task_drop_registry.h"
#include "core/store/uuid_text.h"
#include "core/tasks/task_drag.h"
#include "ui/calendar/event_detail_view.h"
#include "ui/calendar/time_grid.h"
#include "ui/design/popover_frame.h"
#include "ui_calendar/calendar_view_fixture.h"

#include <QAbstractButton>
#include <QImage>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The strip above the 00:00 line. Expected heights on the board start from it: an hour h stands at
// inset + h × 44 while rows have their least height.
constexpr double inset = TimeGridCanvas::topInset;

class TimeGridTest : public CalendarViewFixture
{
protected:
    // A week grid 56 + 7 × 100 wide and `height` tall, shown, with the week's data.
    std::unique_ptr<TimeGrid> weekGrid(int height = 900)
    {
        // The grid is shown and filled before its width is corrected, because the space a scroll
        // bar takes is known only after layout.
        auto grid = std::make_unique<TimeGrid>(m_environment);
        grid->resize(756, height);
        grid->show();
        refresh(*grid);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        // The board itself 756 wide, whether a scroll bar stands beside it or not.
        grid->resize(756 + grid->width() - grid->viewport()->width(), height);
        // Lets the layout that follows the resize finish, so that callers read final metrics.
        QCoreApplication::processEvents();
        return grid;
    }
    // The first call sets the fixture's week; later calls keep the days already on the canvas and
    // load their entries again. The range is fixed at March 8 up to March 15.
    void refresh(TimeGrid &grid)
    {
        grid.setDays(
            grid.canvas()->days().isEmpty() ? week() : grid.canvas()->days(), range(at(3, 8), at(3, 15)));
    }
    // Gives the middle of a column, one pixel below the line of the given minute of the day. At 44
    // pixels an hour that pixel is about 1.4 minutes, so keep test times clear of the points where
    // rounding changes.
    static QPointF point(const TimeGridCanvas &canvas, int day, int minutes)
    {
        const GridMetrics m = canvas.metrics();
        return {m.x(day) + m.columnWidth / 2, m.y(minutes) + 1};
    }
    // Finds the first card with this title in a column; day is the column index, not the date.
    // Events are matched by their own title and other entries by their task's, so a focus session
    // without a task has an empty name here. Tests dereference the result, so the title must be on
    // that day.
    std::optional<PlacedEntry> placed(const TimeGridCanvas &canvas, int day, const QString &title) const
    {
        for (const PlacedEntry &entry : canvas.placed().value(day)) {
            const QString name = entry.entry.source == GridEntry::Source::event ? entry.entry.event.title
                : entry.entry.task                                              ? entry.entry.task->title()
                                                                                : QString();
            if (name == title)
                return entry;
        }
        return std::nullopt;
    }
};

} // namespace

TEST_F(TimeGridTest, FillsTheHeightWithRowsOfAtLeast44)
{
    const struct
    {
        int height;
        bool scrolls;
    } cases[] = {{900, true}, {1200, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.height);
        const auto grid = weekGrid(c.height);
        const GridMetrics m = grid->canvas()->metrics();
        // The strip above 00:00 and the one below 24:00 take their share first.
        const double strips = inset + grid->canvas()->bottomInset();
        // At 900 the rows would get less than 37.5 pixels, so the minimum of 44 holds and the
        // board scrolls. At 1200 the 24 rows share what the strips leave, and nothing scrolls.
        const double hourHeight = c.scrolls ? 44 : (c.height - strips) / 24;
        EXPECT_DOUBLE_EQ(m.hourHeight, hourHeight);
        // The height of a widget is a whole number while the row height may be a fraction, hence
        // the rounding.
        EXPECT_EQ(grid->canvas()->height(), int(std::round(strips + hourHeight * 24)));
        EXPECT_EQ(grid->verticalScrollBar()->maximum() > 0, c.scrolls);
        EXPECT_NEAR(m.columnWidth, 100, 0.01) << "the board's width less the gutter, shared by seven";
    }
}

TEST_F(TimeGridTest, PlacesCardsSideBySideAndAtLeastAQuarterHourTall)
{
    // From 10:00 to 10:30 a, b and c all run at once, so the column is split in three.
    addEvent(u"a"_s, at(3, 11, 9), at(3, 11, 11));
    addEvent(u"b"_s, at(3, 11, 9, 30), at(3, 11, 10, 30));
    addEvent(u"c"_s, at(3, 11, 10), at(3, 11, 12));
    addEvent(u"short"_s, at(3, 12, 9), at(3, 12, 9, 5));
    addEvent(u"night"_s, at(3, 11, 22), at(3, 12, 2));
    const auto grid = weekGrid();
    const TimeGridCanvas &canvas = *grid->canvas();
    // A lane is 33.33 pixels wide and its card 30.33: one pixel is left free on the left and two
    // on the right. Card c, in the third lane, therefore starts at 56 + 300 + 66.67 + 1.
    const double third = 100.0 / 3;
    for (const QString &title : {u"a"_s, u"b"_s, u"c"_s}) {
        const QRectF card = canvas.blockRect(*placed(canvas, 3, title), 3);
        EXPECT_NEAR(card.width(), third - 3, 0.01) << title.toStdString();
    }
    EXPECT_NEAR(canvas.blockRect(*placed(canvas, 3, u"a"_s), 3).left(), 56 + 300 + 1, 0.01);
    const QRectF c = canvas.blockRect(*placed(canvas, 3, u"c"_s), 3);
    EXPECT_NEAR(c.left(), 56 + 300 + 2 * third + 1, 0.01);
    EXPECT_NEAR(c.top(), inset + 10 * 44, 0.01);
    EXPECT_NEAR(canvas.blockRect(*placed(canvas, 4, u"short"_s), 4).height(), 18, 0.01)
        << "11 pixels for a quarter hour, raised to 18";

    // An event over midnight gives one card in each column: 22:00 to 24:00 on March 11 and 00:00
    // to 02:00 on March 12. Both carry the same entry id.
    const QRectF before = canvas.blockRect(*placed(canvas, 3, u"night"_s), 3);
    const QRectF after = canvas.blockRect(*placed(canvas, 4, u"night"_s), 4);
    EXPECT_NEAR(before.top(), inset + 22 * 44, 0.01);
    EXPECT_NEAR(before.bottom(), inset + 24 * 44, 0.01) << "cut at the day's end";
    EXPECT_NEAR(after.top(), inset, 0.01);
    EXPECT_NEAR(after.bottom(), inset + 2 * 44, 0.01);
    EXPECT_EQ(placed(canvas, 3, u"night"_s)->entry.id, placed(canvas, 4, u"night"_s)->entry.id);
}

TEST_F(TimeGridTest, OpensAtAUsefulHour)
{
    const struct
    {
        const char *name;
        QDateTime now;
        QVariant setting;
        // When the week holds today, the grid opens on the hour before the present one, but not
        // before 0. Otherwise the stored start hour counts, 8 if there is none, held between 0 and
        // 23.
        int hour;
    } cases[] = {
        {"this week at 08:20", at(3, 11, 8, 20), {}, 7},
        {"this week at 00:30", at(3, 11, 0, 30), {}, 0},
        {"another week", at(3, 20, 8, 20), {}, 8},
        {"another week, a stored 30", at(3, 20, 8, 20), 30, 23},
        {"another week, a stored -2", at(3, 20, 8, 20), -2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_clock.setNow(c.now);
        // A stored value stays for the following cases, so the ones that rely on the default must
        // come before those that set something.
        if (c.setting.isValid())
            m_defaults.setValue(QString(Settings::dayStartHour.key), c.setting);
        const auto grid = weekGrid(600);
        EXPECT_EQ(grid->initialHour(), c.hour);
        // The scroll bar cannot go past its end. Hour 23 would need 1012 pixels, more than a
        // 600-pixel view of this board can scroll, so the maximum is expected there.
        EXPECT_EQ(
            grid->verticalScrollBar()->value(), std::min(c.hour * 44, grid->verticalScrollBar()->maximum()));
    }
}

TEST_F(TimeGridTest, ShowsTheLabelsAtTheTopWhole)
{
    const struct
    {
        const char *name;
        QDateTime now;
        int top; // the hour at the top once opened
    } cases[] = {
        {"this week at 08:20", at(3, 11, 8, 20), 7},
        {"another week", at(3, 20, 8, 20), 8},
        {"this week at midnight", at(3, 11, 0, 0), 0},
        {"this week at 00:05", at(3, 11, 0, 5), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The clock is set before the grid is built, since the opening position follows from the
        // time at that moment.
        m_clock.setNow(c.now);
        const auto grid = weekGrid(600);
        const TimeGridCanvas &canvas = *grid->canvas();
        const GridMetrics m = canvas.metrics();
        const int scrolled = grid->verticalScrollBar()->value();
        EXPECT_EQ(scrolled, c.top * 44) << "opened on the same hour";
        // Scrolling by whole hours leaves the top strip's height above the line: for hour 7 the
        // line is at inset + 308 and the view begins at 308.
        EXPECT_DOUBLE_EQ(m.y(c.top * 60) - scrolled, inset) << "its line just below the top";
        const QList<int> labels = canvas.shownHourLabels();
        // Without labels the loop below would pass with nothing checked.
        ASSERT_FALSE(labels.isEmpty());
        for (const int hour : labels) {
            const QRectF box = canvas.hourLabelBox(hour, m);
            EXPECT_NEAR(m.y(hour * 60) - box.top(), 6, 0.01) << hour << ": standing over its line as before";
            // A label reaches 6 pixels above its line. One whose line has already scrolled out may
            // be cut, so it is left out of this check.
            if (m.y(hour * 60) >= scrolled) {
                EXPECT_GE(box.top(), scrolled) << hour << ": a label whose line shows is not cut";
            }
        }
        if (const std::optional<QRectF> now = canvas.nowLabelBox(m)) {
            EXPECT_GE(now->top(), 0) << "the now label fits at 00:00 too";
        }
    }
}

TEST_F(TimeGridTest, ShowsTheNowLabelWholeAtTheEndOfTheDay)
{
    const struct
    {
        const char *name;
        // At 23:59 the now line is less than a pixel above the 24:00 line at 44 pixels an hour, so
        // the label needs the strip below. The height 1070 leaves just 14 pixels beyond 24 rows of
        // 44, close to where scrolling sets in.
        int height;
        QDateTime now;
    } cases[] = {
        {"a short grid at 23:58", 600, at(3, 11, 23, 58)},
        {"a short grid at 23:59", 600, at(3, 11, 23, 59)},
        {"a tall grid at 23:59", 1200, at(3, 11, 23, 59)},
        {"a grid just tall enough at 23:59", 1070, at(3, 11, 23, 59)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_clock.setNow(c.now);
        // The week and the single day are both tried, as the label must fit in either layout.
        for (const int days : {7, 1}) {
            SCOPED_TRACE(days);
            const auto grid = weekGrid(c.height);
            if (days == 1)
                grid->setDays({at(3, 11)}, range(at(3, 11), at(3, 12)));
            // The new days may change the layout, so pending events run before the scroll bar's
            // maximum is read.
            QCoreApplication::processEvents();
            QScrollBar &scroll = *grid->verticalScrollBar();
            scroll.setValue(scroll.maximum());
            const TimeGridCanvas &canvas = *grid->canvas();
            const std::optional<QRectF> now = canvas.nowLabelBox(canvas.metrics());
            ASSERT_TRUE(now);
            EXPECT_LE(now->bottom(), canvas.height()) << "inside the board";
            // The scroll value plus the viewport's height is the lowest visible row in board
            // coordinates, the same ones the label's box uses.
            EXPECT_LE(now->bottom(), scroll.value() + grid->viewport()->height()) << "in view, not cut";
        }
    }
}

TEST_F(TimeGridTest, DrawsTheNowLineInTodaysColumnAndMovesIt)
{
    const auto grid = weekGrid();
    TimeGridCanvas &canvas = *grid->canvas();
    EXPECT_EQ(canvas.now(), at(3, 11, 14, 5));
    // As large as the whole canvas, so the line is found even if its row is scrolled out of view.
    QImage picture(canvas.size(), QImage::Format_ARGB32);
    canvas.render(&picture);
    const int y = int(std::round(inset + 845.0 / 60 * 44));
    const QColor accent = Theme::standard().accent;
    // Looks one row up and down as well, because rounding may place the line beside y. The colour
    // must match the accent exactly.
    const auto lineAt = [&](int x) {
        for (int row = y - 1; row <= y + 1; ++row) {
            if (picture.pixelColor(x, row) == accent)
                return true;
        }
        return false;
    };
    // The three probes are the middles of columns 3, 4 and 2, each 100 pixels wide after the
    // 56-pixel gutter.
    EXPECT_TRUE(lineAt(56 + 350)) << "across today's column";
    EXPECT_FALSE(lineAt(56 + 450)) << "not across tomorrow's";
    EXPECT_FALSE(lineAt(56 + 250)) << "nor yesterday's";
    // No refresh comes in between: the canvas has to follow the clock by itself.
    m_clock.advance(std::chrono::seconds(30));
    EXPECT_EQ(canvas.now(), at(3, 11, 14, 5).addSecs(30));
}

TEST_F(TimeGridTest, LeavesOutTheHourLabelUnderTheNowLabel)
{
    const struct
    {
        const char *name;
        QDateTime now;
        // At 44 pixels an hour, five minutes are 3.7 pixels and eight minutes 5.9, close enough
        // for the labels to collide; half an hour is 22 and leaves both neighbours standing.
        QList<int> hidden;
    } cases[] = {
        {"just after the hour", at(3, 11, 14, 5), {14}},
        {"just before the hour", at(3, 11, 13, 55), {14}},
        {"half past, clear of both", at(3, 11, 14, 30), {}},
        {"just before the next", at(3, 11, 14, 52), {15}},
        {"near midnight, where no label stands", at(3, 11, 0, 3), {}},
        {"another week", at(3, 20, 14, 5), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_clock.setNow(c.now);
        const auto grid = weekGrid();
        QList<int> expected;
        // Labels run from 1 to 23. Midnight has none, which is why 00:03 hides nothing.
        for (int h = 1; h < 24; ++h) {
            if (!c.hidden.contains(h))
                expected.append(h);
        }
        EXPECT_EQ(grid->canvas()->shownHourLabels(), expected);
    }
}

TEST_F(TimeGridTest, CreatesMovesAndResizesByDragging)
{
    const CalendarEvent meeting = addEvent(u"회의"_s, at(3, 11, 9), at(3, 11, 10));
    addEvent(u"공휴일 행사"_s, at(3, 10, 9), at(3, 10, 10), false, true);
    const auto grid = weekGrid(1200);
    TimeGridCanvas *canvas = grid->canvas();

    // Both ends of the drag land on quarter hours: 10:05 becomes 10:00 and 11:29 becomes 11:30.
    // Column 1 is March 9. Nothing is stored yet; the times are handed to the new-event sheet.
    drag(canvas, point(*canvas, 1, 10 * 60 + 5), point(*canvas, 1, 11 * 60 + 29));
    ASSERT_TRUE(m_state->sheet());
    const auto *request = std::get_if<SheetKind::NewEvent>(&m_state->sheet()->value);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->start, at(3, 9, 10));
    EXPECT_EQ(request->end, at(3, 9, 11, 30));
    m_state->setSheet(std::nullopt);

    const QRectF card = canvas->blockRect(*placed(*canvas, 3, u"회의"_s), 3);
    // Rows are a little under 50 pixels here, so 25 pixels down are half an hour, and 100 to the
    // right are one day. The length of one hour is kept.
    drag(canvas, card.center(), card.center() + QPointF(100, 25));
    QList<CalendarEvent> stored = m_calendar.events(at(3, 1), at(4, 1));
    auto moved = std::find_if(
        stored.begin(), stored.end(), [](const CalendarEvent &e) { return e.title == u"회의"_s; });
    ASSERT_NE(moved, stored.end());
    EXPECT_EQ(moved->startDate, at(3, 12, 9, 30));
    EXPECT_EQ(moved->endDate, at(3, 12, 10, 30));
    // The same identifier shows that the stored event was changed, not replaced by a new one.
    EXPECT_EQ(moved->eventIdentifier, meeting.eventIdentifier);

    // The card has to be placed from the stored times again, or the handle below would be looked
    // for at the old spot.
    refresh(*grid);
    const QRectF movedCard = canvas->blockRect(*placed(*canvas, 4, u"회의"_s), 4);
    // Three pixels above the lower edge a drag resizes the card instead of moving it. The 50
    // pixels that follow add about an hour, taking the end from 10:30 to 11:30.
    const QPointF handle(movedCard.center().x(), movedCard.bottom() - 3);
    drag(canvas, handle, handle + QPointF(0, 50));
    stored = m_calendar.events(at(3, 1), at(4, 1));
    moved = std::find_if(
        stored.begin(), stored.end(), [](const CalendarEvent &e) { return e.title == u"회의"_s; });
    EXPECT_EQ(moved->endDate, at(3, 12, 11, 30));

    refresh(*grid);
    const QRectF holiday = canvas->blockRect(*placed(*canvas, 2, u"공휴일 행사"_s), 2);
    drag(canvas, holiday.center(), holiday.center() + QPointF(0, 100));
    // Reads the last stored event, so the holiday has to remain the one added last. A drag of 100
    // pixels would otherwise have moved it by about two hours.
    EXPECT_EQ(m_calendarStore.storedEvents().last().startDate, at(3, 10, 9)) << "a read-only event stays";
    ASSERT_TRUE(canvas->detail()) << "and answers as clicked";
    EXPECT_EQ(qobject_cast<EventDetailView *>(canvas->detail()->content())->event().title, u"공휴일 행사"_s);
}

TEST_F(TimeGridTest, ShowsTheDraggedCardAboveTheOthers)
{
    addEvent(u"회의"_s, at(3, 11, 9), at(3, 11, 10));
    const auto grid = weekGrid();
    TimeGridCanvas *canvas = grid->canvas();
    const QRectF card = canvas->blockRect(*placed(*canvas, 3, u"회의"_s), 3);
    // Press and move without a release keep the drag going, so the canvas can be asked about it
    // midway.
    mouse(canvas, QEvent::MouseButtonPress, card.center(), Qt::LeftButton);
    mouse(canvas, QEvent::MouseMove, card.center() + QPointF(30, 20), Qt::LeftButton);
    const QRectF dragged = canvas->blockRect(*placed(*canvas, 3, u"회의"_s), 3);
    // While dragged, the card follows the pointer to the pixel, without snapping to days or
    // quarter hours.
    EXPECT_EQ(dragged.topLeft(), card.topLeft() + QPointF(30, 20));
    EXPECT_EQ(canvas->hitTest(dragged.center())->placed.entry.id, placed(*canvas, 3, u"회의"_s)->entry.id);
    // Ends the drag back where it was pressed, so that it adds up to no distance.
    mouse(canvas, QEvent::MouseButtonRelease, card.center(), Qt::NoButton);
}

TEST_F(TimeGridTest, ClicksOpenWhatACardStandsFor)
{
    TaskItem *task = addTask(u"보고서"_s, at(3, 11, 15), true, 60);
    auto session = std::make_unique<PomodoroSession>(
        u"집중"_s, at(3, 11, 7), at(3, 11, 7, 25), 1500, true, QString(), m_clock.now());
    m_context->insert(std::move(session));
    auto project = std::make_unique<TaskItem>(u"한국사"_s, QDateTime(), TaskPriority::none, true, at(1, 1));
    // The slot falls on weekday 4, which is the Wednesday in column 3, and starts at minute 1140,
    // 19:00, for 60 minutes. The click at 19:30 hits its middle.
    project->setStudySlots({StudySlot{{4}, 19 * 60, 60, {}}});
    project->setProgressTotal(10);
    project->setProgressDone(3);
    project->setProgressUnit(u"강"_s);
    // The context takes over the task and project is empty afterwards, so later checks go through
    // the returned pointer.
    TaskItem *subject = m_context->insert(std::move(project));
    const auto grid = weekGrid(1200);
    TimeGridCanvas *canvas = grid->canvas();

    click(canvas, point(*canvas, 3, 15 * 60 + 30));
    EXPECT_EQ(m_state->tab(), MainTab::tasks);
    EXPECT_EQ(m_state->selectedTaskID(), task->uid());
    // Goes back to the calendar so that the next tab change can come from the next click alone.
    m_state->setTab(MainTab::calendar);
    click(canvas, point(*canvas, 3, 7 * 60 + 10));
    EXPECT_EQ(m_state->tab(), MainTab::focus);

    click(canvas, point(*canvas, 3, 19 * 60 + 30));
    QMessageBox *dialog = canvas->studyDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->text(), u"한국사"_s);
    QStringList buttons;
    QAbstractButton *step = nullptr;
    for (QAbstractButton *button : dialog->buttons()) {
        // Leaves out buttons of other roles, such as one that just closes the dialog. The progress
        // button is found by how its text begins, as the rest holds the changing numbers.
        if (dialog->buttonRole(button) == QMessageBox::ActionRole) {
            buttons << button->text();
            if (button->text().startsWith(u"진도"_s))
                step = button;
        }
    }
    EXPECT_EQ(buttons, (QStringList{u"진도 +1  (3 → 4강)"_s, u"과목 열기"_s}));
    ASSERT_TRUE(step);
    step->click();
    EXPECT_EQ(subject->progressDone(), 4);
    EXPECT_EQ(subject->updatedAt(), m_clock.now());
    // No pending changes means the step was also saved, not just set on the task.
    EXPECT_FALSE(m_context->hasChanges());
}

TEST_F(TimeGridTest, TakesDroppedTasksOnTheQuarterHour)
{
    TaskItem *task = addTask(u"보고서"_s, at(3, 2));
    m_context->save();
    // The registry is shared by the whole process and gets pointers to members of this fixture.
    // They must be taken out again at the end of the test, before those members are gone.
    TaskDropRegistry::shared().setServices(&m_reminders, &m_clock);
    const auto grid = weekGrid();
    TimeGridCanvas *canvas = grid->canvas();
    EXPECT_EQ(TaskDropRegistry::shared().context(), m_context.get()) << "set when the grid came into view";
    // x = 30 lies within the 56-pixel gutter, left of the first day.
    EXPECT_FALSE(drop(canvas, {30, 440}, TaskDrag::payload(*task))) << "the gutter takes nothing";
    EXPECT_FALSE(drop(canvas, point(*canvas, 3, 620), u"그냥 글자"_s));
    // Minute 620 is 10:20, which goes to the quarter at 10:15. The task had a date without a time
    // before; the drop gives it the time and a block of 30 minutes.
    EXPECT_TRUE(drop(canvas, point(*canvas, 3, 620), TaskDrag::payload(*task)));
    EXPECT_EQ(task->dueDate(), at(3, 11, 10, 15));
    EXPECT_TRUE(task->hasDueTime());
    EXPECT_EQ(task->blockMinutes(), 30);
    // Undoes the registration above. The checks before it are all EXPECT, which carry on after a
    // failure; an ASSERT would return early and skip this.
    TaskDropRegistry::shared().setServices(nullptr, nullptr);
    TaskDropRegistry::shared().setContext(nullptr);
}

TEST_F(TimeGridTest, ADoubleClickOnEmptySpaceAsksForAnHour)
{
    const auto grid = weekGrid();
    TimeGridCanvas *canvas = grid->canvas();
    const QPointF spot = point(*canvas, 2, 16 * 60 + 50);
    // Sent straight to the canvas as a single double-click event, with no press or release around
    // it.
    QMouseEvent twice(QEvent::MouseButtonDblClick, spot, canvas->mapToGlobal(spot), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &twice);
    ASSERT_TRUE(m_state->sheet());
    const auto *request = std::get_if<SheetKind::NewEvent>(&m_state->sheet()->value);
    ASSERT_TRUE(request);
    // 16:50 goes to the quarter at 16:45, and the end is one hour later. Column 2 is March 10.
    EXPECT_EQ(request->start, at(3, 10, 16, 45));
    EXPECT_EQ(request->end, at(3, 10, 17, 45));
}
