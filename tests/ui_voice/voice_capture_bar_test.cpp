/*
 * Checks the voice capture bar and the microphone button through their public getters, with no
 * real audio, recogniser or time involved. The fixture joins a fake input, a scripted recogniser
 * and a manual clock to one SpeechInput, and the bar under test reads its state from that object.
 * Tests start a capture, feed levels, advance the clock or script an answer, then read the bar at
 * once. Some also save a picture of the bar.
 */
#include "core/voice/speech_input.h"
#include "platform/api/fake_audio_input.h"
#include "platform/api/manual_clock.h"
#include "platform/api/scripted_speech_recognizer.h"
#include "ui/design/accent_choice.h"
#include "ui/design/mono_border.h"
#include "ui/design/surface_theme.h"
#include "ui/design/theme_scope.h"
#include "ui/voice/mic_button.h"
#include "ui/voice/voice_capture_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Fractions are cut, not rounded, so 59.9 stays at 00:59. Minutes never roll over into hours: 3661
// s is 61 * 60 + 1, shown as 61:01, and 6000 s widens the minutes to three digits.
TEST(VoiceCaptureBarClock, ShowsWholeMinutesAndSeconds)
{
    const struct
    {
        double seconds;
        const char *text;
    } cases[] = {{0, "00:00"}, {59.9, "00:59"}, {60, "01:00"}, {3661, "61:01"}, {6000, "100:00"}};
    for (const auto &c : cases)
        EXPECT_EQ(VoiceCaptureBar::clock(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

class VoiceCaptureBarTest : public ::testing::Test
{
protected:
    VoiceCaptureBarTest()
    {
        ThemeScope::set(&m_window, m_theme);
        m_window.resize(520, 200);
        m_bar->resize(520, m_bar->sizeHint().height());
    }
    ScriptedRecognition *recognition() const { return m_recognizer.latest(); }
    // Saves what the bar looks like into the build's picture folder.
    void picture(const QString &name)
    {
        m_window.show();
        // The height is fitted again because the text may have changed since the constructor sized
        // the bar.
        m_bar->resize(520, m_bar->heightForWidth(520));
        QApplication::processEvents();
        const QString folder = QStringLiteral(BW_BINARY_DIR "/pictures");
        QDir().mkpath(folder);
        EXPECT_TRUE(m_bar->grab().save(folder + u"/voice_capture_bar_"_s + name + u".png"_s));
    }

    // Declaration order matters: m_speech is built from the clock, input and recogniser above it.
    // Destruction runs in reverse, so m_window deletes its child m_bar while m_speech still
    // exists.
    ManualClock m_clock{QDateTime(QDate(2026, 12, 19), QTime(14, 5))};
    FakeAudioInput m_input;
    ScriptedSpeechRecognizer m_recognizer;
    SpeechInput m_speech{m_input, m_recognizer, nullptr, m_clock};
    Theme m_theme = Theme::make(false, AccentChoice::green, SurfaceTheme::mono);
    QWidget m_window;
    VoiceCaptureBar *m_bar = new VoiceCaptureBar(m_speech, m_clock,
        u"말하면 받아써서 노트에 넣고, 녹음 파일도 이 기기에 저장합니다"_s, u"노트에 넣기"_s, &m_window);
};

TEST_F(VoiceCaptureBarTest, FollowsTheCapture)
{
    EXPECT_EQ(m_bar->clockText(), u"00:00"_s) << "no start yet";
    EXPECT_NEAR(m_bar->dotOpacity(), 0.3, 0.01);
    m_speech.start({});
    ASSERT_EQ(m_speech.phase(), SpeechInput::Phase::listening);
    EXPECT_EQ(m_bar->stateText(), u"듣는 중"_s);
    EXPECT_TRUE(m_bar->doneButton()->isEnabled());
    EXPECT_TRUE(m_bar->showsHint());
    EXPECT_EQ(m_bar->shownText(), u"말하면 받아써서 노트에 넣고, 녹음 파일도 이 기기에 저장합니다"_s);
    EXPECT_NEAR(m_bar->dotOpacity(), 0.4, 0.01) << "level 0 while listening";
    m_input.feedConstant(1.0f);
    EXPECT_NEAR(m_bar->dotOpacity(), 1.0, 0.01);
    // 61.5 s is one minute and 1.5 s; the half second is dropped, giving 01:01.
    m_clock.advance(61500ms);
    EXPECT_EQ(m_bar->clockText(), u"01:01"_s);

    recognition()->answer(u"내일 오전 열 시 치과 예약"_s);
    EXPECT_FALSE(m_bar->showsHint());
    EXPECT_EQ(m_bar->shownText(), u"내일 오전 열 시 치과 예약"_s);
    EXPECT_FALSE(m_bar->showsWarning());
    picture(u"listening"_s);

    // Stopping enters a finishing state where only cancelling remains possible. The dot returns to
    // its idle 0.3 although the last level fed was 1.0.
    m_speech.stop();
    EXPECT_EQ(m_bar->stateText(), u"정리하는 중…"_s);
    EXPECT_FALSE(m_bar->doneButton()->isEnabled());
    EXPECT_TRUE(m_bar->cancelButton()->isEnabled());
    EXPECT_NEAR(m_bar->dotOpacity(), 0.3, 0.01);
    picture(u"finishing"_s);
}

TEST_F(VoiceCaptureBarTest, WarnsExactlyWhileTheMicrophoneIsSilent)
{
    m_theme = Theme::make(true, AccentChoice::green, SurfaceTheme::mono);
    ThemeScope::set(&m_window, m_theme);
    m_speech.start({});
    m_input.feedConstant(0.0f);
    // 2.5 s of zero level is enough to raise the warning; a single louder feed then clears it
    // without the clock moving.
    m_clock.advance(2500ms);
    EXPECT_TRUE(m_bar->showsWarning());
    picture(u"silent"_s);
    m_input.feedConstant(0.2f);
    EXPECT_FALSE(m_bar->showsWarning());
}

TEST_F(VoiceCaptureBarTest, ButtonsAnswerTheOwner)
{
    int cancels = 0;
    int dones = 0;
    QObject::connect(m_bar, &VoiceCaptureBar::cancelled, m_bar, [&] { ++cancels; });
    QObject::connect(m_bar, &VoiceCaptureBar::done, m_bar, [&] { ++dones; });
    m_speech.start({});
    // QAbstractButton::click() does nothing on a disabled button, so both counts reaching 1 also
    // proves that cancel stays enabled after done is clicked.
    m_bar->doneButton()->click();
    m_bar->cancelButton()->click();
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(cancels, 1);
}

TEST(MicButton, ShowsWhetherACaptureRuns)
{
    QWidget window;
    const Theme theme = Theme::make(false, AccentChoice::green, SurfaceTheme::mono);
    ThemeScope::set(&window, theme);
    // Declared after its parent so that it is destroyed first and detaches itself; otherwise the
    // window would try to delete a stack object.
    MicButton button(28, &window);
    EXPECT_EQ(button.size(), QSize(28, 28));
    EXPECT_EQ(button.symbol(), u"mic"_s);
    EXPECT_EQ(button.symbolColor(), theme.text);
    EXPECT_EQ(button.border()->currentColor(), theme.line);
    EXPECT_EQ(button.toolTip(), u"말로 입력"_s);
    button.setActive(true);
    EXPECT_EQ(button.symbol(), u"stop.fill"_s);
    EXPECT_EQ(button.symbolColor(), theme.danger);
    EXPECT_EQ(button.border()->currentColor(), theme.danger);
    EXPECT_EQ(button.toolTip(), u"받아쓰기 끝내기"_s);
    EXPECT_EQ(button.accessibleName(), u"받아쓰기 끝내기"_s);
}

} // namespace
