/*
 * Renders Korean sentences with the eSpeak voice and measures the sound that comes out. Most
 * checks go through SpokenAudio, which turns a key and a text into a wave file, and then read that
 * file back as a Wave to judge its length and loudness. The cancellation test talks to the
 * synthesizer directly, because it needs the futures of several sentences at once.
 */
#include "core/voice/spoken_audio.h"
#include "linux/espeak_speech_synthesizer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Format fields and raw sample bytes of one sound file. The default is all zeros, so an unreadable
// file has no length and no loudness and fails the checks on them.
struct Wave
{
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    QByteArray samples;

    // Two bytes make one 16-bit mono sample: 44100 bytes at 22050 Hz are 22050 samples, or one
    // second.
    double seconds() const { return sampleRate > 0 ? double(samples.size()) / 2 / sampleRate : 0; }
    // Root mean square in raw sample units: the samples 300 and -400 give the root of 125000,
    // about 354. Without samples it is 0, not a division by zero.
    double rms() const
    {
        double sum = 0;
        const qsizetype count = samples.size() / 2;
        for (qsizetype i = 0; i < count; ++i) {
            const double v = qFromLittleEndian<qint16>(samples.constData() + 2 * i);
            sum += v * v;
        }
        return count > 0 ? std::sqrt(sum / double(count)) : 0;
    }
};

// Reads the canonical 44-byte header the sound files use; an empty Wave when it is not one.
Wave readWave(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The length is tested first, so the reads at fixed offsets stay inside the buffer. Both
    // stored sizes must match the file: with 44100 sample bytes the file has 44144, the RIFF size
    // is 44136 and the data size 44100.
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt "
        || bytes.mid(36, 4) != "data"
        || qFromLittleEndian<quint32>(bytes.constData() + 4) != quint32(bytes.size() - 8)
        || qFromLittleEndian<quint32>(bytes.constData() + 40) != quint32(bytes.size() - 44))
        return {};
    return {qFromLittleEndian<quint16>(bytes.constData() + 20),
        qFromLittleEndian<quint16>(bytes.constData() + 22),
        int(qFromLittleEndian<quint32>(bytes.constData() + 24)),
        qFromLittleEndian<quint16>(bytes.constData() + 34), bytes.mid(44)};
}

class EspeakSpeechSynthesizerTest : public ::testing::Test
{
protected:
    // Gives the file's name without its folder, or nullopt when no file was made. The wait blocks
    // without running an event loop, so rendering must not depend on this thread's events.
    std::optional<QString> render(const QString &key, const QString &text)
    {
        QFuture<std::optional<QString>> future = m_audio.makeSound(key, text);
        future.waitForFinished();
        return future.result();
    }

    QTemporaryDir m_dir;
    EspeakSpeechSynthesizer m_voice;
    SpokenAudio m_audio{m_voice, m_dir.filePath(u"sounds"_s)};
};

TEST_F(EspeakSpeechSynthesizerTest, UsesTheKoreanVoice)
{
    EXPECT_EQ(m_voice.voiceName(), u"Korean"_s);
}

TEST_F(EspeakSpeechSynthesizerTest, RendersKoreanSpeechIntoAWaveFile)
{
    const std::optional<QString> name
        = render(u"task-A"_s, u"1시간 뒤, 오늘 저녁 7시 15분에 회의 일정이 있습니다."_s);
    ASSERT_EQ(name, u"Brindlewick-task-A.wav"_s);
    const Wave wave = readWave(QDir(m_audio.folder()).filePath(*name));
    EXPECT_EQ(wave.format, 1); // PCM
    EXPECT_EQ(wave.channels, 1);
    EXPECT_EQ(wave.bits, 16);
    EXPECT_EQ(wave.sampleRate, 22050);
    // About twenty syllables at the program's rate: a few seconds of audible speech, not a beep
    // and not letters spelt out one by one.
    EXPECT_GT(wave.seconds(), 2.0);
    EXPECT_LT(wave.seconds(), 8.0);
    // Silence would give 0; 500 is about 1.5 percent of a 16-bit sample's full range.
    EXPECT_GT(wave.rms(), 500.0);

    // A longer sentence takes longer to say.
    ASSERT_TRUE(render(
        u"task-B"_s, u"좋은 아침입니다. 12월 16일 화요일입니다. 오늘은 예정된 일정과 할 일이 없습니다."_s));
    EXPECT_GT(
        readWave(QDir(m_audio.folder()).filePath(u"Brindlewick-task-B.wav"_s)).seconds(), wave.seconds());
}

TEST_F(EspeakSpeechSynthesizerTest, EmptyTextGivesNoFile)
{
    EXPECT_EQ(render(u"empty"_s, QString()), std::nullopt);
    EXPECT_FALSE(QFile::exists(QDir(m_audio.folder()).filePath(u"Brindlewick-empty.wav"_s)));
}

TEST_F(EspeakSpeechSynthesizerTest, ACancelledSentenceStopsAndTheVoiceGoesOn)
{
    // The first sentence keeps the voice busy while the second one waits and is cancelled.
    QFuture<std::optional<SpeechAudio>> first
        = m_voice.synthesize(u"오늘 일정은 여섯 개입니다. 종일 휴가, 저녁 10시 야간 근무, 오전 9시 회의."_s);
    QFuture<std::optional<SpeechAudio>> cancelled = m_voice.synthesize(u"취소된 문장입니다."_s);
    // The waiting sentence is cancelled before the one being spoken. The other way round, the
    // voice could become free and begin the second sentence first.
    cancelled.cancel();
    first.cancel();
    cancelled.waitForFinished();
    EXPECT_TRUE(cancelled.isCanceled());
    // cancel() by itself already makes isCanceled true, so the result count is checked as well.
    EXPECT_EQ(cancelled.resultCount(), 0);

    QFuture<std::optional<SpeechAudio>> next = m_voice.synthesize(u"회의"_s);
    next.waitForFinished();
    // Both the result and the audio inside its optional must exist before the length can be asked
    // for.
    ASSERT_EQ(next.resultCount(), 1);
    ASSERT_TRUE(next.result());
    EXPECT_GT(next.result()->seconds(), 0.2);
}

} // namespace
