/*
 * Drives the notification settings pane against an in-memory notification centre, a settable clock
 * and recorded sound, and checks what the pane shows, stores and schedules. The fixture hands its
 * own centre and briefing scheduler to the environment, and the tests build their panes from that
 * environment. Clicks go through the pane to the stored defaults, and from there to the scheduler
 * or the reminders. Work that finishes later is awaited with qWaitFor, while delays run on the
 * fake clock and pass only when a test advances it. Playing and rescheduling the briefing need its
 * start() to have run first.
 */
#include "core/voice/briefing_scheduler.h"
#include "core/voice/speaker.h"
#include "core/voice/spoken_audio.h"
#include "fixtures/shell_fixture.h"
#include "platform/api/installed_app.h"
#include "platform/api/recording_sound_output.h"
#include "platform/api/scripted_speech_synthesizer.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_toggle.h"
#include "ui/settings/notification_settings_pane.h"
#include "ui/settings/setting_blocks.h"

#include <QTest>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace {

// Counts the requests added, so that a test sees how many times the briefing was scheduled.
class CountingCenter : public InMemoryNotificationCenter
{
public:
    void add(const NotificationRequest &request) override
    {
        ++adds;
        InMemoryNotificationCenter::add(request);
    }
    int adds = 0;
};

class NotificationSettingsPaneTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Before the briefing's 07:30, so that today has one too.
        m_clock.setNow(QDateTime(m_clock.now().date(), QTime(6, 0)));
        // With this override off, the pane does not take over the centre's status, so the tests
        // that expect a real answer depend on it. It is set outside the fixture's members, so
        // TearDown has to clear it or it would outlast the test.
        Platform::setInstalledAppOverride(true);
        m_environment.notifications = &m_desktop;
        m_environment.briefing = &m_briefing;
    }
    void TearDown() override { Platform::setInstalledAppOverride(std::nullopt); }

    // Picks the briefing's requests out of the centre by their identifier prefix, so that other
    // pending requests cannot disturb the counts.
    QList<NotificationRequest> briefings() const
    {
        QList<NotificationRequest> found;
        for (const NotificationRequest &request : m_desktop.pendingRequests()) {
            if (request.identifier.startsWith(BriefingScheduler::identifierPrefix))
                found << request;
        }
        return found;
    }

    // The order of these members matters: C++ builds them from top to bottom, and m_briefing is
    // given both m_desktop and m_audio, so it has to come last.
    CountingCenter m_desktop;
    SpokenAudio m_audio{m_voice, m_dir.filePath(u"sounds"_s)};
    BriefingScheduler m_briefing{m_desktop, m_reminders, m_audio, m_day, m_defaults};
};

} // namespace

TEST_F(NotificationSettingsPaneTest, ThePermissionRowShowsTheDesktopsAnswer)
{
    // Text and button are chosen separately. Status 7 reads like 0, as not asked yet, but gets the
    // settings button of the answered states; 2 and 4 give the same pair.
    const struct
    {
        int status;
        const char16_t *text;
        const char16_t *button;
    } cases[] = {
        {0, u"아직 묻지 않음", u"허용"},
        {1, u"꺼져 있음", u"설정 열기"},
        {2, u"허용됨", u"설정 열기"},
        {4, u"허용됨", u"설정 열기"},
        {7, u"아직 묻지 않음", u"설정 열기"},
    };
    for (const auto &c : cases) {
        m_desktop.setAuthorizationStatus(c.status);
        // A new pane is built after the status is set, so each case tests the first reading and
        // not a later update.
        NotificationSettingsPane pane(m_environment);
        pane.show();
        EXPECT_EQ(pane.statusRow()->detail(), QString::fromUtf16(c.text)) << c.status;
        EXPECT_EQ(pane.permissionButton()->text(), QString::fromUtf16(c.button)) << c.status;
    }
}

TEST_F(NotificationSettingsPaneTest, AllowReadsTheStatusAgainASecondLater)
{
    m_desktop.setAuthorizationStatus(0);
    NotificationSettingsPane pane(m_environment);
    pane.show();
    QTest::mouseClick(pane.permissionButton(), Qt::LeftButton);
    // The answer changes after the click, so the old text at 999 ms and the new one at 1000 ms
    // show that the second reading comes from the delay and not from the click.
    m_desktop.setAuthorizationStatus(2);
    m_clock.advance(std::chrono::milliseconds(999));
    EXPECT_EQ(pane.statusRow()->detail(), u"아직 묻지 않음"_s);
    m_clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(pane.statusRow()->detail(), u"허용됨"_s);
}

TEST_F(NotificationSettingsPaneTest, OutsideTheInstalledProgramTheStatusIsNeverRead)
{
    // Replaces the true from SetUp. The centre would answer 2, allowed, yet the text and button
    // must stay those of status 0, even two seconds after the click, when the delayed reading
    // would be due.
    Platform::setInstalledAppOverride(false);
    m_desktop.setAuthorizationStatus(2);
    NotificationSettingsPane pane(m_environment);
    pane.show();
    QTest::mouseClick(pane.permissionButton(), Qt::LeftButton);
    m_clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(pane.statusRow()->detail(), u"아직 묻지 않음"_s);
    EXPECT_EQ(pane.permissionButton()->text(), u"허용"_s);
}

TEST_F(NotificationSettingsPaneTest, TheBriefingTimeStoresHourAndMinuteAndRefreshesOnce)
{
    m_briefing.start(m_context.get(), &m_calendar);
    NotificationSettingsPane pane(m_environment);
    pane.show();
    EXPECT_FALSE(pane.briefingTimeRow()->isVisible());
    // One click stores true and reveals the time row, which stays hidden while the briefing is
    // off. The time shown, 07:30, is there before the test has set one.
    QTest::mouseClick(pane.briefing(), Qt::LeftButton);
    EXPECT_EQ(m_defaults.stored(Settings::briefingEnabled), true);
    ASSERT_TRUE(pane.briefingTimeRow()->isVisible());
    EXPECT_EQ(pane.briefingTime()->time(), QTime(7, 30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return briefings().size() == BriefingScheduler::scheduledDays; }));

    // Taken after the first schedule is complete, so that later adds belong to the change of time
    // alone.
    const int before = m_desktop.adds;
    pane.briefingTime()->setTime(QTime(8, 0));
    EXPECT_EQ(m_defaults.stored(Settings::briefingHour), 8);
    EXPECT_EQ(m_defaults.stored(Settings::briefingMinute), 0);
    // The new time is stored at once, but the refresh waits for this delay, which lets the hour
    // and the minute share one run.
    m_clock.advance(std::chrono::milliseconds(NotificationSettingsPane::briefingDelayMsecs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_desktop.adds > before; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_desktop.adds == before + BriefingScheduler::scheduledDays; }));
    // Gives a second refresh time to show itself. If hour and minute each caused one, the count
    // would go on past before + scheduledDays.
    m_clock.advance(std::chrono::seconds(5));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_desktop.adds, before + BriefingScheduler::scheduledDays) << "one refresh for hour and minute";
    for (const NotificationRequest &request : briefings())
        EXPECT_EQ(request.fireDate.toLocalTime().time(), QTime(8, 0));

    QTest::mouseClick(pane.briefing(), Qt::LeftButton);
    EXPECT_FALSE(pane.briefingTimeRow()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return briefings().isEmpty(); })) << "turning it off removes them";
}

TEST_F(NotificationSettingsPaneTest, SpokenRemindersRescheduleOnlyAlertsAhead)
{
    // SetUp put the clock at 06:00, so the first alert falls at 07:00 and the second at 05:00, one
    // hour to either side of now.
    const QDateTime now = m_clock.now();
    auto ahead = std::make_unique<TaskItem>(u"회의"_s, now.addDays(1), TaskPriority::none, false, now);
    ahead->setHasDueTime(true);
    ahead->setAlertDate(now.addSecs(3600));
    TaskItem *future = m_context->insert(std::move(ahead));
    auto past = std::make_unique<TaskItem>(u"지난 일"_s, now.addDays(-1), TaskPriority::none, false, now);
    past->setHasDueTime(true);
    past->setAlertDate(now.addSecs(-3600));
    m_context->insert(std::move(past));
    ASSERT_TRUE(m_context->save());

    // Saving the tasks schedules nothing here, so whatever is pending after the click was put
    // there by the switch.
    ASSERT_TRUE(m_notifications.pendingRequests().isEmpty());

    NotificationSettingsPane pane(m_environment);
    QTest::mouseClick(pane.spoken(), Qt::LeftButton);
    EXPECT_EQ(m_defaults.stored(Settings::spokenReminders), false);
    QStringList pending;
    for (const NotificationRequest &request : m_notifications.pendingRequests())
        pending << request.identifier;
    EXPECT_EQ(pending, QStringList{future->notificationID()}) << "the passed alert is left alone";
}

TEST_F(NotificationSettingsPaneTest, PlayAndStopNeedAStartedBriefing)
{
    NotificationSettingsPane pane(m_environment);
    QTest::mouseClick(pane.playButton(), Qt::LeftButton);
    // Lets queued work run, so that an empty list means nothing was played and not that it is
    // still to come.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_spoken.played.isEmpty()) << "nothing before the briefing has a store";
    // The same pane and button work from here on, so the pane asks the scheduler at the click and
    // not when it is built.
    m_briefing.start(m_context.get(), &m_calendar);
    QTest::mouseClick(pane.playButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_spoken.played.isEmpty(); }));
    QTest::mouseClick(pane.stopButton(), Qt::LeftButton);
    EXPECT_EQ(m_spoken.events.last(), u"stop"_s);
}
