#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/task_item.h"
#include "core/tasks/notification_service.h"
#include "core/voice/briefing_scheduler.h"
#include "core/voice/spoken_audio.h"
#include "fixtures/recording_notification_server.h"
#include "linux/linux_notification_center.h"
#include "platform/api/day_watch.h"
#include "platform/api/installed_app.h"
#include "platform/api/manual_clock.h"
#include "platform/api/recording_sound_player.h"
#include "platform/api/scripted_speech_synthesizer.h"
#include "transfer/qstring_printing.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The installed program's briefing through the desktop's notification server, on the private
// session bus of dbus-run-session, at 06:00 on Tuesday 16 December 2025 in Seoul.
class BriefingNotificationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so nothing below has to cope
        // with a missing bus.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
        ASSERT_TRUE(m_server.registered());
        Platform::setInstalledAppOverride(true);
        QString error;
        m_context = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
        m_defaults.setValue(Settings::briefingEnabled.key, true);
        m_reminders.setSoundRenderer(
            [this](const QString &key, const QString &text) { return m_audio.makeSound(key, text); });
        m_center.start();
    }
    // The override is not part of the fixture object and would otherwise stay set for later tests
    // in this process.
    void TearDown() override { Platform::setInstalledAppOverride(std::nullopt); }

    QTemporaryDir m_dir;
    ManualClock m_clock{Dates::make(2025, 12, 16, 6, 0)};
    DayWatch m_day{m_clock};
    Defaults m_defaults{m_dir.filePath(u"settings.json"_s)};
    RecordingNotificationServer m_server;
    RecordingSoundPlayer m_player;
    // The sounds folder has to be the same path that m_audio is given, so that a rendered file's
    // name leads to the file.
    LinuxNotificationCenter m_center{
        m_day, m_player, m_dir.filePath(u"Brindlewick"_s), m_dir.filePath(u"sounds"_s)};
    NotificationService m_reminders{m_center, m_clock, &m_defaults};
    ScriptedSpeechSynthesizer m_voice;
    SpokenAudio m_audio{m_voice, m_dir.filePath(u"sounds"_s)};
    BriefingScheduler m_briefing{m_center, m_reminders, m_audio, m_day, m_defaults};
    std::unique_ptr<ModelContext> m_context;
};

TEST_F(BriefingNotificationTest, TheMorningBriefingIsShownWithItsSpokenSoundAndAnswersWhenOpened)
{
    auto task = std::make_unique<TaskItem>(
        u"<b>회의</b>"_s, Dates::make(2025, 12, 16, 9, 0), TaskPriority::none, false, m_clock.now());
    task->setHasDueTime(true);
    task->setAlertDate(Dates::make(2025, 12, 16, 7, 45));
    m_context->insert(std::move(task));
    ASSERT_TRUE(m_context->save());
    QStringList answered;
    QObject::connect(&m_center, &NotificationCenter::answered, &m_center,
        [&](const QString &identifier) { answered.append(identifier); });

    // Start restores the task's reminder; a second later the week's briefings are scheduled.
    m_briefing.start(m_context.get(), nullptr);
    m_clock.advance(1s);
    // Eight requests are seven daily briefings and the one task reminder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_center.pendingRequests().size() == 8; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_center.pendingRequests().first().sound.isEmpty(); }));

    // The clock then reads 07:30:01, still short of the task's alert at 07:45, so the single call
    // is the briefing.
    m_clock.advance(90min);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.calls.size() == 1; }));
    // A copy, because the server's list grows by another call before this one's id is used.
    const NotifyCall briefing = m_server.calls.first();
    EXPECT_EQ(briefing.summary, u"오늘의 브리핑"_s);
    // The notification body may carry markup, so the title's tags must arrive escaped; the summary
    // is plain text and keeps them as typed.
    EXPECT_EQ(briefing.body, u"09:00 &lt;b&gt;회의&lt;/b&gt;"_s);
    // The program plays the spoken briefing itself.
    EXPECT_TRUE(briefing.hints.value(u"suppress-sound"_s).toBool());
    // Six briefings and the task's reminder are left.
    EXPECT_EQ(m_center.pendingRequests().size(), 7);

    // At 07:50:01 the 07:45 alert has passed.
    m_clock.advance(20min);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.calls.size() == 2; }));
    EXPECT_EQ(m_server.calls.last().summary, u"<b>회의</b>"_s);

    // Comparing the whole list also shows that the task's notification, which nobody opened, gave
    // no answer.
    m_server.answer(briefing.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered == QStringList{u"briefing-2025-12-16"_s}; }));
}

} // namespace
