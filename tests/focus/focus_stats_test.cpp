/*
 * Checks the figures drawn from recorded focus sessions: today's count and minutes, the week's
 * count, the streak of days and the bars towards the daily goal. The session cases describe their
 * data relative to a given day; a helper writes it to a fresh store and returns it newest first,
 * and the FocusStats functions work on that list and an explicit current time. A session belongs
 * to the day it began, even if it ran past midnight.
 */
#include "core/focus/focus_stats.h"
#include "focus_fixture.h"

using namespace Qt::StringLiterals;
using Bar = FocusStats::Bar;

namespace {

struct Entry
{
    // Counted back from the date handed to `sessions`; -1 means tomorrow.
    int daysAgo;
    QTime at;
    int seconds;
    bool completed;
};

} // namespace

class FocusStatsTest : public FocusFixture
{
protected:
    // Each call opens a new store, so a case does not see the entries of the one before. The
    // pointers come from the current context, so use them before the next call.
    QList<PomodoroSession *> sessions(const QDateTime &now, const QList<Entry> &entries)
    {
        openStore(QString::number(++m_stores) + u".store"_s);
        for (const Entry &e : entries)
            addSession(QDateTime(now.date().addDays(-e.daysAgo), e.at), e.seconds, e.completed);
        return FocusStats::newestFirst(m_context->fetch<PomodoroSession>());
    }
    int m_stores = 0;
};

TEST_F(FocusStatsTest, TodaysFigures)
{
    const QDateTime now(QDate(2025, 3, 14), QTime(15, 0));
    const struct
    {
        const char *name;
        QList<Entry> entries;
        int done;
        // Whole minutes of completed and interrupted sessions together: 1500 + 1500 + 630 = 3630
        // seconds give 60, and 59 seconds give 0.
        int minutes;
    } cases[] = {
        {"nominal: nothing yet", {}, 0, 0},
        {"nominal: two completed and one ended early",
            {{0, QTime(9, 0), 1500, true}, {0, QTime(10, 0), 1500, true}, {0, QTime(11, 0), 630, false}}, 2,
            60},
        {"edge: under a minute in all", {{0, QTime(9, 0), 59, false}}, 0, 0},
        {"edge: begun yesterday before midnight",
            {{1, QTime(23, 50), 1500, true}, {0, QTime(0, 5), 60, false}}, 0, 1},
        {"edge: tomorrow's do not count", {{-1, QTime(9, 0), 1500, true}}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<PomodoroSession *> today = FocusStats::today(sessions(now, c.entries), now);
        EXPECT_EQ(FocusStats::done(today), c.done);
        EXPECT_EQ(FocusStats::focusedMinutes(today), c.minutes);
    }
}

TEST_F(FocusStatsTest, TodayKeepsTheNewestFirst)
{
    const QDateTime now(QDate(2025, 3, 14), QTime(15, 0));
    // Entered as 09:00, 13:00, 11:00, so that neither storage order nor its reverse can pass for
    // newest first.
    const auto today = FocusStats::today(
        sessions(now, {{0, QTime(9, 0), 60, true}, {0, QTime(13, 0), 60, true}, {0, QTime(11, 0), 60, true}}),
        now);
    ASSERT_EQ(today.size(), 3);
    EXPECT_EQ(today[0]->startDate().time(), QTime(13, 0));
    EXPECT_EQ(today[2]->startDate().time(), QTime(9, 0));
}

TEST_F(FocusStatsTest, WeekCountStartsOnTheChosenWeekday)
{
    // Sunday 16 March 2025.
    const QDateTime sunday(QDate(2025, 3, 16), QTime(20, 0));
    const QList<Entry> week{
        {0, QTime(9, 0), 1500, true}, // Sunday
        {1, QTime(9, 0), 1500, true}, // Saturday
        {6, QTime(9, 0), 1500, true}, // Monday
        {6, QTime(10, 0), 900, false}, // Monday, ended early
        {7, QTime(23, 50), 1500, true}, // the Sunday before, until after midnight
        {8, QTime(9, 0), 1500, true}, // the Saturday before
    };
    const struct
    {
        const char *name;
        QDateTime now;
        // Runs from 1 for Sunday to 7 for Saturday, unlike QDate::dayOfWeek, where 1 is Monday.
        int firstWeekday;
        // Completed sessions only. With Monday first, the week starts on 10 March and holds one
        // session each from Sunday, Saturday and Monday, so 3; the one begun on 9 March at 23:50
        // stays in the week before.
        int count;
    } cases[] = {
        {"nominal: the week begins on Sunday", sunday, 1, 1},
        {"nominal: the week began on Monday six days ago", sunday, 2, 3},
        {"nominal: the week begins on Saturday", sunday, 7, 2},
        {"edge: Monday is the first day of a Monday week", sunday.addDays(1), 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FocusStats::weekCount(sessions(sunday, week), c.now, c.firstWeekday), c.count);
    }
}

TEST_F(FocusStatsTest, FirstWeekdayAndGoalSettings)
{
    const QString key = Settings::firstWeekday.key;
    const struct
    {
        QVariant stored;
        // A number outside 1 to 7 moves to the nearer end, so -4 gives 1 and 9 gives 7; a missing
        // value or a text, even "2", gives 1.
        int weekday;
    } weekdays[] = {{QVariant(), 1}, {0, 1}, {-4, 1}, {2, 2}, {7, 7}, {9, 7}, {u"2"_s, 1}};
    for (const auto &w : weekdays) {
        SCOPED_TRACE(w.stored.toString().toStdString());
        if (w.stored.isValid())
            m_defaults.setValue(key, w.stored);
        else
            m_defaults.remove(key);
        EXPECT_EQ(FocusStats::firstWeekday(m_defaults), w.weekday);
    }
    EXPECT_EQ(FocusStats::goal(m_defaults), 4);
    // The goal is handed on as stored, even below zero; goalBars copes with that by giving at
    // least one bar.
    m_defaults.setValue(Settings::dailyFocusGoal.key, -2);
    EXPECT_EQ(FocusStats::goal(m_defaults), -2);
}

TEST_F(FocusStatsTest, StreakCountsDaysInARow)
{
    const QDateTime now(QDate(2025, 3, 17), QTime(8, 0)); // a Monday
    const struct
    {
        const char *name;
        QList<Entry> entries;
        // A day without a completed session ends the streak, except today, which may still get
        // one: sessions yesterday and the day before give 2, but a single one two days ago gives
        // 0.
        int streak;
    } cases[] = {
        {"nominal: none", {}, 0},
        {"nominal: yesterday and the day before, none today yet",
            {{1, QTime(9, 0), 1500, true}, {2, QTime(9, 0), 1500, true}}, 2},
        {"nominal: and one today",
            {{0, QTime(7, 0), 1500, true}, {1, QTime(9, 0), 1500, true}, {2, QTime(9, 0), 1500, true}}, 3},
        {"nominal: across the start of the week",
            {{0, QTime(7, 0), 1500, true}, {1, QTime(9, 0), 1500, true}, {2, QTime(9, 0), 1500, true},
                {3, QTime(9, 0), 1500, true}},
            4},
        {"edge: the last one two days ago", {{2, QTime(9, 0), 1500, true}}, 0},
        {"edge: a gap ends the streak",
            {{0, QTime(7, 0), 1500, true}, {2, QTime(9, 0), 1500, true}, {3, QTime(9, 0), 1500, true}}, 1},
        {"edge: interrupted sessions never count",
            {{0, QTime(7, 0), 1500, false}, {1, QTime(9, 0), 600, false}}, 0},
        {"edge: begun before midnight counts for that day",
            {{1, QTime(23, 50), 1500, true}, {2, QTime(9, 0), 1500, true}}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FocusStats::streak(sessions(now, c.entries), now), c.streak);
    }
}

TEST(FocusStats, GoalBars)
{
    const struct
    {
        const char *name;
        int goal;
        int done;
        bool focusActive;
        // Done bars stop at the goal, so 6 done of 4 fill four bars. A focus under way marks the
        // first bar after the done ones, if one is left.
        QList<Bar> bars;
    } cases[] = {
        {"nominal: none done", 4, 0, false, {Bar::open, Bar::open, Bar::open, Bar::open}},
        {"nominal: a focus under way", 4, 2, true, {Bar::done, Bar::done, Bar::underWay, Bar::open}},
        {"nominal: no focus under way", 4, 2, false, {Bar::done, Bar::done, Bar::open, Bar::open}},
        {"edge: more done than the goal", 4, 6, true, {Bar::done, Bar::done, Bar::done, Bar::done}},
        {"edge: a goal of 0", 0, 0, true, {Bar::underWay}},
        {"edge: a negative goal", -3, 0, false, {Bar::open}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FocusStats::goalBars(c.goal, c.done, c.focusActive), c.bars);
    }
    // The cap keeps a huge stored goal from building a list of that length.
    EXPECT_EQ(FocusStats::goalBars(1'000'000'000, 0, false).size(), FocusStats::maxBars);
}
