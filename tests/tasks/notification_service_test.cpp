/*
 * Drives the notification service against an in-memory center, a clock set by hand and a settings
 * file in a temporary folder, then inspects the pending requests. `sync` files a task's requests
 * at once with the default sound and asks the renderer for a spoken one. When that future
 * finishes, the request is replaced by one with the sound, unless a newer `sync` or a `cancel`
 * came in between. The renderer is scripted, so a test decides when and in what order renderings
 * finish.
 */
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/task_item.h"
#include "core/tasks/notification_service.h"
#include "core/text/spoken_text.h"
#include "platform/api/in_memory_notification_center.h"
#include "platform/api/installed_app.h"
#include "platform/api/manual_clock.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A renderer whose sounds finish when the test says so.
struct ScriptedRenderer
{
    QStringList keys;
    QStringList texts;
    // Parallel to `keys` and `texts` as calls come in, so `finish(0, ...)` answers the first
    // request. QPromise can only be moved, hence the shared_ptr inside a QList.
    QList<std::shared_ptr<QPromise<std::optional<QString>>>> promises;

    NotificationService::SoundRenderer function()
    {
        // The returned function keeps a pointer to this object, which must therefore stay in place
        // and outlive the service that calls it.
        return [this](const QString &key, const QString &text) {
            keys.append(key);
            texts.append(text);
            auto promise = std::make_shared<QPromise<std::optional<QString>>>();
            promise->start();
            promises.append(promise);
            return promise->future();
        };
    }
    void finish(qsizetype index, std::optional<QString> sound)
    {
        // The result has to be added before `finish()`, since a finished promise takes no more
        // results.
        promises[index]->addResult(sound);
        promises[index]->finish();
        // Lets work queued by the finished future run in the service. The second pass picks up
        // events that the first one posted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

// GoogleTest builds a new fixture for each test, so requests, settings and renderings do not carry
// over. Only the installed-app override lives outside the object, and `TearDown` resets it.
class NotificationServiceTest : public ::testing::Test
{
protected:
    // Wednesday 5 March 2025, in Seoul.
    QDateTime at(int day, int hour, int minute, int second = 0) const
    {
        return Dates::make(2025, 3, day, hour, minute, second);
    }

    void SetUp() override
    {
        // Without this the service neither adds nor removes requests, as the last test shows.
        Platform::setInstalledAppOverride(true);
        m_defaults = std::make_unique<Defaults>(m_dir.filePath(u"settings.json"_s));
        m_service = std::make_unique<NotificationService>(m_center, m_clock, m_defaults.get());
        m_service->setSoundRenderer(m_renderer.function());
    }
    void TearDown() override { Platform::setInstalledAppOverride(std::nullopt); }

    // An invalid `due` makes a task without a due date or time, and an invalid `alert` one without
    // a reminder.
    std::unique_ptr<TaskItem> task(
        const QDateTime &due, const QDateTime &alert, RepeatType repeat = RepeatType::none)
    {
        auto item = std::make_unique<TaskItem>(u"회의"_s, due, TaskPriority::none, false, m_clock.now());
        item->setHasDueTime(due.isValid());
        item->setAlertDate(alert);
        item->setRepeatType(repeat);
        return item;
    }

    // Keeps the order in which the center lists the requests. `fireDates` uses the same order, so
    // both lists can be compared position by position.
    QStringList pendingIDs() const
    {
        QStringList ids;
        for (const NotificationRequest &r : m_center.pendingRequests())
            ids.append(r.identifier);
        return ids;
    }
    QList<QDateTime> fireDates() const
    {
        QList<QDateTime> dates;
        for (const NotificationRequest &r : m_center.pendingRequests())
            dates.append(r.fireDate);
        return dates;
    }

    QTemporaryDir m_dir;
    // Time stands at 9:55 until a test calls `setNow`, so "ahead" and "past" do not depend on the
    // real date.
    ManualClock m_clock{Dates::make(2025, 3, 5, 9, 55)};
    InMemoryNotificationCenter m_center;
    std::unique_ptr<Defaults> m_defaults;
    ScriptedRenderer m_renderer;
    // Declared last so that it is destroyed first, while the center, clock, settings and renderer
    // it was given still exist.
    std::unique_ptr<NotificationService> m_service;
};

TEST_F(NotificationServiceTest, IdsAreTheBaseAndThreeOccurrences)
{
    EXPECT_EQ(NotificationService::ids(u"task-AB"_s),
        (QStringList{u"task-AB"_s, u"task-AB-r1"_s, u"task-AB-r2"_s, u"task-AB-r3"_s}));
}

TEST_F(NotificationServiceTest, DoneTaskOrTaskWithoutAlertLosesItsRequests)
{
    const struct
    {
        const char *name;
        bool done;
        bool alert;
    } cases[] = {{"done with alert", true, true}, {"open without alert", false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto t = task(at(5, 12, 0), c.alert ? at(5, 11, 0) : QDateTime());
        if (c.done)
            t->setStatus(TaskStatus::done, m_clock.now());
        const QString base = t->notificationID();
        // Stand in for requests of an earlier sync: one under the base id and one under an
        // occurrence id. Both must go, while the pomodoro request belongs to something else and
        // must survive.
        m_center.add({base, u"old"_s, {}, {}, at(6, 9, 0)});
        m_center.add({base + u"-r2"_s, u"old"_s, {}, {}, at(7, 9, 0)});
        m_center.add({u"pomodoro-phase-end"_s, u"other"_s, {}, {}, at(6, 9, 0)});
        m_service->sync(*t);
        EXPECT_EQ(pendingIDs(), QStringList{u"pomodoro-phase-end"_s});
        // Leaves the center empty for the next row.
        m_center.removePending({u"pomodoro-phase-end"_s});
    }
}

TEST_F(NotificationServiceTest, SingleTaskGetsOneRequestOnlyWhileItsAlertIsAhead)
{
    // The alert carries 45 seconds, to show that the fire date is not cut to the minute.
    auto ahead = task(at(5, 12, 0), at(5, 11, 30, 45));
    m_service->sync(*ahead);
    ASSERT_EQ(m_center.pendingRequests().size(), 1);
    const NotificationRequest r = m_center.pendingRequests().first();
    EXPECT_EQ(r.identifier, u"task-"_s + ahead->uid().toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(r.title, u"회의"_s);
    EXPECT_EQ(r.body, u"오늘 12:00"_s);
    // Still the default sound, because no rendering has been finished.
    EXPECT_EQ(r.sound, QString());
    EXPECT_EQ(r.fireDate, at(5, 11, 30, 45));

    // One second in the past is enough to get no request. The one for the other task is left
    // alone.
    auto past = task(at(5, 12, 0), m_clock.now().addSecs(-1));
    m_service->sync(*past);
    EXPECT_EQ(pendingIDs(), QStringList{ahead->notificationID()});
}

TEST_F(NotificationServiceTest, RepeatingTaskSchedulesTheNextOccurrencesWithTheSameLead)
{
    // The lead is the distance from alert to due and is applied to every occurrence. Due 10:00
    // with alert 9:50 gives 9:50 on each following day; an alert 30 minutes after the due time
    // stays 30 minutes after. A passed alert drops only the base request, and the suffixes still
    // start at `-r1`. In the yearly row 2027 is 730 days ahead and fits into 800, but 2028 is 1096
    // days ahead and does not.
    const struct
    {
        const char *name;
        QDateTime now;
        RepeatType repeat;
        QDateTime due;
        QDateTime alert;
        QStringList suffixes;
        QList<QDateTime> fires;
    } cases[] = {
        {"own alert passed", at(5, 9, 55), RepeatType::daily, at(5, 10, 0), at(5, 9, 50),
            {u"-r1"_s, u"-r2"_s, u"-r3"_s}, {at(6, 9, 50), at(7, 9, 50), at(8, 9, 50)}},
        {"own alert ahead", at(5, 9, 45), RepeatType::daily, at(5, 10, 0), at(5, 9, 50),
            {u""_s, u"-r1"_s, u"-r2"_s, u"-r3"_s}, {at(5, 9, 50), at(6, 9, 50), at(7, 9, 50), at(8, 9, 50)}},
        {"yearly: two occurrences inside 800 days", at(5, 9, 45), RepeatType::yearly, at(5, 10, 0),
            at(5, 9, 50), {u""_s, u"-r1"_s, u"-r2"_s},
            {at(5, 9, 50), Dates::make(2026, 3, 5, 9, 50), Dates::make(2027, 3, 5, 9, 50)}},
        {"alert after the due time", at(5, 9, 0), RepeatType::weekly, at(5, 10, 0), at(5, 10, 30),
            {u""_s, u"-r1"_s, u"-r2"_s, u"-r3"_s},
            {at(5, 10, 30), at(12, 10, 30), at(19, 10, 30), at(26, 10, 30)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before `sync`, which compares the task's own alert with the current time.
        m_clock.setNow(c.now);
        auto t = task(c.due, c.alert, c.repeat);
        m_service->sync(*t);
        QStringList expected;
        for (const QString &suffix : c.suffixes)
            expected.append(t->notificationID() + suffix);
        EXPECT_EQ(pendingIDs(), expected);
        EXPECT_EQ(fireDates(), c.fires);
        // Each body is worded from the day its own request fires, so even the one a week ahead
        // says "today".
        for (const NotificationRequest &r : m_center.pendingRequests())
            EXPECT_EQ(r.body, u"오늘 10:00"_s) << r.identifier.toStdString();
        // Given only the base id, `cancel` must also remove the `-r` requests.
        m_service->cancel(t->notificationID());
        EXPECT_TRUE(m_center.pendingRequests().isEmpty());
    }
}

TEST_F(NotificationServiceTest, RepeatingTaskWithoutDueDateGetsOnlyItsOwnRequest)
{
    // Later occurrences are derived from the due date. Without one, even a daily task gets just
    // its own alert, with the general text.
    auto t = task(QDateTime(), at(5, 18, 0), RepeatType::daily);
    m_service->sync(*t);
    EXPECT_EQ(pendingIDs(), QStringList{t->notificationID()});
    EXPECT_EQ(m_center.pendingRequests().first().body, u"할 일 알림"_s);
}

TEST(NotificationServiceBody, DependsOnTheDueDateAndItsTime)
{
    const QDateTime alert = Dates::make(2025, 3, 5, 21, 0);
    // Days are counted by calendar date from the alert: 9:30 the next morning is "tomorrow"
    // although it is only 12.5 hours after 21:00. From the third day on the date is written out. A
    // due date without a time gets its own wording with the date, even when it is tomorrow.
    const struct
    {
        const char *name;
        QDateTime due;
        bool hasTime;
        QString body;
    } cases[] = {
        {"no due date", QDateTime(), false, u"할 일 알림"_s},
        {"tomorrow with a time", Dates::make(2025, 3, 6, 9, 30), true, u"내일 09:30"_s},
        {"the day after", Dates::make(2025, 3, 7, 9, 30), true, u"모레 09:30"_s},
        {"further ahead", Dates::make(2025, 3, 12, 8, 5), true, u"3월 12일 수요일 08:05"_s},
        {"date only", Dates::make(2025, 3, 6), false, u"마감: 3월 6일 (목)"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotificationService::reminderBody(c.due, c.hasTime, alert), c.body);
    }
}

TEST_F(NotificationServiceTest, SpokenSoundReplacesTheDefaultOnceRendered)
{
    auto t = task(at(5, 12, 0), at(5, 11, 0));
    m_service->sync(*t);
    ASSERT_EQ(m_renderer.keys, QStringList{t->notificationID()});
    // The spoken text is built separately from the written body, from the title, the due date and
    // its time flag, and the alert.
    EXPECT_EQ(m_renderer.texts.first(), SpokenText::reminder(u"회의"_s, at(5, 12, 0), true, at(5, 11, 0)));
    EXPECT_EQ(m_center.pendingRequests().first().sound, QString());

    m_renderer.finish(0, u"Brindlewick-x.wav"_s);
    // Still one request: the sound arrives by replacing the request under the same id, and title
    // and time text are kept.
    ASSERT_EQ(m_center.pendingRequests().size(), 1);
    EXPECT_EQ(m_center.pendingRequests().first().sound, u"Brindlewick-x.wav"_s);
    EXPECT_EQ(m_center.pendingRequests().first().body, u"오늘 12:00"_s);
}

TEST_F(NotificationServiceTest, OnlyTheNewestRenderingAttachesItsSound)
{
    auto t = task(at(5, 12, 0), at(5, 11, 0));
    m_service->sync(*t);
    // The second sync makes the first rendering stale although both use the same key, so the key
    // alone cannot tell them apart.
    m_service->sync(*t);
    ASSERT_EQ(m_renderer.promises.size(), 2);
    m_renderer.finish(0, u"first.wav"_s);
    // The outdated result arrives first and must change nothing; the newer one is still awaited.
    EXPECT_EQ(m_center.pendingRequests().first().sound, QString());
    m_renderer.finish(1, u"second.wav"_s);
    EXPECT_EQ(m_center.pendingRequests().first().sound, u"second.wav"_s);
}

TEST_F(NotificationServiceTest, CancelStopsARenderingInFlight)
{
    auto t = task(at(5, 12, 0), at(5, 11, 0));
    m_service->sync(*t);
    m_service->cancel(t->notificationID());
    // A rendering that finishes after the cancel must not bring the request back.
    m_renderer.finish(0, u"late.wav"_s);
    EXPECT_TRUE(m_center.pendingRequests().isEmpty());
}

TEST_F(NotificationServiceTest, SpokenRemindersOffRendersNothing)
{
    // Only a stored false turns the spoken sounds off; a value of another type reads as on.
    const struct
    {
        const char *name;
        QVariant value;
        bool spoken;
    } cases[] = {
        {"absent", QVariant(), true},
        {"false", false, false},
        {"true", true, true},
        {"integer 0", 0, true},
        {"text false", u"false"_s, true},
    };
    const QString key = Settings::spokenReminders.key;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An invalid QVariant stands for a key that is not stored, so the key is removed. Every
        // row sets or removes it, which clears what the row before left.
        if (c.value.isValid())
            m_defaults->setValue(key, c.value);
        else
            m_defaults->remove(key);
        m_renderer.keys.clear();
        auto t = task(at(5, 12, 0), at(5, 11, 0));
        m_service->sync(*t);
        // The setting affects only the sound. The reminder itself is scheduled in every row.
        EXPECT_EQ(pendingIDs(), QStringList{t->notificationID()});
        EXPECT_EQ(m_service->spokenEnabled(), c.spoken);
        EXPECT_EQ(m_renderer.keys.size(), c.spoken ? 1 : 0);
        m_service->cancel(t->notificationID());
    }
}

TEST_F(NotificationServiceTest, BareExecutableNeitherAddsNorRemoves)
{
    auto t = task(at(5, 12, 0), at(5, 11, 0));
    // Put into the center directly under the task's own id, where a working `sync` would replace
    // it and a working `cancel` would remove it.
    m_center.add({t->notificationID(), u"old"_s, {}, {}, at(6, 9, 0)});
    Platform::setInstalledAppOverride(false);
    m_service->sync(*t);
    m_service->cancel(t->notificationID());
    ASSERT_EQ(m_center.pendingRequests().size(), 1);
    // The old title shows that the request was not even replaced, which the count alone would not
    // reveal.
    EXPECT_EQ(m_center.pendingRequests().first().title, u"old"_s);
    EXPECT_TRUE(m_renderer.keys.isEmpty());
}

} // namespace
