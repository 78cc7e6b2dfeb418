/*
 * Checks how a page of calendar days is cut from the store: what a range takes in, and on which
 * days its tasks, notes, sessions, events and study blocks land. The tests add data through the
 * fixture, build a RangeData with range(), then read either the whole range or a single day(). The
 * data is built from lists fetched at that moment, so a test that changes a task afterwards builds
 * it again. Lists are mostly compared by title, and their order is part of the check.
 */
#include "calendar/calendar_fixture.h"
#include "core/calendar/range_data.h"
#include "core/study/study.h"
#include "fixtures/notes_by_date.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order and any duplicates, so comparing titles also checks sorting and double entries,
// and a failed check prints readable names instead of pointers.
QStringList titles(const QList<TaskItem *> &tasks)
{
    QStringList out;
    for (const TaskItem *task : tasks)
        out << task->title();
    return out;
}

QStringList titles(const QList<Note *> &notes)
{
    QStringList out;
    for (const Note *note : notes)
        out << note->title();
    return out;
}

QStringList titles(const QList<CalendarEvent> &events)
{
    QStringList out;
    for (const CalendarEvent &event : events)
        out << event.title;
    return out;
}

class RangeDataTest : public CalendarFixture
{
protected:
    // The month page of March 2026: six weeks from Sunday 1 March.
    const QDateTime from = at(3, 1);
    // The end is exclusive: 31 days of March and 11 of April make 42, so the last day shown is 11
    // April, and a task or note dated 12 April at midnight is left out.
    const QDateTime to = at(4, 12);

    // Fetches afresh on each call, so a test calls it again after editing or removing a task
    // instead of reading the earlier data.
    RangeData range() const
    {
        return RangeData(m_calendar, from, to, m_context->fetch<TaskItem>(), notesByDate(*m_context),
            m_context->fetch<PomodoroSession>());
    }
};

} // namespace

// A task due exactly at the start is in, one due exactly at the end is out. An open repeating task
// may be due long before the range and still reach it, as the daily one from June 2025 does, while
// the overdue one of 20 February doesn't repeat and stays out.
TEST_F(RangeDataTest, TakesTheTasksThatCanShowOnADayOfTheRange)
{
    addTask(u"at the start"_s, from);
    addTask(u"at the end"_s, to);
    addTask(u"undated"_s, QDateTime());
    addTask(u"overdue"_s, at(2, 20));
    addTask(u"daily since last year"_s, at(6, 1, 9, 0, 2025), true, 0, RepeatType::daily);
    // Status 2 is done, and a done task counts on its due day alone. Weekly steps from 1 February
    // would reach March if this task were open, yet it is left out; the next one stays because 20
    // March itself is inside.
    addTask(u"done repeating before"_s, at(2, 1), false, 0, RepeatType::weekly)->setStatusRaw(2);
    addTask(u"done repeating inside"_s, at(3, 20), false, 0, RepeatType::weekly)->setStatusRaw(2);
    addTask(u"repeating after"_s, at(5, 1), false, 0, RepeatType::daily);
    // Projects stay out of tasks() even when due inside the range. Having study slots set is what
    // puts one into studyProjects().
    TaskItem *project = addProject(u"project due inside"_s);
    project->setDueDate(at(3, 5));
    TaskItem *study = addProject(u"study"_s);
    study->setStudySlotsJSON(u"[]"_s);

    const RangeData data = range();
    EXPECT_EQ(titles(data.tasks()),
        (QStringList{u"at the start"_s, u"daily since last year"_s, u"done repeating inside"_s}));
    EXPECT_EQ(titles(data.studyProjects()), QStringList{u"study"_s}) << "empty slots still count";
    EXPECT_EQ(data.taskIDs().size(), 3);
    EXPECT_TRUE(data.day(at(3, 4)).study.isEmpty());
}

TEST_F(RangeDataTest, SlicesEachDayOnceAndInTheTaskOrder)
{
    // The due times are chosen to set the sort rules against each other. "high" is due at 18:00,
    // later than the other open tasks, and still comes first through its priority; the weekly task
    // due at 8:00 falls behind the two due at 7:00; the done task goes last although it is due at
    // midnight.
    TaskItem *daily = addTask(u"daily"_s, at(2, 10, 0, 0, 2025), false, 0, RepeatType::daily);
    TaskItem *dueToday = addTask(u"weekly due today"_s, at(3, 11, 8), true, 0, RepeatType::weekly);
    TaskItem *done = addTask(u"done"_s, at(3, 11));
    done->setStatusRaw(2);
    TaskItem *high = addTask(u"high"_s, at(3, 11, 18), true);
    high->setPriority(TaskPriority::high);
    TaskItem *early = addTask(u"early"_s, at(3, 11, 7), true);
    TaskItem *sameDueLater = addTask(u"same due, later order"_s, at(3, 11, 7), true);
    // Both tasks are due at 7:00 with the same priority, so the sort order is what decides between
    // them.
    sameDueLater->setSortOrder(early->sortOrder() + 1);
    Q_UNUSED(daily);
    Q_UNUSED(dueToday);

    const RangeData data = range();
    EXPECT_EQ(titles(data.day(at(3, 11)).tasks),
        (QStringList{
            u"high"_s, u"daily"_s, u"early"_s, u"same due, later order"_s, u"weekly due today"_s, u"done"_s}))
        << "open first, then priority, then due date with undated last, then sort order";
    EXPECT_EQ(titles(data.day(at(3, 11, 23, 59)).tasks), titles(data.day(at(3, 11)).tasks))
        << "any time of the day gives the day";
    // One week after 11 March the weekly task repeats, while the tasks that don't repeat are gone.
    EXPECT_EQ(titles(data.day(at(3, 18)).tasks), (QStringList{u"daily"_s, u"weekly due today"_s}));

    // If it were open, a daily task due on 11 March would show on the 12th as well. The range is
    // built again so that it sees the new repeat type.
    done->setRepeatType(RepeatType::daily);
    EXPECT_EQ(titles(range().day(at(3, 12)).tasks), QStringList{u"daily"_s})
        << "a done task shows only on its due day";
}

// Uses TaskItem::repeats() as the reference: for nine rules on 42 days, the repetition found by
// the range must equal the one the task works out for itself, including the invalid date that
// means no repetition.
TEST_F(RangeDataTest, ExpandsRepeatsExactlyAsTheRepeatRules)
{
    // The dates aim at edges. The first rule is 1096 daily steps old on 1 March 2026, still below
    // the 1500 mentioned further down. The second sits at 23:30, close to the next day. The
    // monthly one starts on a 31st, which April lacks. The last one begins inside the range, so
    // the days before 20 March must stay empty.
    const struct
    {
        RepeatType type;
        int interval;
        QDateTime due;
    } rules[] = {
        {RepeatType::daily, 1, at(3, 1, 9, 0, 2023)},
        {RepeatType::daily, 3, at(2, 27, 23, 30)},
        {RepeatType::weekly, 2, at(1, 7, 14)},
        {RepeatType::monthly, 1, at(1, 31, 8)},
        {RepeatType::yearly, 1, at(3, 20, 0, 0, 2020)},
        {RepeatType::monthlyWeekday, 2, at(1, 13)},
        {RepeatType::monthlyLastWeekday, 1, at(1, 30)},
        // Past its 1500th repetition before the range: nothing is left to show.
        {RepeatType::daily, 1, at(1, 1, 7, 0, 2020)},
        {RepeatType::daily, 1, at(3, 20, 9)},
    };
    QList<TaskItem *> tasks;
    for (const auto &rule : rules) {
        // The title is the due date as text, so a failed check tells which rule broke.
        TaskItem *task = addTask(Dates::secondsText(rule.due), rule.due, true, 30, rule.type);
        task->setRepeatInterval(rule.interval);
        tasks << task;
    }
    const RangeData data = range();
    for (QDateTime day = from; day < to; day = Dates::addingDays(day, 1)) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const QList<TaskItem *> listed = data.day(day).tasks;
        for (TaskItem *task : std::as_const(tasks)) {
            const QDateTime expected = task->repeats(day);
            EXPECT_EQ(data.repetition(*task, day), expected) << task->title().toStdString();
            // A task belongs to a day when it is due then or repeats then. Expecting a count of 1
            // rather than mere presence also catches a task listed twice where both might hold.
            const bool onDay = Dates::isSameDay(task->dueDate(), day) || expected.isValid();
            EXPECT_EQ(listed.count(task), onDay ? 1 : 0) << task->title().toStdString();
        }
    }
    // A day outside the range is worked out from the rules directly, with the same answer.
    const QDateTime after = Dates::addingDays(to, 3);
    // None of the rules is due on 15 April itself, so the repetition alone decides here.
    for (TaskItem *task : std::as_const(tasks))
        EXPECT_EQ(data.day(after).tasks.contains(task), task->repeats(after).isValid());
}

TEST_F(RangeDataTest, PutsNotesSessionsAndEventsOnTheirDays)
{
    // The second part is dated before the first, 12:00 against 15:00. The day's list must put part
    // 1 ahead of part 2, while notes() keeps them by date.
    addNote(u"part (2/2)"_s, at(3, 11, 12));
    addNote(u"plain"_s, at(3, 11, 9));
    addNote(u"part (1/2)"_s, at(3, 11, 15));
    addNote(u"next day"_s, at(3, 12));
    addNote(u"outside"_s, at(4, 12));
    // Added before the earlier session, so store order and time order give different answers.
    PomodoroSession *late = addSession(u"late"_s, at(3, 11, 21), 25);
    PomodoroSession *early = addSession(u"early"_s, at(3, 11, 8), 25);
    addSession(u"outside"_s, at(2, 28, 23), 25);
    // Begins before the range and ends at midnight on 3 March, so it must show on 1 and 2 March
    // and on neither side of them.
    CalendarEvent trip = timedEvent(u"trip"_s, at(2, 27), at(3, 3));
    trip.isAllDay = true;
    m_calendar.setEvents({timedEvent(u"lunch"_s, at(3, 2, 12), at(3, 2, 13)), trip});

    const RangeData data = range();
    EXPECT_EQ(titles(data.day(at(3, 11)).notes), (QStringList{u"plain"_s, u"part (1/2)"_s, u"part (2/2)"_s}))
        << "by date, parts of one title together";
    EXPECT_EQ(
        titles(data.notes()), (QStringList{u"plain"_s, u"part (2/2)"_s, u"part (1/2)"_s, u"next day"_s}))
        << "the range's notes by date";
    EXPECT_EQ(data.day(at(3, 11)).sessions, (QList<PomodoroSession *>{late, early})) << "in store order";
    EXPECT_EQ(data.sessions().size(), 2);
    EXPECT_EQ(titles(data.day(at(3, 1)).events), QStringList{u"trip"_s});
    EXPECT_EQ(titles(data.day(at(3, 2)).events), (QStringList{u"trip"_s, u"lunch"_s}));
    EXPECT_EQ(titles(data.day(at(3, 2)).allDayEvents()), QStringList{u"trip"_s});
    EXPECT_EQ(titles(data.day(at(3, 2)).timedEvents()), QStringList{u"lunch"_s});
    EXPECT_TRUE(data.day(at(3, 3)).events.isEmpty()) << "an all-day event ends at the midnight after";
    EXPECT_FALSE(data.eventsByDay().contains(at(2, 28))) << "nothing before the range";
}

TEST_F(RangeDataTest, LeavesOutTheStudyBlocksAStudyTaskStandsFor)
{
    // Weekday 4 is Wednesday here, and starts are minutes after midnight: 450 is 7:30 and 1200 is
    // 20:00. Both slots fall on 11 March, which gives two blocks before a task exists.
    TaskItem *project = addProject(u"한국사"_s);
    project->setCreatedAt(at(1, 1));
    project->setStudySlots({StudySlot{{4}, 450, 60, {}}, StudySlot{{4}, 1200, 30, {}}});
    const QDateTime wednesday = at(3, 11);
    ASSERT_EQ(
        RangeData(m_calendar, from, to, m_context->fetch<TaskItem>(), {}, {}).day(wednesday).study.size(), 2);

    TaskItem *made = addTask(u"한국사 공부"_s, at(3, 11, 7, 30), true, 60);
    // The uid is built from the project, the day and the slot's start minute, and so ties this
    // task to the 7:30 block. The 20:00 block has no such task and must remain.
    made->setUid(Study::taskID(project->uid(), wednesday, 450));
    const QList<DayData::StudyBlock> blocks = range().day(wednesday).study;
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks[0].interval.start, at(3, 11, 20));
    EXPECT_EQ(blocks[0].startMinute, 1200);
    EXPECT_EQ(blocks[0].project, project);

    m_context->remove(made);
    EXPECT_EQ(range().day(wednesday).study.size(), 2) << "without its task the block is back";
}
