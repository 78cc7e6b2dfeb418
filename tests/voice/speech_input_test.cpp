/*
 * Checks dictation and voice memos from start to stop. Audio from m_input goes to the current
 * recognition and, if a path was given, to m_recorder, while the answers of the recognition build
 * up the transcript. A stop passes through Phase::finishing until the last answer has come and the
 * memo file is closed, and only then calls back with the text. Tests play the recogniser through
 * recognition()->answer() and run all time limits on m_clock, so no test waits in real time.
 */
#include "core/voice/speech_input.h"
#include "platform/api/fake_audio_input.h"
#include "platform/api/manual_clock.h"
#include "platform/api/memo_recorder.h"
#include "platform/api/scripted_speech_recognizer.h"
#include "transfer/qstring_printing.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Phase = SpeechInput::Phase;

namespace {

class SpeechInputTest : public ::testing::Test
{
protected:
    void listen(const SpeechInput::Options &options = {})
    {
        m_speech.start(options);
        ASSERT_EQ(m_speech.phase(), Phase::listening) << m_speech.failure().toStdString();
    }
    // The newest recognition. Ask again after each restart: a pointer kept from before still means
    // the old one.
    ScriptedRecognition *recognition() const { return m_recognizer.latest(); }
    // Stops and keeps what the stop hands back, once it does.
    void stop()
    {
        m_stopped.reset();
        // The callback may run inside this call or much later, depending on what the stop has to
        // wait for.
        m_speech.stop(&m_context, [this](const QString &text) { m_stopped = text; });
    }

    ManualClock m_clock{QDateTime(QDate(2026, 12, 19), QTime(14, 5))};
    FakeAudioInput m_input;
    ScriptedSpeechRecognizer m_recognizer;
    FakeMemoRecorder m_recorder;
    SpeechInput m_speech{m_input, m_recognizer, &m_recorder, m_clock};
    QObject m_context;
    // Without a value until the callback has run, which tells a stop that is still open from one
    // that handed back an empty text.
    std::optional<QString> m_stopped;
    QTemporaryDir m_dir;
};

TEST_F(SpeechInputTest, AFailedStartNamesItsReason)
{
    const struct
    {
        const char *name;
        bool authorized;
        // A missing recogniser fails only a plain dictation. With a path for a memo the start goes
        // on, and the last case gets as far as the error of the input.
        bool available;
        AudioInput::Format format;
        QString inputError;
        QString recording;
        QString failure;
    } cases[] = {
        {"speech refused", false, true, {48000, 1}, {}, {}, SpeechInput::permissionText()},
        {"no recogniser", true, false, {48000, 1}, {}, {}, u"지금은 음성 인식을 사용할 수 없습니다."_s},
        {"no sample rate", true, true, {0, 1}, {}, {}, u"마이크를 찾을 수 없습니다."_s},
        {"no channels", true, true, {48000, 0}, {}, {}, u"마이크를 찾을 수 없습니다."_s},
        {"the input does not start", true, true, {48000, 1}, u"장치 사용 중"_s, {},
            u"녹음을 시작하지 못했습니다: 장치 사용 중"_s},
        {"a memo's input does not start", true, false, {48000, 1}, u"장치 사용 중"_s, u"memo.m4a"_s,
            u"녹음을 시작하지 못했습니다: 장치 사용 중"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the failed start of the case before.
        m_speech.cancel();
        m_recognizer.setAuthorized(c.authorized);
        m_recognizer.setAvailable(c.available);
        m_input.changeInput(c.format);
        m_input.setStartError(c.inputError);
        const QString path = c.recording.isEmpty() ? QString() : m_dir.filePath(c.recording);
        m_speech.start({path, false, std::nullopt});
        EXPECT_EQ(m_speech.phase(), Phase::failed);
        EXPECT_EQ(m_speech.failure(), c.failure);
        // A failed start must look as if it had never run: no start time, no running input and no
        // file.
        EXPECT_FALSE(m_speech.startedAt().isValid());
        EXPECT_FALSE(m_input.isRunning());
        if (!path.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(path)) << "a failed start leaves no file";
        }
    }
    // The failure stays until a start succeeds.
    m_input.setStartError({});
    // The last case left the recogniser unavailable, and without a memo path this start needs one.
    m_recognizer.setAvailable(true);
    listen();
    EXPECT_TRUE(m_speech.failure().isEmpty());
}

TEST_F(SpeechInputTest, WithoutARecogniserAMemoIsRecordedWithoutText)
{
    m_recognizer.setAvailable(false);
    const QString path = m_dir.filePath(u"VoiceMemos/A.m4a"_s);
    listen({path, true, std::nullopt});
    EXPECT_EQ(m_recorder.path(), path) << "the folder is made for the file";
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFileInfo(m_dir.filePath(u"VoiceMemos"_s)).permissions() & others)
        << "only the user reads the memos";
    EXPECT_EQ(m_recorder.format(), (AudioInput::Format{48000, 1}));
    m_input.feedConstant(0.5f);
    stop();
    // Holds only if the callback has already run: an optional without a value does not equal an
    // empty string.
    EXPECT_EQ(m_stopped, u""_s) << "no recogniser to wait for";
    EXPECT_EQ(m_speech.phase(), Phase::idle);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(SpeechInputTest, StartWhileListeningChangesNothing)
{
    listen();
    recognition()->answer(u"회의 준비"_s);
    m_input.feedConstant(1.0f);
    // A second start is ignored as a whole: it neither clears the transcript or the level nor
    // begins another recognition or input.
    m_speech.start({});
    EXPECT_EQ(m_speech.transcript(), u"회의 준비"_s);
    EXPECT_EQ(m_speech.level(), 1.0f);
    EXPECT_EQ(m_recognizer.begun(), 1);
    EXPECT_EQ(m_input.starts(), 1);
}

TEST_F(SpeechInputTest, StopHandsBackTheTrimmedTextOnceTheRecogniserAnswersLast)
{
    listen();
    recognition()->answer(u" 우유 사기 "_s);
    stop();
    EXPECT_EQ(m_speech.phase(), Phase::finishing);
    // The input ends at once and the recognition is told that no more audio comes, but it may
    // still improve its text.
    EXPECT_TRUE(recognition()->audioEnded());
    EXPECT_FALSE(m_input.isRunning());
    m_clock.advance(300ms);
    recognition()->answer(u" 우유 두 개 사기 "_s, true);
    // Only the text handed back is trimmed.
    EXPECT_EQ(m_stopped, u"우유 두 개 사기"_s);
    EXPECT_EQ(m_speech.transcript(), u" 우유 두 개 사기 "_s) << "the transcript keeps its last text";
    EXPECT_EQ(m_speech.phase(), Phase::idle);
    EXPECT_FALSE(m_speech.startedAt().isValid());
    // The later timer finds nothing to end.
    m_clock.advance(2s);
    EXPECT_EQ(m_speech.phase(), Phase::idle);

    // Not listening: the transcript as it is, at once.
    m_stopped.reset();
    // With nothing left to wait for, the callback runs within the call, and the text comes
    // untrimmed.
    m_speech.stop(nullptr, [this](const QString &text) { m_stopped = text; });
    EXPECT_EQ(m_stopped, u" 우유 두 개 사기 "_s);
}

TEST_F(SpeechInputTest, AStopEndsAfterTwoSecondsWithoutALastAnswer)
{
    listen();
    recognition()->answer(u"내일 회의"_s);
    stop();
    // The limit is two seconds from the stop; the latest text counts then, even though it was
    // never marked as the last.
    m_clock.advance(1999ms);
    EXPECT_FALSE(m_stopped);
    m_clock.advance(1ms);
    EXPECT_EQ(m_stopped, u"내일 회의"_s);
}

TEST_F(SpeechInputTest, AStopWaitsForTheMemoFileToBeComplete)
{
    m_recorder.setHeld(true);
    listen({m_dir.filePath(u"B.m4a"_s), true, std::nullopt});
    stop();
    recognition()->answer(u"메모"_s, true);
    // The two seconds only bound the wait for the recogniser, not the one for the file: the stop
    // needs both to be over.
    m_clock.advance(3s);
    EXPECT_FALSE(m_stopped) << "the file is still being closed";
    m_recorder.finish();
    EXPECT_EQ(m_stopped, u"메모"_s);
}

TEST_F(SpeechInputTest, AMemoThatBreaksOffEndsTheMemoSide)
{
    const struct
    {
        const char *name;
        // Decides whether anything is left when the memo breaks. With a recogniser the dictation
        // goes on; without one the capture has no purpose any more and fails.
        bool recognises;
        bool whileStopping;
        Phase after; // right after the break
        QString failure;
        QString stopped; // what the stop hands back
    } cases[] = {
        {"dictation goes on without recording", true, false, Phase::listening, {}, u"들은 말 계속"_s},
        {"a capture for the memo alone ends, saying why", false, false, Phase::failed,
            SpeechInput::startFailedText(u"디스크가 가득 찼습니다"_s), u"<none>"_s},
        {"a stop waiting for the file ends", true, true, Phase::idle, {}, u"들은 말"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_speech.cancel();
        m_recognizer.setAvailable(c.recognises);
        m_recorder.setHeld(c.whileStopping);
        const QString path = m_dir.filePath(u"D.m4a"_s);
        listen({path, true, std::nullopt});
        if (c.recognises)
            recognition()->answer(u"들은 말"_s);
        if (c.whileStopping) {
            stop();
            // Uses up the wait for the last answer, so the file is the only thing the stop still
            // waits for.
            m_clock.advance(2s);
            ASSERT_FALSE(m_stopped) << "waiting for the file";
        }
        QStringList broken;
        const QMetaObject::Connection told = QObject::connect(
            &m_speech, &SpeechInput::memoFailed, &m_context, [&](const QString &file) { broken << file; });
        m_recorder.fail(u"디스크가 가득 찼습니다"_s);
        // The lambda refers to the list of this round, so the connection must not outlive it.
        QObject::disconnect(told);
        EXPECT_EQ(broken, QStringList{path}) << "the owner learns which file broke";
        EXPECT_EQ(m_speech.phase(), c.after);
        EXPECT_EQ(m_speech.failure(), c.failure);
        EXPECT_EQ(m_input.isRunning(), c.after == Phase::listening);
        if (c.after == Phase::listening) {
            // Proves that the recognition outlived the break: the text can still grow and a normal
            // stop hands it back.
            recognition()->answer(u"들은 말 계속"_s);
            stop();
            recognition()->answer(u"들은 말 계속"_s, true);
        }
        EXPECT_EQ(m_stopped.value_or(u"<none>"_s), c.stopped);
        EXPECT_EQ(m_speech.phase(), c.after == Phase::failed ? Phase::failed : Phase::idle);
        // The failed case calls no callback, so a text left over from an earlier case would be
        // taken for its own.
        m_stopped.reset();
    }
}

TEST_F(SpeechInputTest, AStartDuringAStopBeginsOnceTheStopHasEnded)
{
    m_recorder.setHeld(true);
    const QString first = m_dir.filePath(u"1.m4a"_s);
    const QString second = m_dir.filePath(u"2.m4a"_s);
    listen({first, true, std::nullopt});
    stop();
    // Kept until the stop is through; until then the phase stays finishing.
    m_speech.start({second, true, std::nullopt});
    EXPECT_EQ(m_speech.phase(), Phase::finishing);
    m_clock.advance(2s);
    // Ends the first file, which ends the stop and at once starts the second capture. The text of
    // the first stop is handed back as well and does not get lost.
    m_recorder.finish();
    EXPECT_EQ(m_stopped, u""_s);
    // The new capture runs, and the old stop's clean-up did not end it.
    EXPECT_EQ(m_speech.phase(), Phase::listening);
    EXPECT_EQ(m_recorder.path(), second);
    EXPECT_TRUE(m_input.isRunning());
}

TEST_F(SpeechInputTest, CancelDropsTheTextAndLateAnswersOfItsRecognition)
{
    listen();
    // Held on to, because the late answer below has to come from this very recognition.
    ScriptedRecognition *cancelled = recognition();
    cancelled->answer(u"지워질 문장"_s);
    m_speech.cancel();
    EXPECT_TRUE(cancelled->cancelled());
    EXPECT_EQ(m_speech.phase(), Phase::idle);
    EXPECT_EQ(m_speech.transcript(), u""_s);
    cancelled->answer(u"지워질 문장입니다"_s, true);
    EXPECT_EQ(m_speech.transcript(), u""_s) << "a late answer brings nothing back";

    // A cancelled stop ends silently.
    listen();
    stop();
    m_speech.cancel();
    // Longer than the two seconds after which a stop ends by itself, so its timer must have been
    // dropped or find nothing to do.
    m_clock.advance(3s);
    EXPECT_FALSE(m_stopped);
}

TEST_F(SpeechInputTest, ARecogniserThatEndsByItselfGoesOnWithANewRecognition)
{
    listen();
    recognition()->answer(u"장보기"_s);
    // Ends the recognition without a text. What was heard so far stays, and the next recognition
    // adds to it after a blank.
    recognition()->answer(QString(), false, true);
    ASSERT_EQ(m_recognizer.begun(), 2);
    EXPECT_EQ(m_speech.phase(), Phase::listening);
    EXPECT_EQ(m_speech.transcript(), u"장보기"_s);
    recognition()->answer(u"우유"_s);
    EXPECT_EQ(m_speech.transcript(), u"장보기 우유"_s);
    // A last answer while still listening ends the phrase, not the capture: the text stays in
    // front of whatever comes next.
    recognition()->answer(u"우유 계란"_s, true);
    recognition()->answer(u"빵"_s);
    EXPECT_EQ(m_speech.transcript(), u"장보기 우유 계란 빵"_s);
    m_input.feedConstant(0.1f);
    // One chunk and no more: the new recognition gets what is fed from now on.
    EXPECT_EQ(recognition()->frames(), AudioInput::chunkFrames) << "audio goes to the current recognition";
}

TEST_F(SpeechInputTest, ARestartedUtteranceKeepsTheTextBeforeIt)
{
    listen();
    recognition()->answer(u"회의자료 준비 메모"_s);
    // The same recognition here, with no end in between. Two characters after ten, with another
    // beginning, are taken as a new utterance, not as a correction.
    recognition()->answer(u"내일"_s);
    EXPECT_EQ(m_speech.transcript(), u"회의자료 준비 메모 내일"_s);
}

TEST(SpeechInput, ARestartIsAMuchShorterTextThatStartsAnotherWay)
{
    // Lengths are compared without the blanks around the text. In the first case 6 characters
    // follow 16, below 0.7 * 16 = 11.2, and the beginnings differ, so it is a restart. From 오늘 오후
    // 여섯 시 to 오늘 오후 6시 it is 8 after 10, and 8 is not below 7. An old text of three characters is
    // too short to judge by.
    const struct
    {
        const char *name;
        QString old;
        QString now;
        bool restarted;
    } cases[] = {
        {"a new sentence after a pause", u"오늘 오후 6시 40분에 회의"_s, u"10분 전에"_s, true},
        {"a longer memo, then one word", u"회의자료 준비 메모"_s, u"내일"_s, true},
        {"the result goes on", u"오늘 오후 6시"_s, u"오늘 오후 6시 40분에"_s, false},
        {"the beginning corrected, not short enough", u"오늘 오후 여섯 시"_s, u"오늘 오후 6시"_s, false},
        {"an old text of three characters", u"회의록"_s, u"네"_s, false},
        {"an empty new text", u"회의자료 준비"_s, u""_s, false},
        {"a blank new text", u"회의자료 준비"_s, u" \t "_s, false},
        {"the new text is a prefix of the old", u"회의자료 준비"_s, u"회의"_s, false},
        {"the same first word", u"회의 자료 준비하기"_s, u"회의 끝"_s, false},
        {"blanks around count for nothing", u"  회의자료 준비 메모\t"_s, u" 내일 "_s, true},
        {"two accented letters are two characters, not four", u"e\u0301e\u0301"_s, u"x"_s, false},
        {"7 of 10 characters is not below 0.7", u"abcdefghij"_s, u"xyzuvwq"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpeechInput::looksRestarted(c.old, c.now), c.restarted);
    }
}

TEST_F(SpeechInputTest, ACommandWordStopsShortlyAfter)
{
    int autoStops = 0;
    m_speech.setOnAutoStop([&] { ++autoStops; });
    // Decides from the text so far whether it ends in a command; the capture itself knows no such
    // words.
    m_speech.setStopsEarly([](const QString &text) { return text.endsWith(u"끝"_s); });
    listen();
    recognition()->answer(u"우유 사기 끝"_s);
    m_clock.advance(500ms);
    recognition()->answer(u"우유 사기 끝이"_s); // a change within 0.6 s cancels it
    m_clock.advance(1s);
    EXPECT_EQ(autoStops, 0);
    // The wait of 0.6 seconds begins anew with this answer; nothing is left of the 500 ms before
    // the change.
    recognition()->answer(u"우유 사기 끝"_s);
    m_clock.advance(599ms);
    EXPECT_EQ(autoStops, 0);
    m_clock.advance(1ms);
    EXPECT_EQ(autoStops, 1);
}

TEST_F(SpeechInputTest, SilenceStopsAfterTheLimitOrTenSecondsOfNothing)
{
    int autoStops = 0;
    m_speech.setOnAutoStop([&] { ++autoStops; });
    // The last value is the limit of silence in seconds. It applies once something was said;
    // before that, ten seconds are allowed.
    listen({{}, false, 1.6});
    recognition()->answer(u"   "_s); // blanks are no speech
    m_clock.advance(10s);
    EXPECT_EQ(autoStops, 0);
    // At exactly ten seconds the limit is not yet passed, so the stop comes with the next look, a
    // quarter of a second later.
    m_clock.advance(250ms);
    EXPECT_EQ(autoStops, 1);
    m_clock.advance(5s);
    EXPECT_EQ(autoStops, 1) << "the monitor ended";

    m_speech.cancel();
    listen({{}, false, 1.6});
    m_clock.advance(1s);
    recognition()->answer(u"빨래"_s);
    // 1.5 seconds after the last change is still below the limit of 1.6.
    m_clock.advance(1500ms);
    EXPECT_EQ(autoStops, 1);
    m_clock.advance(250ms); // 1.75 s after the last change, at a step
    EXPECT_EQ(autoStops, 2);

    // Without a limit there is no monitor.
    m_speech.cancel();
    listen();
    // Well beyond the ten seconds that would end a capture with a limit.
    m_clock.advance(30s);
    EXPECT_EQ(autoStops, 2);
}

TEST_F(SpeechInputTest, AMicrophoneOfZerosWarnsAfterTwoAndAHalfSeconds)
{
    listen();
    m_input.feedConstant(0.0f);
    EXPECT_EQ(m_speech.level(), 0.0f);
    m_clock.advance(2499ms);
    EXPECT_FALSE(m_speech.silentInput());
    m_clock.advance(1ms);
    EXPECT_TRUE(m_speech.silentInput());
    AudioChunk one{QList<float>(AudioInput::chunkFrames, 0.0f), 1};
    // One sample that is not exactly zero takes the warning back, however quiet it is.
    one.samples[700] = 0.0001f;
    m_input.feed(one);
    EXPECT_FALSE(m_speech.silentInput());

    // A warning timer of an earlier capture does nothing to a later one.
    m_speech.cancel();
    m_clock.advance(2s);
    listen();
    m_clock.advance(600ms);
    EXPECT_FALSE(m_speech.silentInput());
}

TEST_F(SpeechInputTest, AnInputOfAnotherRateEndsTheMemoButNotTheDictation)
{
    const QString path = m_dir.filePath(u"C.m4a"_s);
    listen({path, true, std::nullopt});
    // The input is started again for the new format, but with the rate unchanged the recorder
    // carries on.
    m_input.changeInput({48000, 2});
    EXPECT_TRUE(m_recorder.isRecording()) << "the same rate keeps writing the same file";
    EXPECT_EQ(m_input.starts(), 2);
    // A new rate ends the recording, while the input and the recognition go on and the phase stays
    // listening.
    m_input.changeInput({44100, 1});
    EXPECT_FALSE(m_recorder.isRecording());
    EXPECT_EQ(m_speech.phase(), Phase::listening);
    EXPECT_TRUE(m_input.isRunning());
    recognition()->answer(u"계속"_s);
    EXPECT_EQ(m_speech.transcript(), u"계속"_s);
}

} // namespace
