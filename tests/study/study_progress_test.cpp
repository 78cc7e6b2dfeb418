/*
 * Checks the progress arithmetic of a study project: storing a count, its label and fraction, the
 * days to the exam, the study days among them and the daily pace. The pace builds on the others,
 * dividing what remains by the study days left. The projects are plain items outside any store,
 * and the current time is passed in, so results depend on the row alone apart from the local time
 * zone.
 */
#include "core/store/dates.h"
#include "core/store/task_item.h"
#include "core/study/study.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Days of March 2025; the 3rd is a Monday.
QDateTime march(int d, int hour = 0, int minute = 0)
{
    return Dates::make(2025, 3, d, hour, minute);
}

std::unique_ptr<TaskItem> project(int done, int total, const QString &unit = u"강"_s,
    const QDateTime &exam = {}, const QList<StudySlot> &slots = {})
{
    auto item = std::make_unique<TaskItem>(u"토익"_s, exam, TaskPriority::none, true, march(1));
    // Stores the number as given, which lets the rows below hold states such as -2 of 10 or 150 of
    // 120.
    item->setProgressDone(done);
    item->setProgressTotal(total);
    item->setProgressUnit(unit);
    item->setStudySlots(slots);
    return item;
}

StudySlot on(QList<int> days)
{
    // Only the weekdays matter to these counts; the start of 08:00 and the 30 minutes are fixed
    // filler.
    return {std::move(days), 480, 30, std::nullopt};
}

} // namespace

TEST(StudyProgress, SetProgressStaysWithinTheTotal)
{
    // The stored value is held between 0 and the total; a total of 0 or less leaves only 0.
    const struct
    {
        int value;
        int total;
        int stored;
    } cases[] = {
        {-5, 120, 0},
        {200, 120, 120},
        {120, 120, 120},
        {37, 120, 37},
        {37, 0, 0},
        {37, -3, 0},
    };
    for (const auto &c : cases) {
        auto p = project(11, c.total);
        const QDateTime stamped = p->updatedAt();
        Study::setProgress(*p, c.value);
        EXPECT_EQ(p->progressDone(), c.stored) << c.value << " of " << c.total;
        EXPECT_EQ(p->updatedAt(), stamped) << "the caller stamps the edit";
    }
}

TEST(StudyProgress, LabelAndFraction)
{
    // The label shows the raw numbers while the fraction is held between 0 and 1: 150 of 120 reads
    // as it is but fills the bar just once. Without a positive total there is no label, and the
    // fraction is 0 instead of a division by zero.
    const struct
    {
        int done;
        int total;
        QString unit;
        QString label;
        double fraction;
    } cases[] = {
        {12, 120, u"강"_s, u"12/120강"_s, 0.1},
        {5, 10, QString(), u"5/10"_s, 0.5},
        {150, 120, u"쪽"_s, u"150/120쪽"_s, 1},
        {-2, 10, u"회"_s, u"-2/10회"_s, 0},
        {1, 3, u"장"_s, u"1/3장"_s, 1.0 / 3},
        {12, 0, u"강"_s, QString(), 0},
        {12, -4, u"강"_s, QString(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        auto p = project(c.done, c.total, c.unit);
        EXPECT_EQ(Study::progressLabel(*p), c.label);
        EXPECT_DOUBLE_EQ(Study::fraction(*p), c.fraction);
    }
}

TEST(StudyProgress, DaysLeftCountsCalendarDays)
{
    // Dates are compared, not hours: 23:50 to 00:10 is 20 minutes and still one day. From noon on
    // the 8th to midnight on the 10th is at most 36 hours, yet counts as 2.
    const struct
    {
        const char *name;
        QDateTime exam;
        QDateTime now;
        std::optional<int> left;
    } cases[] = {
        {"tomorrow just after midnight, late tonight", march(6, 0, 10), march(5, 23, 50), 1},
        {"today at any time", march(5, 23, 59), march(5, 0, 1), 0},
        {"yesterday", march(4), march(5, 12), -1},
        {"across the clock change of 9 March", march(10), march(8, 12), 2},
        {"a year ahead", Dates::make(2026, 3, 5), march(5, 12), 365},
        {"no exam date", QDateTime(), march(5), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary project lives until the end of this statement, which covers the call that
        // reads it.
        EXPECT_EQ(Study::daysLeft(*project(0, 10, u"강"_s, c.exam), c.now), c.left);
    }
}

TEST(StudyProgress, CountdownText)
{
    // The sign flips, so days ahead show a minus and days past a plus. The smallest int has no
    // positive counterpart in int, so its row fails if the value is negated without widening
    // first.
    const struct
    {
        int days;
        const char *text;
    } cases[] = {
        {0, "D-DAY"},
        {1, "D-1"},
        {5, "D-5"},
        {-1, "D+1"},
        {-3, "D+3"},
        {std::numeric_limits<int>::min(), "D+2147483648"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Study::dDay(c.days), QString::fromLatin1(c.text)) << c.days;
}

TEST(StudyProgress, StudyDaysLeftCountsSlotWeekdaysBeforeTheExam)
{
    // Today counts and the exam day does not: from Monday the 3rd to the 10th there are 7 days, of
    // which the 3rd, 5th and 7th match the first row. In the hundred-day row the Mondays fall on
    // days 0, 7 and so on to 98, which makes 15. Empty weekday lists mean every day, but numbers
    // outside 1 to 7 match none.
    const struct
    {
        const char *name;
        QDateTime today;
        QDateTime exam;
        QList<StudySlot> slots;
        int left;
    } cases[] = {
        {"Monday, Wednesday and Friday of this week", march(3, 9), march(10), {on({2}), on({4, 6})}, 3},
        {"no slots: every day", march(3, 9), march(10), {}, 7},
        {"slots without weekdays: every day", march(3, 9), march(10), {on({})}, 7},
        {"a hundred days of Mondays", march(3, 9), Dates::addingDays(march(3), 100), {on({2})}, 15},
        {"Sundays across the clock change", march(7, 9), march(14), {on({1})}, 1},
        {"only a Sunday, none before the exam", march(3, 9), march(7), {on({1})}, 0},
        {"weekday numbers that name no day", march(3, 9), march(10), {on({0, 9})}, 0},
        {"exam today", march(3, 9), march(3, 18), {}, 0},
        {"exam past", march(3, 9), march(1), {}, 0},
        {"no exam", march(3, 9), QDateTime(), {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Study::studyDaysLeft(*project(0, 10, u"강"_s, c.exam, c.slots), c.today), c.left);
    }
}

TEST(StudyProgress, PaceLineSaysHowMuchADayMustCover)
{
    const QDateTime today = march(3, 9);
    // Without slots every day to the exam is a study day, so the exam n days ahead gives n days.
    const auto examIn = [&](int days) { return Dates::addingDays(march(3), days); };
    // From 10 a day the pace is rounded up, below that it gets one decimal unless whole. The
    // choice uses the unrounded value: 249 over 25 is 9.96, so it prints as 10.0, while 1001 over
    // 100 is 10.01 and gives 11. The tie 1.25 prints as 1.2.
    const struct
    {
        const char *name;
        int done;
        int total;
        QString unit;
        QDateTime exam;
        QList<StudySlot> slots;
        // Being finished is decided before the exam is looked at, so that message appears with no
        // exam or a past one. Otherwise a missing total, no exam ahead or no study day left gives
        // no line, which also avoids dividing by zero.
        QString pace;
    } cases[] = {
        {"one decimal", 75, 120, u"강"_s, examIn(10), {}, u"남은 공부일 10일 · 하루 약 4.5강"_s},
        {"10 or more rounds up", 0, 125, u"쪽"_s, examIn(12), {}, u"남은 공부일 12일 · 하루 약 11쪽"_s},
        {"a third", 3, 10, u"문제"_s, examIn(3), {}, u"남은 공부일 3일 · 하루 약 2.3문제"_s},
        {"whole", 0, 8, u"장"_s, examIn(4), {}, u"남은 공부일 4일 · 하루 약 2장"_s},
        {"exactly ten", 0, 20, u"강"_s, examIn(2), {}, u"남은 공부일 2일 · 하루 약 10강"_s},
        {"9.96 is not whole", 1, 250, u"강"_s, examIn(25), {}, u"남은 공부일 25일 · 하루 약 10.0강"_s},
        {"10.01 rounds up", 0, 1001, u"강"_s, examIn(100), {}, u"남은 공부일 100일 · 하루 약 11강"_s},
        {"a tie is written as printf does", 0, 5, u"회"_s, examIn(4), {},
            u"남은 공부일 4일 · 하루 약 1.2회"_s},
        {"no unit", 0, 5, QString(), examIn(2), {}, u"남은 공부일 2일 · 하루 약 2.5"_s},
        {"study days from the slots", 0, 9, u"강"_s, march(10), {on({2, 4, 6})},
            u"남은 공부일 3일 · 하루 약 3강"_s},
        {"finished without an exam", 120, 120, u"강"_s, QDateTime(), {}, u"진도를 모두 마쳤어요"_s},
        {"past the total after the exam", 130, 120, u"강"_s, march(1), {}, u"진도를 모두 마쳤어요"_s},
        {"no total", 0, 0, u"강"_s, examIn(10), {}, QString()},
        {"no exam", 0, 120, u"강"_s, QDateTime(), {}, QString()},
        {"exam today", 0, 120, u"강"_s, march(3, 20), {}, QString()},
        {"exam past", 0, 120, u"강"_s, march(2), {}, QString()},
        {"only Sundays, none before the exam", 0, 120, u"강"_s, march(7), {on({1})}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Study::paceLabel(*project(c.done, c.total, c.unit, c.exam, c.slots), today), c.pace);
    }
}
