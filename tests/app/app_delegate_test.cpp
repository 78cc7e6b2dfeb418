/*
 * Checks what AppDelegate does once launching has finished: the program stays alive without
 * windows, and an answered briefing notification becomes speech. The tests emit the centre's
 * answered signal by hand and read the spoken text back from the fixture's voice.
 */
#include "app/app_delegate.h"
#include "core/voice/speaker.h"
#include "fixtures/briefing_fixture.h"
#include "platform/api/recording_sound_output.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

class AppDelegateTest : public BriefingFixture
{
protected:
    void launch()
    {
        m_window.show();
        m_delegate.applicationDidFinishLaunching(&m_window, m_center);
    }

    // Members are built in this order: the speaker refers to the output and the delegate to the
    // speaker, so neither may move up.
    RecordingSoundOutput m_output;
    Speaker m_speaker{m_voice, m_output};
    AppDelegate m_delegate{m_briefing, m_speaker, m_clock};
    QWidget m_window;
};

TEST_F(AppDelegateTest, ClosingTheLastWindowKeepsTheProgramRunning)
{
    // Set to true first, so that the false below can only come from the launch.
    QApplication::setQuitOnLastWindowClosed(true);
    launch();
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

TEST_F(AppDelegateTest, OpeningABriefingOfAnyDaySpeaksTodaysFullBriefing)
{
    addTask(u"회의"_s, dec(16, 9, 0), true);
    m_briefing.start(m_context.get(), &m_calendar);
    launch();
    Q_EMIT m_center.answered(u"task-A"_s);
    // The id names 10 December, yet the text expected is that of the 16th.
    Q_EMIT m_center.answered(u"briefing-2025-12-10"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_output.played.size() == 1; }));
    EXPECT_EQ(m_voice.texts(),
        QStringList{u"좋은 아침입니다. 12월 16일 화요일입니다. 오늘 일정은 1개입니다. 오전 9시 회의. "
                    u"오늘도 좋은 하루 보내세요."_s});
}

TEST_F(AppDelegateTest, NothingIsSpokenBeforeTheBriefingHasAStore)
{
    launch();
    Q_EMIT m_center.answered(u"briefing-2025-12-16"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_voice.texts().isEmpty());
}

TEST_F(AppDelegateTest, OutsideTheInstalledProgramNotificationsAreNotAnswered)
{
    Platform::setInstalledAppOverride(false);
    m_briefing.start(m_context.get(), &m_calendar);
    launch();
    Q_EMIT m_center.answered(u"briefing-2025-12-16"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_voice.texts().isEmpty());
}

} // namespace
