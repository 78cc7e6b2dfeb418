/*
 * Checks when briefings are scheduled, replaced and removed, and what becomes of their sound
 * files. A refresh puts one request per remaining day into m_center, has m_voice render the spoken
 * text, and leaves a sound file in the folder of m_audio. Tests either call refresh() and wait for
 * its future, or move m_clock forward to let the delayed refreshes after a start, a save, a
 * calendar change or midnight come due. Rendering ends asynchronously, so moving the clock alone
 * is not enough: results of a timed refresh are awaited with qWaitFor.
 */
#include "core/tasks/notification_service.h"
#include "fixtures/briefing_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class BriefingSchedulerTest : public BriefingFixture
{
protected:
    void SetUp() override
    {
        BriefingFixture::SetUp();
        m_defaults.setValue(Settings::briefingEnabled.key, true);
    }

    void refresh(bool force)
    {
        // The wait runs the event loop, which the refresh needs to finish. With force set, the
        // refresh schedules again even if nothing has changed.
        QFuture<void> run = m_briefing.refresh(force);
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }));
    }
    QList<NotificationRequest> briefings() const
    {
        // Picks requests by the prefix of their identifier, so task reminders in the same center
        // don't count, and sorts them by fire date so that first() is the nearest day.
        QList<NotificationRequest> found;
        for (const NotificationRequest &request : m_center.pendingRequests()) {
            if (request.identifier.startsWith(u"briefing-"_s))
                found.append(request);
        }
        std::sort(
            found.begin(), found.end(), [](const auto &a, const auto &b) { return a.fireDate < b.fireDate; });
        return found;
    }
    QStringList briefingIDs() const
    {
        QStringList ids;
        for (const NotificationRequest &request : briefings())
            ids.append(request.identifier);
        return ids;
    }
    QString soundPath(const QString &name) const { return QDir(m_audio.folder()).filePath(name); }
    void writeSound(const QString &name, qint64 ageSecs)
    {
        QDir().mkpath(m_audio.folder());
        QFile file(soundPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        // The byte has to reach the file before its time is set; a write as late as the close
        // would give the file a new modification time.
        file.flush();
        // The age is measured from the test's clock, not from the real time of the machine.
        ASSERT_TRUE(file.setFileTime(m_clock.now().addSecs(-ageSecs), QFileDevice::FileModificationTime));
    }
    // Sets the time every sound file was last written.
    void stampSounds(const QDateTime &modified)
    {
        for (const QString &name : QDir(m_audio.folder()).entryList(QDir::Files)) {
            QFile file(soundPath(name));
            // Append mode opens the file for setting its time without cutting off its contents.
            ASSERT_TRUE(file.open(QIODevice::Append));
            ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
    }
    QStringList soundFiles() const { return QDir(m_audio.folder()).entryList(QDir::Files); }
    void start() { m_briefing.start(m_context.get(), &m_calendar); }
    static QStringList days(int from, int to)
    {
        // Both ends are included: days(16, 22) gives seven identifiers. The numbers are not
        // padded, so days below 10 would come out with one digit.
        QStringList ids;
        for (int d = from; d <= to; ++d)
            ids.append(u"briefing-2025-12-"_s + QString::number(d));
        return ids;
    }
};

TEST_F(BriefingSchedulerTest, EachOfTheNextSevenDaysGetsASpokenRequest)
{
    start();
    addTask(u"회의"_s, dec(16, 9, 0), true);
    refresh(false);
    const QList<NotificationRequest> requests = briefings();
    ASSERT_EQ(requests.size(), 7);
    QStringList spoken;
    for (int n = 0; n < 7; ++n) {
        SCOPED_TRACE(n);
        // At the start of the test the clock stands before 7:30 on the 16th, so today is the first
        // of the seven days.
        const QDateTime day = dec(16 + n);
        const NotificationRequest &r = requests[n];
        EXPECT_EQ(r.identifier, u"briefing-2025-12-"_s + QString::number(16 + n));
        EXPECT_EQ(r.title, u"오늘의 브리핑"_s);
        EXPECT_EQ(r.body, m_briefing.summary(day, *m_context));
        EXPECT_EQ(r.fireDate, dec(16 + n, 7, 30));
        EXPECT_EQ(r.sound, u"Brindlewick-"_s + r.identifier + u".wav"_s);
        EXPECT_TRUE(QFile::exists(soundPath(r.sound)));
        // The sound uses the short form of the text.
        spoken.append(m_briefing.text(day, *m_context, true));
    }
    EXPECT_EQ(requests.first().body, u"09:00 회의"_s);
    // Also fixes the order: the days are rendered one after the other, from the nearest to the
    // last, and each once.
    EXPECT_EQ(m_voice.texts(), spoken);
}

TEST_F(BriefingSchedulerTest, TheTimeOfDayDecidesWhichDaysAreLeft)
{
    start();
    const struct
    {
        const char *name;
        QDateTime now;
        // An invalid variant stands for a setting that was never made, which gives the default of
        // 7:30. A value that is no integer, such as the text 8 or a bool, is read the same way.
        QVariant hour;
        QVariant minute;
        // The week ends on the 22nd even when today's time has passed, which leaves six days
        // instead of seven. Hour 25 gives midnight; that is already over at 6:00 on the 16th, so
        // the 17th comes first.
        QStringList ids;
        QDateTime firstFire;
    } cases[] = {
        {"a minute before", dec(16, 7, 29), {}, {}, days(16, 22), dec(16, 7, 30)},
        {"from the start of the minute on", dec(16, 7, 30), {}, {}, days(17, 22), dec(17, 7, 30)},
        {"later in the day", dec(16, 7, 30).addSecs(30), {}, {}, days(17, 22), dec(17, 7, 30)},
        {"an hour of its own", dec(16, 7, 30), 21, 5, days(16, 22), dec(16, 21, 5)},
        {"not integers read as 7:30", dec(16, 6, 0), u"8"_s, true, days(16, 22), dec(16, 7, 30)},
        {"no such hour: the start of the day", dec(16, 6, 0), 25, 0, days(17, 22), dec(17)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_clock.setNow(c.now);
        c.hour.isValid() ? m_defaults.setValue(Settings::briefingHour.key, c.hour)
                         : m_defaults.remove(Settings::briefingHour.key);
        c.minute.isValid() ? m_defaults.setValue(Settings::briefingMinute.key, c.minute)
                           : m_defaults.remove(Settings::briefingMinute.key);
        // Forced, since neighbouring cases can expect the same days and each should schedule
        // afresh.
        refresh(true);
        EXPECT_EQ(briefingIDs(), c.ids);
        ASSERT_FALSE(briefings().isEmpty());
        EXPECT_EQ(briefings().first().fireDate, c.firstFire);
    }
}

TEST_F(BriefingSchedulerTest, WithoutSpokenRemindersTheDefaultSoundPlays)
{
    start();
    m_defaults.setValue(Settings::spokenReminders.key, false);
    refresh(false);
    ASSERT_EQ(briefings().size(), 7);
    for (const NotificationRequest &r : briefings())
        EXPECT_TRUE(r.sound.isEmpty()) << r.identifier.toStdString();
    // Not only is the request without a sound, nothing is rendered for it either.
    EXPECT_TRUE(m_voice.texts().isEmpty());
    EXPECT_TRUE(soundFiles().isEmpty());
}

TEST_F(BriefingSchedulerTest, TurningItOffRemovesEveryBriefingAndKeepsTaskReminderSounds)
{
    start();
    refresh(false);
    ASSERT_EQ(briefings().size(), 7);
    const NotificationRequest taskReminder{u"task-A"_s, u"회의"_s, u"오늘 09:00"_s, {}, dec(16, 8, 50)};
    m_center.add(taskReminder);
    writeSound(u"Brindlewick-task-A.wav"_s, 3600);
    writeSound(u"Brindlewick-task-B.wav"_s, 3600);
    // Makes every file a day old, those of the seven briefings included, so that age protects none
    // of them from the pruning.
    stampSounds(m_clock.now().addDays(-1));

    m_defaults.setValue(Settings::briefingEnabled.key, false);
    refresh(false);
    // Switching off takes out the briefings only; the reminder in the same center is left as it
    // was.
    EXPECT_EQ(m_center.pendingRequests(), QList<NotificationRequest>{taskReminder});
    // The pending reminder keeps its sound; the rest is pruned once old enough.
    EXPECT_EQ(soundFiles(), QStringList{u"Brindlewick-task-A.wav"_s});
}

TEST_F(BriefingSchedulerTest, AFreshSoundOutlivesItsRequestForTwoMinutes)
{
    start();
    refresh(false);
    stampSounds(m_clock.now());
    m_defaults.setValue(Settings::briefingEnabled.key, false);
    refresh(false);
    EXPECT_TRUE(briefings().isEmpty());
    EXPECT_EQ(soundFiles().size(), 7);
    // Exactly 120 seconds old is still kept; at 121 the files go. The rule is older than two
    // minutes, not two minutes or older.
    m_clock.setNow(m_clock.now().addSecs(120));
    refresh(true);
    EXPECT_EQ(soundFiles().size(), 7);
    m_clock.setNow(m_clock.now().addSecs(1));
    refresh(true);
    EXPECT_TRUE(soundFiles().isEmpty());
}

TEST_F(BriefingSchedulerTest, AnUnchangedBriefingIsLeftAloneUnlessForced)
{
    start();
    refresh(false);
    // Takes the requests out behind the scheduler's back. The plain refresh compares with what it
    // scheduled last, not with what the center holds, so it does not bring them back.
    m_center.removePending(briefingIDs());
    refresh(false);
    EXPECT_TRUE(briefings().isEmpty());
    EXPECT_EQ(m_voice.texts().size(), 7);
    refresh(true);
    EXPECT_EQ(briefings().size(), 7);
    // Seven texts from the first refresh and seven from the forced one; the plain refresh between
    // them rendered none.
    EXPECT_EQ(m_voice.texts().size(), 14);
}

TEST_F(BriefingSchedulerTest, WhatTheNotificationSaysOrShowsDecidesARescheduling)
{
    start();
    // Five timed tasks today: the sound names three, the body four.
    QList<TaskItem *> tasks;
    for (int n = 1; n <= 5; ++n)
        tasks.append(addTask(u"일정"_s + QString::number(n), dec(16, 8 + n, 0), true));
    refresh(false);
    const struct
    {
        const char *name;
        // The changes add up from case to case, so each expected body also carries the titles and
        // times set by the cases before it.
        std::function<void()> change;
        bool reschedules;
        QString todaysBody;
    } cases[] = {
        {"the fifth title is in neither", [&] { tasks[4]->setTitle(u"다섯째"_s); }, false,
            u"09:00 일정1\n10:00 일정2\n11:00 일정3\n12:00 일정4\n일정 1개 더"_s},
        {"the fourth title is in the body", [&] { tasks[3]->setTitle(u"넷째"_s); }, true,
            u"09:00 일정1\n10:00 일정2\n11:00 일정3\n12:00 넷째\n일정 1개 더"_s},
        {"a moved time", [&] { tasks[0]->setDueDate(dec(16, 8, 15)); }, true,
            u"08:15 일정1\n10:00 일정2\n11:00 일정3\n12:00 넷째\n일정 1개 더"_s},
        {"another minute", [&] { m_defaults.setValue(Settings::briefingMinute.key, 45); }, true,
            u"08:15 일정1\n10:00 일정2\n11:00 일정3\n12:00 넷째\n일정 1개 더"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the change, so the comparison below counts only what this case renders.
        const qsizetype rendered = m_voice.texts().size();
        c.change();
        refresh(false);
        // One change renders the whole week again, not just the day it touches: seven new texts or
        // none.
        EXPECT_EQ(m_voice.texts().size(), rendered + (c.reschedules ? 7 : 0));
        ASSERT_EQ(briefings().size(), 7);
        EXPECT_EQ(briefings().first().body, c.todaysBody);
    }
    // Only the minute was set, so the hour is still the default 7.
    EXPECT_EQ(briefings().first().fireDate, dec(16, 7, 45));
}

TEST_F(BriefingSchedulerTest, StoreSavesAndCalendarChangesRefreshAfterAQuietMoment)
{
    TaskItem *task = addTask(u"회의"_s, dec(16, 9, 0), true);
    save();
    start();
    // The first refresh after a start waits one second; a millisecond earlier there is nothing.
    m_clock.advance(999ms);
    EXPECT_TRUE(briefings().isEmpty());
    m_clock.advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return briefings().size() == 7; }));

    // A burst of saves: one refresh, three seconds after the last.
    task->setTitle(u"주간 회의"_s);
    save();
    m_clock.advance(2s);
    task->setDueDate(dec(16, 10, 0));
    save();
    // Four seconds have passed since the first save but only two since the last. A wait that did
    // not begin anew with each save would have ended by now.
    m_clock.advance(2s);
    // Gives a refresh that came too early the chance to show itself before the old body is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(briefings().first().body, u"09:00 회의"_s);
    m_clock.advance(1s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return briefings().first().body == u"10:00 주간 회의"_s; }));

    m_calendar.setStatus(CalendarService::Status::fullAccess);
    // Status and events change at the same moment on the clock, so the three seconds run from
    // here.
    m_calendar.setEvents({event(u"점심"_s, dec(16, 12, 0), dec(16, 13, 0))});
    m_clock.advance(2999ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(briefings().first().body, u"10:00 주간 회의"_s);
    m_clock.advance(1ms);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return briefings().first().body == u"10:00 주간 회의\n12:00 점심"_s; }));
}

TEST_F(BriefingSchedulerTest, TheWeekMovesOnAtEachNewDay)
{
    start();
    m_clock.advance(BriefingScheduler::startDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return briefings().size() == 7; }));
    // Seven days from the 16th on end with the 22nd.
    EXPECT_EQ(briefings().last().identifier, u"briefing-2025-12-22"_s);
    // Midnight, then the quiet moment after it.
    m_clock.advance(
        std::chrono::milliseconds(m_clock.now().msecsTo(dec(17))) + BriefingScheduler::changeDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return briefings().last().identifier == u"briefing-2025-12-23"_s; }));
    EXPECT_EQ(briefings().size(), 7);
    EXPECT_EQ(briefings().first().identifier, u"briefing-2025-12-17"_s);
}

TEST_F(BriefingSchedulerTest, StartRestoresTheRemindersOfOpenTasks)
{
    const struct
    {
        QString title;
        QDateTime alert;
        RepeatType repeat;
        int status;
        // A reminder is restored if its task is not done, has an alert date, and that date is
        // still ahead or the task repeats.
        bool restored;
    } cases[] = {
        {u"다가올 알림"_s, dec(16, 9, 0), RepeatType::none, 0, true},
        {u"지난 반복 알림"_s, dec(9, 9, 0), RepeatType::weekly, 0, true},
        {u"지난 알림"_s, dec(15, 9, 0), RepeatType::none, 0, false},
        {u"알림 없는 반복"_s, QDateTime(), RepeatType::daily, 0, false},
        {u"끝난 일"_s, dec(16, 9, 0), RepeatType::none, 2, false},
        {u"진행 중"_s, dec(16, 9, 0), RepeatType::none, 1, true},
    };
    QStringList expected;
    for (const auto &c : cases) {
        // Without an alert the task still gets a due date, so what keeps it out is the missing
        // alert and nothing else.
        TaskItem *task = addTask(c.title, c.alert.isValid() ? c.alert : dec(16), true, c.repeat, c.status);
        task->setAlertDate(c.alert);
        if (c.restored)
            expected.append(c.title);
    }
    start();
    // Checked without moving the clock: the reminders are handed over within start() itself, in
    // the order of the tasks, and don't wait for the first refresh.
    EXPECT_EQ(m_reminders.synced, expected);
    // Started once: a later start only hands over the store and the calendar.
    start();
    EXPECT_EQ(m_reminders.synced, expected);
}

TEST_F(BriefingSchedulerTest, OnlyTheInstalledProgramSchedules)
{
    TaskItem *task = addTask(u"회의"_s, dec(16, 9, 0), true);
    task->setAlertDate(dec(16, 8, 50));
    Platform::setInstalledAppOverride(false);
    start();
    save();
    // Longer than the delay after a start and the one after a save together, so either would have
    // fired.
    m_clock.advance(10s);
    refresh(true);
    EXPECT_TRUE(m_center.pendingRequests().isEmpty());
    EXPECT_TRUE(m_reminders.synced.isEmpty());
    // The store is handed over all the same; only the scheduling is held back.
    EXPECT_EQ(m_briefing.context(), m_context.get());

    // Nor does it once the store is gone.
    Platform::setInstalledAppOverride(true);
    // The scheduler was given only a plain pointer to the store, and a refresh after the store's
    // end has to finish without scheduling.
    m_context.reset();
    refresh(true);
    EXPECT_TRUE(m_center.pendingRequests().isEmpty());
}

} // namespace
