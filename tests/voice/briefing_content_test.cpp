/*
 * Checks the wording of the Korean daily briefing: the spoken text in its short and long form, and
 * the body of the notification. Tasks go into the fixture's store and events into its calendar,
 * and each test then asks m_briefing directly for the text() or summary() of a day, so no test
 * here waits for a refresh. Both read the store when they are called, which is why tasks may be
 * added after start() has already run in SetUp.
 */
#include "fixtures/briefing_fixture.h"

using namespace Qt::StringLiterals;

namespace {

class BriefingContentTest : public BriefingFixture
{
protected:
    void SetUp() override
    {
        BriefingFixture::SetUp();
        m_briefing.start(m_context.get(), &m_calendar);
    }

    // Tuesday the 16th: tasks with and without a time, a weekly task due a week ago, an overdue
    // one, a done one and a project; events all day, across midnight, untitled and at lunch.
    void addFixtureDay()
    {
        addTask(u"회의"_s, dec(16, 9, 0), true);
        addTask(u"보고서"_s, dec(16), false);
        // The stored due date stays on the 9th. The task is therefore listed on the 16th and also
        // counts, with the one of the 14th, as one of the two overdue tasks.
        addTask(u"운동"_s, dec(9, 19, 0), true, RepeatType::weekly);
        addTask(u"지난 일"_s, dec(14), false);
        addTask(u"끝난 일"_s, dec(16, 10, 0), true, RepeatType::none, 2);
        addTask(u"프로젝트"_s, dec(16, 11, 0), true, RepeatType::none, 0, true);
        addTask(u"내일 일"_s, dec(17, 10, 0), true);
        // The shift keeps its own start, 22:00 on the 15th, and so sorts ahead of the 09:00
        // meeting. The untitled event is called 일정. The all-day event ends as the 17th begins, so
        // it is not listed on that day.
        m_calendar.setEvents({
            event(u"점심"_s, dec(16, 12, 30), dec(16, 13, 30)),
            event(QString(), dec(16, 15, 0), dec(16, 16, 0)),
            event(u"야간 근무"_s, dec(15, 22, 0), dec(16, 6, 0)),
            event(u"휴가"_s, dec(16), dec(17), true),
        });
        m_calendar.setStatus(CalendarService::Status::fullAccess);
    }
};

TEST_F(BriefingContentTest, AFixtureDayInSeoul)
{
    addFixtureDay();
    const struct
    {
        QDateTime day;
        // Names at most three items of a list and counts the rest: six on the 16th give three
        // names and 외 3개.
        QString shortText;
        // Names every item and closes with a wish for the day.
        QString longText;
        // Shows four timed items, one to a line, and counts the rest: 6 - 4 gives 일정 2개 더.
        QString body;
    } cases[] = {
        {dec(16, 14, 0),
            u"좋은 아침입니다. 12월 16일 화요일입니다. 오늘 일정은 6개입니다. 종일 휴가, 저녁 10시 야간 "
            u"근무, "
            u"오전 9시 회의 외 3개. 할 일은 1개입니다. 보고서. 기한이 지난 할 일이 2개 있습니다."_s,
            u"좋은 아침입니다. 12월 16일 화요일입니다. 오늘 일정은 6개입니다. 종일 휴가, 저녁 10시 야간 "
            u"근무, "
            u"오전 9시 회의, 오후 12시 30분 점심, 오후 3시 일정, 저녁 7시 운동. 할 일은 1개입니다. 보고서. "
            u"기한이 지난 할 일이 2개 있습니다. 오늘도 좋은 하루 보내세요."_s,
            u"종일 휴가\n22:00 야간 근무\n09:00 회의\n12:30 점심\n일정 2개 더\n할 일 1개 · 기한 지남 2개"_s},
        // Overdue tasks count only on today's briefing.
        {dec(17), u"좋은 아침입니다. 12월 17일 수요일입니다. 오늘 일정은 1개입니다. 오전 10시 내일 일."_s,
            u"좋은 아침입니다. 12월 17일 수요일입니다. 오늘 일정은 1개입니다. 오전 10시 내일 일. "
            u"오늘도 좋은 하루 보내세요."_s,
            u"10:00 내일 일"_s},
        {dec(18), u"좋은 아침입니다. 12월 18일 목요일입니다. 오늘은 예정된 일정과 할 일이 없습니다."_s,
            u"좋은 아침입니다. 12월 18일 목요일입니다. 오늘은 예정된 일정과 할 일이 없습니다. "
            u"오늘도 좋은 하루 보내세요."_s,
            u"오늘은 예정된 일정과 할 일이 없습니다."_s},
        // The weekly task comes round again.
        {dec(23), u"좋은 아침입니다. 12월 23일 화요일입니다. 오늘 일정은 1개입니다. 저녁 7시 운동."_s,
            u"좋은 아침입니다. 12월 23일 화요일입니다. 오늘 일정은 1개입니다. 저녁 7시 운동. "
            u"오늘도 좋은 하루 보내세요."_s,
            u"19:00 운동"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(m_briefing.text(c.day, *m_context, true), c.shortText);
        EXPECT_EQ(m_briefing.text(c.day, *m_context, false), c.longText);
        EXPECT_EQ(m_briefing.summary(c.day, *m_context), c.body);
    }
}

TEST_F(BriefingContentTest, WithoutFullCalendarAccessNoEventIsListed)
{
    addFixtureDay();
    m_calendar.setStatus(CalendarService::Status::writeOnly);
    EXPECT_EQ(
        m_briefing.summary(dec(16), *m_context), u"09:00 회의\n19:00 운동\n할 일 1개 · 기한 지남 2개"_s);
    // The calendar goes before full access comes back, so here it is the missing calendar alone
    // that keeps the events out.
    m_briefing.start(m_context.get(), nullptr);
    m_calendar.setStatus(CalendarService::Status::fullAccess);
    EXPECT_EQ(
        m_briefing.summary(dec(16), *m_context), u"09:00 회의\n19:00 운동\n할 일 1개 · 기한 지남 2개"_s);
}

TEST_F(BriefingContentTest, ListsAreCutForTheSoundAndTheBody)
{
    const struct
    {
        int timed;
        // Untimed tasks are named only in the spoken text; the body gives just their number.
        int untimed;
        QString shortLists;
        QString body;
    } cases[] = {
        {4, 0, u"오늘 일정은 4개입니다. 오전 8시 일정1, 오전 9시 일정2, 오전 10시 일정3 외 1개."_s,
            u"08:00 일정1\n09:00 일정2\n10:00 일정3\n11:00 일정4"_s},
        {5, 0, u"오늘 일정은 5개입니다. 오전 8시 일정1, 오전 9시 일정2, 오전 10시 일정3 외 2개."_s,
            u"08:00 일정1\n09:00 일정2\n10:00 일정3\n11:00 일정4\n일정 1개 더"_s},
        {0, 3, u"할 일은 3개입니다. 할일1, 할일2, 할일3."_s, u"할 일 3개"_s},
        {0, 5, u"할 일은 5개입니다. 할일1, 할일2, 할일3 외 2개."_s, u"할 일 5개"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 timed, %2 untimed").arg(c.timed).arg(c.untimed).toStdString());
        // The store lives through all cases, so the tasks of the case before have to go first.
        for (TaskItem *task : m_context->fetch<TaskItem>())
            m_context->remove(task);
        // Hours run from 8:00 for n = 1, so the order by time is also the order of the numbers.
        for (int n = 1; n <= c.timed; ++n)
            addTask(u"일정"_s + QString::number(n), dec(16, 7 + n, 0), true);
        for (int n = 1; n <= c.untimed; ++n)
            addTask(u"할일"_s + QString::number(n), dec(16), false);
        const QString prefix = u"좋은 아침입니다. 12월 16일 화요일입니다. "_s;
        EXPECT_EQ(m_briefing.text(dec(16), *m_context, true), prefix + c.shortLists);
        // The long form lists everything and never "외".
        EXPECT_FALSE(m_briefing.text(dec(16), *m_context, false).contains(u" 외 "_s));
        EXPECT_EQ(m_briefing.summary(dec(16), *m_context), c.body);
    }
}

TEST_F(BriefingContentTest, ADayWithOnlyOverdueTasks)
{
    addTask(u"지난 일"_s, dec(15, 18, 0), true);
    EXPECT_EQ(m_briefing.text(dec(16), *m_context, true),
        u"좋은 아침입니다. 12월 16일 화요일입니다. 오늘은 예정된 일정과 할 일이 없습니다. "
        u"기한이 지난 할 일이 1개 있습니다."_s);
    // The body leaves out the overdue count on an empty day, although the spoken text has it.
    EXPECT_EQ(m_briefing.summary(dec(16), *m_context), u"오늘은 예정된 일정과 할 일이 없습니다."_s);
    // With timed items but no untimed ones, the overdue count gets its own line.
    addTask(u"회의"_s, dec(16, 9, 0), true);
    EXPECT_EQ(m_briefing.summary(dec(16), *m_context), u"09:00 회의\n기한 지남 1개"_s);
}

} // namespace
