/*
 * Drives the speech self-test with a scripted machine and compares its report line by line. The
 * run asks for permissions, looks at the recogniser, listens for three seconds, has a sample file
 * recognised twice and names the speaking voice. The scripted machine keeps the state that links
 * these steps: permissions change once asked for, and each one-second wait moves the microphone
 * on. A second scenario takes the recogniser and microphone away and expects the report to end
 * properly all the same.
 */
#include "app/selftest/speech_self_test.h"
#include "platform/api/recording_live_speech.h"
#include "platform/api/scripted_speech_synthesizer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A machine that answers from a script; each wait moves its microphone on by one reading.
class ScriptedMachine : public SpeechSelfTest::Machine
{
public:
    // Both permissions read 0, undecided, until requestPermissions has been called, so the
    // report's "before" and "after" lines must be taken on either side of that call.
    int speechAuthorization() const override { return m_asked ? speechAfter : 0; }
    int microphoneAuthorization() const override { return m_asked ? 3 : 0; }
    bool requestPermissions() override
    {
        m_asked = true;
        // Success depends on speech alone, where 3 means allowed in the report's own legend. The
        // microphone is granted in any case.
        return speechAfter == 3;
    }
    std::optional<Recognizer> recognizer() const override { return installed; }
    QString recognizeFile(const QString &path, bool onDevice) override
    {
        // Each request is noted with its mode, so a test can check how often the file was tried
        // and in which order.
        asked.append(path + (onDevice ? u" on"_s : u" off"_s));
        return onDevice ? u"ERROR 오프라인 인식을 사용할 수 없습니다 kAFAssistantErrorDomain 1101"_s
                        : u"내일 세 시 회의"_s;
    }
    QString inputFormat() const override { return u"48000 Hz, 1 ch, Float32"_s; }
    std::optional<QString> startInput() override
    {
        // The input runs only if no error was scripted. An empty result means that it started.
        m_running = !startError;
        return startError;
    }
    float peak() const override { return m_peak; }
    bool isRunning() const override { return m_running; }
    int configurationChanges() const override { return m_changes; }
    // The rate drops in the same second in which the configuration count rises, so the report must
    // ask for it anew each second and not keep the first value.
    double sampleRate() const override { return m_second < 2 ? 48000 : 44100; }
    void stopInput() override { m_running = false; }
    void waitOneSecond() override
    {
        ++m_second;
        // The peak is the highest level so far and never falls: readings of 0.25, 0.5 and 0.125
        // give 0.25, 0.5 and 0.5. While the input is stopped the seconds still pass but the peak
        // stays as it is. A reading past the end of the list counts as 0.
        if (m_running)
            m_peak = std::max(m_peak, levels.value(m_second - 1));
        if (m_second == 2)
            ++m_changes; // a headset was plugged in
    }

    int speechAfter = 3;
    std::optional<Recognizer> installed = Recognizer{true, true};
    std::optional<QString> startError;
    QList<float> levels{0.25f, 0.5f, 0.125f};
    QStringList asked;

private:
    bool m_asked = false;
    bool m_running = false;
    float m_peak = 0;
    int m_changes = 0;
    int m_second = 0;
};

QStringList reportLines(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n') : QStringList();
}

} // namespace

TEST(SpeechSelfTest, ReportsPermissionsTheMicrophoneAndTheSampleBothWays)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(u"speech.txt"_s);
    ScriptedMachine machine;
    RecordingLiveSpeech live;
    live.voice = u"speechd Yumi"_s;
    ScriptedSpeechSynthesizer espeak;
    // The scripted recogniser does not open the sample, so the path only has to arrive unchanged.
    ASSERT_EQ(SpeechSelfTest::run(report, u"/samples/회의.wav"_s, machine, live, espeak), 0);
    EXPECT_EQ(reportLines(report),
        (QStringList{
            u"speech auth(before): 0  (0=미결정 1=거부 2=제한 3=허용)"_s,
            u"mic auth(before): 0"_s,
            u"permissions granted: true"_s,
            u"speech auth(after): 3  mic: 3"_s,
            u"recognizer: true available: true onDevice: true"_s,
            u"input format: 48000 Hz, 1 ch, Float32"_s,
            u"  t=1s peak=0.25 running=true configChanges=0 fmt=48000.0"_s,
            u"  t=2s peak=0.5 running=true configChanges=1 fmt=44100.0"_s,
            u"  t=3s peak=0.5 running=true configChanges=1 fmt=44100.0"_s,
            u"mic peak (3s): 0.5"_s,
            u"file onDevice=true: ERROR 오프라인 인식을 사용할 수 없습니다 kAFAssistantErrorDomain 1101"_s,
            u"file onDevice=false: 내일 세 시 회의"_s,
            u"speaking voice: speechd Yumi"_s,
            u"done"_s,
        }));
    // On-device recognition is tried first, and its error does not prevent the second attempt
    // without it.
    EXPECT_EQ(machine.asked, (QStringList{u"/samples/회의.wav on"_s, u"/samples/회의.wav off"_s}));
}

TEST(SpeechSelfTest, WithoutARecogniserOrAMicrophoneTheRunStillEndsWithDone)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(u"speech.txt"_s);
    ScriptedMachine machine;
    machine.speechAfter = 2;
    machine.installed = std::nullopt;
    machine.startError = u"마이크를 찾을 수 없습니다."_s;
    RecordingLiveSpeech live;
    live.voice.clear();
    ScriptedSpeechSynthesizer espeak;
    ASSERT_EQ(SpeechSelfTest::run(report, u"/samples/a.wav"_s, machine, live, espeak), 0);
    const QStringList lines = reportLines(report);
    EXPECT_EQ(lines[2], u"permissions granted: false"_s);
    EXPECT_EQ(lines[4], u"recognizer: false available: false onDevice: false"_s);
    EXPECT_EQ(lines[6], u"engine start error: 마이크를 찾을 수 없습니다."_s);
    // The three seconds are still waited out after the failed start, with a peak of 0.0 and the
    // input shown as not running.
    EXPECT_EQ(lines[7], u"  t=1s peak=0.0 running=false configChanges=0 fmt=48000.0"_s);
    EXPECT_EQ(lines.mid(lines.size() - 3),
        (QStringList{u"mic peak (3s): 0.0"_s, u"speaking voice: espeak-ng scripted"_s, u"done"_s}))
        << "no file lines without a recogniser; espeak-ng speaks without the desktop's Korean voice";
    EXPECT_TRUE(machine.asked.isEmpty());
}

TEST(SpeechSelfTest, NumbersReadBackWithADigitAfterThePoint)
{
    EXPECT_EQ(SpeechSelfTest::decimal(0.0f), u"0.0"_s);
    // Widened to double, 0.1f is about 0.10000000149, so the digits must be chosen for the float
    // itself. Whole numbers get ".0" added, and 0.0001 must not turn into an exponent.
    EXPECT_EQ(SpeechSelfTest::decimal(0.1f), u"0.1"_s) << "the float's own shortest form";
    EXPECT_EQ(SpeechSelfTest::decimal(0.0001f), u"0.0001"_s);
    EXPECT_EQ(SpeechSelfTest::decimal(1.0f), u"1.0"_s);
    EXPECT_EQ(SpeechSelfTest::decimal(48000.0), u"48000.0"_s);
    EXPECT_EQ(SpeechSelfTest::decimal(22050.5), u"22050.5"_s);
}
