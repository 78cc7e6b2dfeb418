/*
 * Checks the steps after parsing: the preview text of a QuickAddResult, and the TaskItem that
 * QuickAdd::create makes from it in a store. The text tests need no store and call QuickAdd
 * directly. The others share a fixture that opens a store in a temporary directory, inserts three
 * projects and creates tasks through add(), which also passes an object that records the reminders
 * synced. One fixed now is used throughout, so due dates, alerts and timestamps can be compared
 * exactly.
 */
#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/store/task_item.h"
#include "core/tasks/quick_add.h"
#include "core/tasks/quick_add_parser.h"
#include "fixtures/recording_reminders.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// "Now" is Wednesday 5 March 2025, 10:00 in Seoul.
QDateTime day(int d, int hour = 0, int minute = 0)
{
    return Dates::make(2025, 3, d, hour, minute);
}

QuickAddResult result(const QString &title)
{
    QuickAddResult r;
    r.title = title;
    return r;
}

TEST(QuickAddText, PreviewNamesWhatTheLineSet)
{
    const QDateTime now = day(5, 10, 0);
    QuickAddResult full = result(u"회의"_s);
    full.day = day(6);
    full.hour = 14;
    full.projectName = u"개인금융부"_s;
    full.priority = TaskPriority::high;
    QuickAddResult weekly = result(u"운동"_s);
    weekly.day = day(4);
    weekly.repeatType = RepeatType::monthlyWeekday;
    // The week in the preview comes from this interval and the weekday from the day. 4 March 2025
    // is the first Tuesday of its month, yet with an interval of 2 the text reads 매월 둘째 주 화요일.
    weekly.repeatInterval = 2;
    weekly.remindMinutes = 1440;
    weekly.priority = TaskPriority::low;
    QuickAddResult hourOnly = result(u"전화"_s);
    hourOnly.hour = 18;
    hourOnly.minute = 40;
    hourOnly.remindMinutes = 0;
    QuickAddResult reminderWithoutDate = result(u"약"_s);
    reminderWithoutDate.remindMinutes = 30;
    reminderWithoutDate.priority = TaskPriority::none;
    QuickAddResult medium = result(u"x"_s);
    medium.priority = TaskPriority::medium;
    medium.repeatType = RepeatType::daily;
    const struct
    {
        const char *name;
        QuickAddResult result;
        QString preview;
    } cases[] = {
        {"date, time, project, priority", full, u"03-06 14:00 · #개인금융부 · P1"_s},
        {"day, low, weekday rule, days ahead", weekly, u"03-04 · P3 · ↻ 매월 둘째 주 화요일 · ⏰1일 전"_s},
        {"a time today, on time", hourOnly, u"03-05 18:40 · ⏰정시"_s},
        {"a reminder without a date adds nothing", reminderWithoutDate, QString()},
        {"repeat without a date", medium, u"P2 · ↻ 매일"_s},
        {"nothing", result(u"보고서 작성"_s), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuickAdd::preview(c.result, now), c.preview);
    }
    EXPECT_EQ(QuickAdd::preview(QuickAddParser::parse(u"내일 14시 출시 일정 회의 #개인금융부 !p1"_s, now,
                                    {u"가족 여행"_s, u"개인금융부"_s}),
                  now),
        u"03-06 14:00 · #개인금융부 · P1"_s);
}

// A unit is used when it divides the minutes evenly, days before hours before minutes: 1440 gives
// 1일, 1500 is 25 whole hours but no whole day, and 90 stays in minutes. Zero has its own word, 정시.
TEST(QuickAddText, RemindTextPicksTheLargestWholeUnit)
{
    const struct
    {
        int minutes;
        QString text;
    } cases[] = {{0, u"정시"_s}, {10, u"10분 전"_s}, {90, u"90분 전"_s}, {60, u"1시간 전"_s},
        {120, u"2시간 전"_s}, {1440, u"1일 전"_s}, {2880, u"2일 전"_s}, {1500, u"25시간 전"_s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(QuickAdd::remindText(c.minutes), c.text);
    }
}

class QuickAddTest : public ::testing::Test
{
protected:
    const QDateTime now = day(5, 10, 0);

    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
        // A fatal failure here keeps the test body from running, so tests may use m_context
        // without checking it.
        ASSERT_TRUE(m_context) << error.toStdString();
        m_a = project(u"A"_s);
        m_b = project(u"B"_s);
        // Has the same title as m_a and comes after it in the list that add() passes, so a lookup
        // by title must settle on m_a.
        m_twin = project(u"A"_s);
    }
    TaskItem *project(const QString &title)
    {
        return m_context->insert(
            std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, true, day(1)));
    }
    TaskItem *add(
        const QuickAddResult &r, const TaskFilter &filter, bool byVoice = false, qint64 defaultPriority = 0)
    {
        // The 60 is the block length in minutes, which shows up on a task that is spoken and has a
        // time.
        return QuickAdd::create(
            r, byVoice, {filter, defaultPriority, 60}, {m_a, m_b, m_twin}, *m_context, m_reminders, now);
    }

    // Declared before m_context so that it is destroyed after it: the context is gone before its
    // directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContext> m_context;
    RecordingReminders m_reminders;
    TaskItem *m_a = nullptr;
    TaskItem *m_b = nullptr;
    TaskItem *m_twin = nullptr;
};

// Today and 7 days give an undated line the current day, without a time; inbox, all and project
// lists leave it undated. The project comes from the line if it names one, otherwise from the
// list. A name or uid that matches no project gives a task without a project, not a failure.
TEST_F(QuickAddTest, ListsFillInTheDueDateAndTheProject)
{
    QuickAddResult tagged = result(u"tagged"_s);
    tagged.projectName = u"B"_s;
    QuickAddResult first = result(u"first"_s);
    first.projectName = u"A"_s;
    QuickAddResult unknown = result(u"unknown"_s);
    unknown.projectName = u"C"_s;
    const struct
    {
        const char *name;
        QuickAddResult result;
        TaskFilter filter;
        QDateTime due;
        TaskItem *project;
    } cases[] = {
        {"today dates an undated line", result(u"보고서 작성"_s), TaskFilter::today(), day(5), nullptr},
        {"7 days dates it too", result(u"보고서 작성"_s), TaskFilter::dueSoon(), day(5), nullptr},
        {"inbox leaves it undated", result(u"보고서 작성"_s), TaskFilter::inbox(), {}, nullptr},
        {"all leaves it undated", result(u"보고서 작성"_s), TaskFilter::all(), {}, nullptr},
        {"a project list's project", result(u"x"_s), TaskFilter::project(m_a->uid()), {}, m_a},
        {"the line's project wins", tagged, TaskFilter::project(m_a->uid()), {}, m_b},
        {"of two equal titles the first", first, TaskFilter::inbox(), {}, m_a},
        {"an unknown project is none", unknown, TaskFilter::inbox(), {}, nullptr},
        {"a deleted list project is none", result(u"x"_s), TaskFilter::project(QUuid::createUuid()), {},
            nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem *task = add(c.result, c.filter);
        ASSERT_TRUE(task);
        EXPECT_EQ(task->dueDate(), c.due);
        EXPECT_FALSE(task->hasDueTime());
        EXPECT_EQ(task->project(), c.project);
        EXPECT_EQ(task->updatedAt(), now);
        EXPECT_EQ(task->createdAt(), now);
        EXPECT_FALSE(task->hasChanges()) << "saved";
    }
    EXPECT_TRUE(m_reminders.synced.isEmpty());
}

// The alert depends on the due date after the list has filled it in: a 30 minute lead on today's
// list counts back from 09:00 to 08:30, although now is 10:00, and in the inbox gives no alert. A
// block needs both voice and a time, so the spoken day-only row stays at 0.
TEST_F(QuickAddTest, RemindersPriorityAndTimeBlocks)
{
    QuickAddResult timed = result(u"timed"_s);
    timed.day = day(6);
    timed.hour = 14;
    timed.remindMinutes = 0;
    QuickAddResult dayOnly = result(u"day only"_s);
    dayOnly.day = day(7);
    dayOnly.remindMinutes = 1440;
    QuickAddResult noDate = result(u"no date"_s);
    noDate.remindMinutes = 30;
    QuickAddResult low = result(u"low"_s);
    low.priority = TaskPriority::low;
    const struct
    {
        const char *name;
        QuickAddResult result;
        TaskFilter filter;
        bool byVoice;
        qint64 defaultPriority;
        QDateTime alert;
        TaskPriority priority;
        int block;
    } cases[] = {
        {"on time", timed, TaskFilter::inbox(), false, 0, day(6, 14, 0), TaskPriority::none, 0},
        {"spoken with a time gets a block", timed, TaskFilter::inbox(), true, 0, day(6, 14, 0),
            TaskPriority::none, 60},
        {"a day before 09:00", dayOnly, TaskFilter::inbox(), true, 0, day(6, 9, 0), TaskPriority::none, 0},
        {"today's list dates the reminder", noDate, TaskFilter::today(), false, 0, day(5, 8, 30),
            TaskPriority::none, 0},
        {"no date, no alert", noDate, TaskFilter::inbox(), false, 0, {}, TaskPriority::none, 0},
        {"default priority", result(u"medium"_s), TaskFilter::inbox(), false, 2, {}, TaskPriority::medium, 0},
        {"the line's priority wins", low, TaskFilter::inbox(), false, 2, {}, TaskPriority::low, 0},
        {"a default out of range is none", result(u"odd"_s), TaskFilter::inbox(), false, 7, {},
            TaskPriority::none, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Rows share one recorder, so it is emptied to keep the last row's titles out of this
        // row's check.
        m_reminders.synced.clear();
        TaskItem *task = add(c.result, c.filter, c.byVoice, c.defaultPriority);
        ASSERT_TRUE(task);
        EXPECT_EQ(task->alertDate(), c.alert);
        EXPECT_EQ(task->priority(), c.priority);
        EXPECT_EQ(task->blockMinutes(), c.block);
        EXPECT_EQ(m_reminders.synced, c.alert.isValid() ? QStringList{task->title()} : QStringList());
    }
}

TEST_F(QuickAddTest, BlankTitlesCreateNothing)
{
    const qsizetype before = m_context->fetch<TaskItem>().size();
    for (const QString &title : {QString(), u"   "_s, u"\t \u3000"_s}) {
        QuickAddResult r = result(title);
        r.day = day(6);
        EXPECT_EQ(add(r, TaskFilter::today()), nullptr);
    }
    EXPECT_EQ(m_context->fetch<TaskItem>().size(), before);
    TaskItem *trimmed = add(result(u"  우유 사기\t"_s), TaskFilter::inbox());
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->title(), u"우유 사기"_s);
}

TEST_F(QuickAddTest, TheParsedLineBecomesTheTask)
{
    // Renamed so that the tag in the line finds it; the parser returns the title as text and
    // create() looks the project up by it.
    m_b->setTitle(u"개인금융부"_s);
    const QuickAddResult parsed = QuickAddParser::parse(
        u"내일 14시 출시 일정 회의 #개인금융부 !p1 매주"_s, now, {m_a->title(), m_b->title()});
    TaskItem *task = add(parsed, TaskFilter::today());
    ASSERT_TRUE(task);
    EXPECT_EQ(task->title(), u"출시 일정 회의"_s);
    // The line's own 내일 wins over the day that today's list would fill in.
    EXPECT_EQ(task->dueDate(), day(6, 14, 0));
    EXPECT_TRUE(task->hasDueTime());
    EXPECT_EQ(task->priority(), TaskPriority::high);
    EXPECT_EQ(task->project(), m_b);
    EXPECT_EQ(task->repeatType(), RepeatType::weekly);
}

// One now serves parser, preview and create: 10:00 plus 30 minutes gives 10:30 in the text, the
// due date and the alert, as 알려줘 without a lead time reminds at the due moment.
TEST_F(QuickAddTest, ASpanFromNowIsTheDueTimeOfPreviewTaskAndReminder)
{
    const QuickAddResult parsed = QuickAddParser::parse(u"30분 후 빨래 꺼내기 알려줘"_s, now, {});
    EXPECT_EQ(QuickAdd::preview(parsed, now), u"03-05 10:30 · ⏰정시"_s);
    TaskItem *task = add(parsed, TaskFilter::today());
    ASSERT_TRUE(task);
    EXPECT_EQ(task->title(), u"빨래 꺼내기"_s);
    EXPECT_EQ(task->dueDate(), day(5, 10, 30));
    EXPECT_TRUE(task->hasDueTime());
    EXPECT_EQ(task->alertDate(), day(5, 10, 30));
    EXPECT_EQ(m_reminders.synced, QStringList{task->title()});
}

} // namespace
