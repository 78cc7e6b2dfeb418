/*
 * Checks the application state on its own, without widgets: its initial values, the signals it
 * sends, and how opening or creating a record changes tab, filter and selection together. Most
 * tests build a state over temporary settings and a fixed clock, call one operation and compare
 * several properties, often after setting them to something else so that a change is visible. The
 * last test joins the state to a day watch and a movable clock, and needs the process time zone to
 * be changed while it runs.
 */
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "platform/api/day_watch.h"
#include "platform/api/manual_clock.h"
#include "ui/state/app_state.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class AppStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
    }

    // The context owns the task; the pointer is valid while m_context lives. An invalid due date
    // means a task without one.
    TaskItem *addTask(const QString &title, const QDateTime &due, bool project = false)
    {
        return m_context->insert(
            std::make_unique<TaskItem>(title, due, TaskPriority::none, project, m_clock.now()));
    }

    QDateTime today() const { return Dates::startOfDay(m_clock.now()); }

    QTemporaryDir m_dir;
    Defaults m_defaults{m_dir.filePath(u"defaults.json"_s)};
    // Just before midnight, so that a state that took the day of another clock shows.
    const ManualClock m_clock{QDateTime(QDate(2026, 12, 31), QTime(23, 58))};
    std::unique_ptr<ModelContext> m_context;
};

} // namespace

TEST_F(AppStateTest, StartsFromTheInitialValues)
{
    const AppState state(m_defaults, m_clock);
    EXPECT_EQ(state.tab(), MainTab::tasks);
    EXPECT_EQ(state.calendarMode(), CalendarMode::month);
    // The clock stands at 23:58 on 31 December 2026, so the expected day is that date at midnight.
    EXPECT_EQ(state.selectedDate(), today());
    EXPECT_EQ(state.taskFilter(), TaskFilter::today());
    EXPECT_EQ(state.noteFilter(), NoteFilter::all());
    EXPECT_TRUE(state.selectedTaskID().isNull());
    EXPECT_TRUE(state.selectedNoteID().isNull());
    EXPECT_FALSE(state.sheet());
    EXPECT_FALSE(state.showPalette());
    EXPECT_EQ(state.quickAddRequest(), 0);
}

TEST_F(AppStateTest, AppliesTheStartScreen)
{
    // Only code 1 picks the day view. Codes outside 0 to 5 fall back to tasks. The last code would
    // become 2 if it were cut to 32 bits and would open the calendar, so it checks that the full
    // value is compared.
    const struct
    {
        qint64 code;
        MainTab tab;
        CalendarMode mode;
    } cases[] = {
        {0, MainTab::tasks, CalendarMode::month},
        {1, MainTab::calendar, CalendarMode::day},
        {2, MainTab::calendar, CalendarMode::month},
        {3, MainTab::notes, CalendarMode::month},
        {4, MainTab::focus, CalendarMode::month},
        {5, MainTab::diet, CalendarMode::month},
        {6, MainTab::tasks, CalendarMode::month},
        {-1, MainTab::tasks, CalendarMode::month},
        {(qint64(1) << 32) + 2, MainTab::tasks, CalendarMode::month},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Written before the state is built, as the start screen is taken up in the constructor;
        // hence a new state for each code.
        m_defaults.setValue(u"startScreen"_s, c.code);
        const AppState state(m_defaults, m_clock);
        EXPECT_EQ(state.tab(), c.tab);
        EXPECT_EQ(state.calendarMode(), c.mode);
        EXPECT_EQ(state.taskFilter(), TaskFilter::today());
    }
}

TEST_F(AppStateTest, NotifiesOnlyRealChangesButAlwaysForSheets)
{
    AppState state(m_defaults, m_clock);
    QSignalSpy tabs(&state, &AppState::tabChanged);
    QSignalSpy sheets(&state, &AppState::sheetChanged);
    QSignalSpy requests(&state, &AppState::quickAddRequestChanged);
    // Tasks is the initial tab, so this call changes nothing.
    state.setTab(MainTab::tasks);
    EXPECT_EQ(tabs.count(), 0);
    state.setTab(MainTab::notes);
    EXPECT_EQ(tabs.count(), 1);
    // The same sheet twice counts as two signals, unlike a tab: asking for a sheet again is a new
    // request.
    state.setSheet(SheetKind::settings());
    state.setSheet(SheetKind::settings());
    EXPECT_EQ(sheets.count(), 2);
    state.requestQuickAdd();
    state.requestQuickAdd();
    EXPECT_EQ(requests.count(), 2);
    EXPECT_EQ(state.quickAddRequest(), 2);
}

TEST_F(AppStateTest, StepsByTheCalendarView)
{
    AppState state(m_defaults, m_clock);
    // The last day of a long month shows the clamping: a month back gives 28 February. Two months
    // on must give 31 May in one step, as going by way of 30 April would end on 30 May.
    const QDateTime march31 = Dates::make(2025, 3, 31);
    const struct
    {
        CalendarMode mode;
        int count;
        QDateTime expected;
    } cases[] = {
        {CalendarMode::month, -1, Dates::make(2025, 2, 28)},
        {CalendarMode::week, -1, Dates::make(2025, 3, 24)},
        {CalendarMode::day, 1, Dates::make(2025, 4, 1)},
        {CalendarMode::month, 2, Dates::make(2025, 5, 31)},
    };
    for (const auto &c : cases) {
        state.setCalendarMode(c.mode);
        // Set again for each case, because step moves the date from wherever the previous case
        // left it.
        state.setSelectedDate(march31);
        state.step(c.count);
        EXPECT_EQ(state.selectedDate(), c.expected) << CalendarModes::rawValue(c.mode).toStdString();
    }
}

TEST_F(AppStateTest, NewEventStartsAtTheSelectedDate)
{
    AppState state(m_defaults, m_clock);
    state.newEvent();
    ASSERT_TRUE(state.sheet());
    const auto *event = std::get_if<SheetKind::NewEvent>(&state.sheet()->value);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->start, state.selectedDate());
    // An invalid end stands for no end given.
    EXPECT_FALSE(event->end.isValid());
    EXPECT_FALSE(event->allDay);
    const QDateTime at = Dates::make(2025, 3, 14, 15, 30);
    state.newEvent(at);
    // Read from the state again, since the second call replaced the sheet that event was taken
    // from.
    EXPECT_EQ(std::get<SheetKind::NewEvent>(state.sheet()->value).start, at);
}

TEST_F(AppStateTest, NewNoteIsSavedDatedMidnightAndOpened)
{
    AppState state(m_defaults, m_clock);
    // A tag filter could hide the new untagged note, so the state is expected to drop it.
    state.setNoteFilter(NoteFilter::byTag(u"회의"_s));
    state.setTab(MainTab::calendar);
    Note *note = state.newNote(*m_context, Dates::make(2025, 3, 14, 15, 30));
    ASSERT_TRUE(note);
    EXPECT_FALSE(m_context->hasChanges());
    // The time of day is cut off: 15:30 on 14 March becomes midnight. The creation time below
    // comes from the clock instead, 31 December 2026 at 23:58.
    EXPECT_EQ(note->date(), Dates::make(2025, 3, 14));
    EXPECT_EQ(note->createdAt(), m_clock.now()) << "made by the program's clock";
    EXPECT_EQ(note->updatedAt(), m_clock.now());
    EXPECT_TRUE(note->title().isEmpty());
    EXPECT_TRUE(note->content().isEmpty());
    EXPECT_EQ(state.noteFilter(), NoteFilter::all());
    EXPECT_EQ(state.tab(), MainTab::notes);
    EXPECT_EQ(state.selectedNoteID(), note->uid());
    EXPECT_EQ(state.phoneNoteDetail(), note->uid());

    // A note a link names is made with its title, saved as it is made.
    Note *named = state.newNote(*m_context, Dates::make(2025, 3, 15, 0, 10), u"주간 보고"_s);
    EXPECT_EQ(named->title(), u"주간 보고"_s);
    EXPECT_EQ(named->date(), Dates::make(2025, 3, 15));
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_EQ(state.selectedNoteID(), named->uid());
}

TEST_F(AppStateTest, OpeningANoteKeepsAllButTagFilters)
{
    AppState state(m_defaults, m_clock);
    // Lives on the stack and is not inserted in a context; opening needs only the note itself.
    Note note(u"회의"_s, u""_s, m_clock.now(), m_clock.now());
    state.setNoteFilter(NoteFilter::pinned());
    state.open(note);
    // The pinned filter stays even though the note was not pinned here. Only the tag filter below
    // gives way to all notes.
    EXPECT_EQ(state.noteFilter(), NoteFilter::pinned());
    state.setNoteFilter(NoteFilter::byTag(u"a"_s));
    state.open(note);
    EXPECT_EQ(state.noteFilter(), NoteFilter::all());
    EXPECT_EQ(state.selectedNoteID(), note.uid());
}

TEST_F(AppStateTest, OpeningATaskPicksAListThatShowsIt)
{
    TaskItem *project = addTask(u"프로젝트"_s, {}, true);
    TaskItem *inProject = addTask(u"하위"_s, today());
    inProject->setProject(project);
    TaskItem *done = addTask(u"끝난 일"_s, today());
    // Due today but done, so the today list is not where it is expected to open.
    done->setStatus(TaskStatus::done, m_clock.now().toUTC());
    TaskItem *nextWeek = addTask(u"다음 주"_s, Dates::addingDays(today(), 7));
    TaskItem *dueToday = addTask(u"오늘"_s, today());

    // The project and done cases are both due today, yet leave the today list: belonging to a
    // project or being done decides first. The task due on 7 January is not in today and falls
    // back to all, while the inbox, which shows it, is kept.
    const struct
    {
        const char *name;
        TaskItem *task;
        TaskFilter before;
        TaskFilter after;
    } cases[] = {
        {"a project's task opens in its project", inProject, TaskFilter::today(),
            TaskFilter::project(project->uid())},
        {"a done task opens in completed", done, TaskFilter::today(), TaskFilter::completed()},
        {"not in today: all", nextWeek, TaskFilter::today(), TaskFilter::all()},
        {"already shown: the list stays", dueToday, TaskFilter::today(), TaskFilter::today()},
        {"the inbox shows it", nextWeek, TaskFilter::inbox(), TaskFilter::inbox()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each case, so that no selection or filter carries over.
        AppState state(m_defaults, m_clock);
        state.setTab(MainTab::calendar);
        state.setTaskFilter(c.before);
        state.open(*c.task);
        EXPECT_EQ(state.taskFilter(), c.after);
        EXPECT_EQ(state.selectedTaskID(), c.task->uid());
        EXPECT_EQ(state.phoneTaskDetail(), c.task->uid());
        EXPECT_EQ(state.tab(), MainTab::tasks);
    }
}

// The selected day as the day changes, in Seoul: a day left on today moves to the new day however
// the day came (midnight, a wall clock set forward after a sleep of days, a move to a zone where
// the day starts at another instant or at the same one); a day chosen that was not today stays
// where it was put.
TEST_F(AppStateTest, ASelectedDayLeftOnTodayMovesToTheNewDay)
{
    const QByteArray zone = qgetenv("TZ");
    // Set before lastDay is made, since the dates are built in local time.
    qputenv("TZ", "Asia/Seoul");
    const QDateTime lastDay = Dates::make(2026, 12, 31);
    // From 23:58 three minutes lead to 00:01 on 1 January.
    const auto overMidnight = [](ManualClock &clock, DayWatch &) { clock.advance(std::chrono::minutes(3)); };
    // The wall clock jumps to 4 January, then one check interval passes so that the watch can
    // notice. The days skipped must give a single signal, not one for each.
    const auto asleepForDays = [](ManualClock &clock, DayWatch &) {
        clock.setNow(Dates::make(2027, 1, 4, 7, 30));
        clock.advance(std::chrono::milliseconds(DayWatch::checkMsecs));
    };
    // 23:58 in Seoul is 06:58 of the same 31 December in Los Angeles. The date stays, but its
    // midnight lies 17 hours later, so the selected instant has to move.
    const auto toLosAngeles = [](ManualClock &clock, DayWatch &) {
        qputenv("TZ", "America/Los_Angeles");
        clock.advance(std::chrono::milliseconds(DayWatch::checkMsecs));
    };
    const struct
    {
        const char *name;
        QDateTime selected;
        std::function<void(ManualClock &, DayWatch &)> dayEnds;
        // The day selected after: the new today when invalid.
        QDateTime stays;
    } cases[] = {
        {"today over midnight", lastDay, overMidnight, {}},
        {"today at an hour of it", Dates::at(lastDay, 9, 0), overMidnight, {}},
        {"yesterday over midnight", Dates::make(2026, 12, 30), overMidnight, Dates::make(2026, 12, 30)},
        {"tomorrow over midnight", Dates::make(2027, 1, 1), overMidnight, Dates::make(2027, 1, 1)},
        {"today through a sleep of days", lastDay, asleepForDays, {}},
        {"a day chosen through a sleep", Dates::make(2026, 12, 25), asleepForDays, Dates::make(2026, 12, 25)},
        {"today in a zone where it starts later", lastDay, toLosAngeles, {}},
        // As the watch tells a move between zones a whole day apart, whose midnights are one instant.
        {"today in a zone a whole day away", lastDay,
            [](ManualClock &, DayWatch &day) { Q_EMIT day.dayChanged(day.today()); }, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each case, because an earlier one may have moved to Los Angeles.
        qputenv("TZ", "Asia/Seoul");
        ManualClock clock(Dates::make(2026, 12, 31, 23, 58));
        DayWatch day(clock);
        AppState state(m_defaults, clock);
        // Following starts before the day is selected, so the state knows the current day when it
        // has to tell whether the selection is on today.
        state.followDays(day);
        state.setSelectedDate(c.selected);
        // Made after the selection, so that only the move caused by the new day is counted.
        QSignalSpy moved(&state, &AppState::selectedDateChanged);
        QSignalSpy began(&day, &DayWatch::dayChanged);
        c.dayEnds(clock, day);
        ASSERT_EQ(began.count(), 1);
        // The watch is asked after the change, so this is the new today in the zone now in force.
        EXPECT_EQ(state.selectedDate(), c.stays.isValid() ? c.stays : day.today());
        // A moved day gives exactly one signal, even in the last case, where the clock itself
        // stands still.
        EXPECT_EQ(moved.count(), c.stays.isValid() ? 0 : 1);
    }
    // The time zone belongs to the whole process, so the saved value is put back for the tests
    // that follow.
    qputenv("TZ", zone);
}
