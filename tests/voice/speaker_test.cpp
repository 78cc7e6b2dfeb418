/*
 * Checks how sentences are spoken one at a time. Each speak() silences the output first, has the
 * voice prepare the sentence and plays the result behind a short pause, unless a newer sentence
 * has overtaken it meanwhile. If the desktop offers a Korean voice, the sentence goes there
 * instead. Holding m_voice back lets a test look at the moment between the request and the
 * finished audio.
 */
#include "core/voice/speaker.h"
#include "platform/api/recording_live_speech.h"
#include "platform/api/recording_sound_output.h"
#include "platform/api/scripted_speech_synthesizer.h"
#include "transfer/qstring_printing.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SpeakerTest : public ::testing::Test
{
protected:
    // Lets the spoken sentences reach the output.
    static void settle() { QCoreApplication::processEvents(); }

    ScriptedSpeechSynthesizer m_voice;
    RecordingSoundOutput m_output;
    // Built from the two members above, so it has to be declared after them.
    Speaker m_speaker{m_voice, m_output};
};

TEST_F(SpeakerTest, SpeaksAfterTheLeadInPause)
{
    m_speaker.speak(u"오늘도 좋은 하루 보내세요."_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_output.played.size() == 1; }));
    EXPECT_EQ(m_output.events, (QStringList{u"stop"_s, u"play"_s}));
    const SpeechAudio said = m_voice.audio(u"오늘도 좋은 하루 보내세요."_s);
    // The pause of 0.2 seconds is part of the audio that is played, not a delay before playing.
    EXPECT_EQ(m_output.played.first(), said.afterSilence(0.2));
    EXPECT_DOUBLE_EQ(m_output.played.first().seconds(), said.seconds() + 0.2);
}

TEST_F(SpeakerTest, ANewSentenceCutsOffTheOneBeingSaid)
{
    m_speaker.speak(u"첫 문장입니다."_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_output.played.size() == 1; }));
    m_voice.setHeld(true);
    m_speaker.speak(u"둘째 문장입니다."_s);
    // Silence at once, before the next sentence is even ready.
    EXPECT_EQ(m_output.events, (QStringList{u"stop"_s, u"play"_s, u"stop"_s}));
    m_voice.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_output.played.size() == 2; }));
    EXPECT_EQ(m_output.events, (QStringList{u"stop"_s, u"play"_s, u"stop"_s, u"play"_s}));
    EXPECT_EQ(m_output.played.last(), m_voice.audio(u"둘째 문장입니다."_s).afterSilence(0.2));
}

TEST_F(SpeakerTest, ASentenceStillBeingPreparedIsNeverHeardOnceOvertaken)
{
    m_voice.setHeld(true);
    m_speaker.speak(u"첫 문장입니다."_s);
    m_speaker.speak(u"둘째 문장입니다."_s);
    m_voice.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_output.played.size() == 1; }));
    // The second sentence has arrived; one more round of events would let the first one through if
    // it were still coming.
    settle();
    ASSERT_EQ(m_output.played.size(), 1);
    EXPECT_EQ(m_output.played.first(), m_voice.audio(u"둘째 문장입니다."_s).afterSilence(0.2));
}

TEST_F(SpeakerTest, WithoutAVoiceNothingIsPlayed)
{
    m_voice.setVoiceInstalled(false);
    m_speaker.speak(u"회의"_s);
    m_voice.setVoiceInstalled(true);
    m_speaker.speak(QString());
    settle();
    EXPECT_TRUE(m_output.played.isEmpty());
    // The old sentence is cut off even when nothing follows it, be it for lack of a voice or of
    // text: one stop for each call.
    EXPECT_EQ(m_output.events, (QStringList{u"stop"_s, u"stop"_s}));
}

TEST_F(SpeakerTest, TheDesktopsKoreanVoiceSpeaksWhenThereIsOne)
{
    RecordingLiveSpeech live;
    Speaker speaker(m_voice, m_output, &live);
    speaker.speak(u"회의가 있습니다."_s);
    speaker.stop();
    settle();
    EXPECT_EQ(live.events, (QStringList{u"say 회의가 있습니다."_s, u"stop"_s}));
    EXPECT_TRUE(m_output.played.isEmpty()) << "espeak-ng stays quiet";

    // Without a Korean voice on the desktop, espeak-ng says it.
    live.voice.clear();
    live.events.clear();
    speaker.speak(u"회의가 있습니다."_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_output.played.size() == 1; }));
    EXPECT_EQ(m_output.played.first(), m_voice.audio(u"회의가 있습니다."_s).afterSilence(0.2));
    // Cleared above, so this shows that the desktop speech gets no call at all while it has no
    // voice.
    EXPECT_TRUE(live.events.isEmpty());
}

} // namespace
