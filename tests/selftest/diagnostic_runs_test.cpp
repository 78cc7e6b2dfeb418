/*
 * Runs the AI, voice and notification self-tests with scripted services and checks the text report
 * each one writes. A test hands a run a path in its own temporary folder, then reads the file back
 * and compares its lines with what the scripted input must give. The returned status says little
 * here, since it is 0 even when a voice is missing or the report cannot be written, so the checks
 * rest on the file. WAV lengths are measured separately, on files built byte by byte.
 */
#include "app/selftest/diagnostic_runs.h"
#include "core/tasks/scripted_task_language_model.h"
#include "core/voice/spoken_audio.h"
#include "platform/api/in_memory_notification_center.h"
#include "platform/api/manual_clock.h"
#include "platform/api/scripted_speech_synthesizer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Empty lines are kept, so a stray blank line changes the count the tests assert. A report that
// cannot be opened gives an empty list, which fails the size or content check that follows instead
// of stopping here. A newline at the end would add an empty last entry, hence the check before the
// split.
QStringList reportLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(text.endsWith(u'\n')) << "no newline after the last line";
    return text.split(u'\n');
}

// Qt reports the owner's bits and the current user's bits separately, so a file with mode 0600
// shows both pairs. The comparison is for equality: one extra bit for the group or for others
// makes it false.
bool privateToTheUser(const QString &path)
{
    return QFileInfo(path).permissions()
        == (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
            | QFileDevice::WriteUser);
}

// A PCM WAV file of `frames` frames with the given format.
QByteArray wave(quint32 rate, quint16 channels, qint64 frames)
{
    // Samples are 16 bits wide, so a frame takes two bytes for each channel: 2 for mono, 4 for
    // stereo.
    const quint16 frameBytes = channels * 2;
    const quint32 dataBytes = quint32(frames * frameBytes);
    QByteArray bytes("RIFF");
    const auto put32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    };
    const auto put16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
    };
    // The RIFF size leaves out its own first 8 bytes. What follows is 4 for "WAVE", 24 for the
    // format chunk and 8 for the data chunk's header, which makes 36, plus the samples.
    put32(36 + dataBytes);
    bytes.append("WAVEfmt ");
    // The body of a PCM format chunk is 16 bytes long, and the format tag 1 after it means
    // uncompressed PCM. The fields must follow in exactly this order, all little-endian.
    put32(16);
    put16(1);
    put16(channels);
    put32(rate);
    put32(rate * frameBytes);
    put16(frameBytes);
    put16(16);
    bytes.append("data");
    put32(dataBytes);
    // The samples are silence, because only their number matters to the length being measured.
    bytes.append(QByteArray(dataBytes, '\0'));
    return bytes;
}

// Each test gets a new instance, so it starts with an empty folder, and nothing it writes is seen
// by the next one.
class DiagnosticRunsTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    // The reports expect "0ms" for each sentence and dates relative to 16 October, so the time
    // must be set here and not come from the machine.
    ManualClock m_clock{QDateTime(QDate(2026, 10, 16), QTime(10, 0))};
};

} // namespace

TEST_F(DiagnosticRunsTest, TheAIReportReadsEverySentenceByTheRulesWithoutAModel)
{
    const QString report = path(u"reports/ai-selftest.txt"_s);
    // The "reports" folder does not exist yet, so the run has to create it before it can write.
    ASSERT_EQ(AISelfTest::run(report, TaskLanguageModel::unavailable(), m_clock), 0);
    const QStringList lines = reportLines(report);
    // One line for the model, three for each of the seven sentences and a closing "done": 1 + 21 +
    // 1 = 23.
    ASSERT_EQ(lines.size(), 1 + 7 * 3 + 1);
    EXPECT_EQ(lines.first(), u"ai available: false"_s);
    EXPECT_EQ(lines.last(), u"done"_s);
    EXPECT_TRUE(privateToTheUser(report));
    // Clearing the owner's and user's bits leaves only those of the group and others, and none of
    // these may be set.
    EXPECT_EQ(QFileInfo(path(u"reports"_s)).permissions()
            & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
        QFileDevice::Permissions())
        << "the missing folder was made private";
    for (int entry = 0; entry < 7; ++entry) {
        EXPECT_TRUE(lines[1 + entry * 3].startsWith(u"[규칙 0ms] "_s)) << lines[1 + entry * 3].toStdString();
        EXPECT_TRUE(lines[2 + entry * 3].startsWith(u"    → 제목:"_s));
        EXPECT_TRUE(lines[3 + entry * 3].startsWith(u"    수정줄: "_s));
    }
    // 2026-10-16 is a Friday: the first sentence is due today at 18:40, ten minutes' warning.
    EXPECT_EQ(lines[1], u"[규칙 0ms] 오늘 오후 6시 40분에 회의 10분 전에 알려줘"_s);
    EXPECT_EQ(lines[2], u"    → 제목:회의 | 10-16(금) 18:40 | 알림:10 | #- | p:0 | 반복:반복 안 함"_s);
    EXPECT_TRUE(lines[14].contains(u" | 반복:매주"_s)) << lines[14].toStdString();
    EXPECT_TRUE(lines[17].contains(u"(시각없음) | 알림:- | #- | p:0"_s)) << lines[17].toStdString();
}

TEST_F(DiagnosticRunsTest, TheAIReportNamesTheModelWhenOneIsUsable)
{
    const auto model = std::make_shared<ScriptedTaskLanguageModel>(SpokenTask{u"회의"_s, u"18:40"_s, 10, 0});
    const QString report = path(u"ai.txt"_s);
    QFile old(report);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(10000, 'x'));
    old.close();
    ASSERT_EQ(AISelfTest::run(report, model, m_clock), 0);
    const QStringList lines = reportLines(report);
    ASSERT_EQ(lines.size(), 23) << "the older, longer report is replaced whole";
    EXPECT_EQ(lines.first(), u"ai available: true"_s);
    EXPECT_TRUE(lines[1].startsWith(u"[AI "_s)) << lines[1].toStdString();
}

TEST_F(DiagnosticRunsTest, TheVoiceReportNamesTheVoiceAndTheSoundItMade)
{
    ScriptedSpeechSynthesizer speech;
    const QString sounds = path(u"sounds"_s);
    const QString report = path(u"voice.txt"_s);
    ASSERT_EQ(VoiceSelfTest::run(report, speech, sounds), 0);
    const QString sentence = u"1시간 뒤, 오늘 저녁 7시 15분에 회의 일정이 있습니다."_s;
    char seconds[16];
    // The expected length comes from the synthesizer's own audio for the sentence, rounded to one
    // decimal as in the report. The sentence must therefore be the very one the run speaks.
    std::snprintf(seconds, sizeof seconds, "%.1f", speech.audio(sentence).seconds());
    EXPECT_EQ(reportLines(report),
        (QStringList{u"voice: "_s + speech.voiceName() + u" -1"_s,
            u"made "_s + sounds + u"/Brindlewick-selftest.wav "_s + QString::fromLatin1(seconds) + u's',
            u"done"_s}));
    EXPECT_TRUE(privateToTheUser(report));

    // The second run writes to the same path, so the comparison below also shows that nothing of
    // the first report remains. With no voice the run still goes through to "done" and returns 0.
    speech.setVoiceInstalled(false);
    ASSERT_EQ(VoiceSelfTest::run(report, speech, sounds), 0);
    EXPECT_EQ(reportLines(report), (QStringList{u"voice: 없음 -1"_s, u"makeSound failed"_s, u"done"_s}));
}

TEST(VoiceSelfTestWave, LengthIsFramesOverTheSampleRate)
{
    QTemporaryDir dir;
    // The length is frames divided by rate: 40000 / 16000 gives 2.5 s. In the stereo case 22050
    // frames at 22050 Hz give 1 s, where counting single samples would give 2. The cut file's
    // header promises 32000 bytes but 16000 are there, so 8000 frames make 0.5 s. A rate of 0 must
    // give 0 and not a division by zero.
    const struct
    {
        const char *name;
        QByteArray bytes;
        double seconds;
    } cases[] = {
        {"mono 16 kHz, 2.5 s", wave(16000, 1, 40000), 2.5},
        {"stereo 22.05 kHz, 1 s", wave(22050, 2, 22050), 1.0},
        {"data cut short counts what is there", wave(16000, 1, 16000).left(44 + 16000), 0.5},
        {"not a wave file", QByteArray("OggS and more bytes than a header"), 0},
        {"an empty file", QByteArray(), 0},
        {"no sample rate", wave(0, 1, 100), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        EXPECT_DOUBLE_EQ(VoiceSelfTest::waveSeconds(file), c.seconds);
    }
    EXPECT_EQ(VoiceSelfTest::waveSeconds(dir.filePath(u"missing"_s)), 0);
}

TEST_F(DiagnosticRunsTest, TheNotificationReportListsPendingAndAtMostTenShown)
{
    InMemoryNotificationCenter center;
    center.add(
        {u"task-A"_s, u"회의"_s, u"10분 전"_s, {}, QDateTime(QDate(2026, 10, 17), QTime(5, 0), Qt::UTC)});
    QList<std::pair<QDateTime, QString>> delivered;
    // The minute equals the index, so each line of the report shows which entry it came from.
    for (int i = 0; i < 25; ++i)
        delivered.append(
            {QDateTime(QDate(2026, 10, 16), QTime(9, i), Qt::UTC), u"알림 "_s + QString::number(i)});
    const NotificationSelfTest::ServerFacts server{true, u"notifyd 1.2"_s, {u"body"_s, u"persistence"_s}};
    const QString report = path(u"notif.txt"_s);
    ASSERT_EQ(NotificationSelfTest::run(report, server, center, delivered), 0);
    const QStringList lines = reportLines(report);
    // Three lines on the server and its permissions, two for the pending count and its one entry,
    // one for the delivered count, ten entries and "done" make 17.
    ASSERT_EQ(lines.size(), 3 + 2 + 1 + 10 + 1);
    EXPECT_EQ(lines[0], u"auth: 2 (0=미결정 1=거부 2=허용 3=임시)"_s);
    EXPECT_EQ(lines[1], u"alert: 2 sound: 1 alertStyle: 2 (0=없음 1=배너 2=알림)"_s);
    EXPECT_EQ(lines[2], u"server: notifyd 1.2 · body, persistence"_s);
    EXPECT_EQ(lines[3], u"pending: 1"_s);
    EXPECT_EQ(lines[4], u"  task-A 회의 → 2026-10-17 05:00:00 +0000"_s);
    // The count is the full 25, though only the first ten entries are listed, in the order they
    // were passed.
    EXPECT_EQ(lines[5], u"delivered: 25"_s);
    EXPECT_EQ(lines[6], u"  2026-10-16 09:00:00 +0000 알림 0"_s);
    EXPECT_EQ(lines[15], u"  2026-10-16 09:09:00 +0000 알림 9"_s);
    EXPECT_EQ(lines.last(), u"done"_s);
    EXPECT_TRUE(privateToTheUser(report));
}

TEST_F(DiagnosticRunsTest, WithoutANotificationServerNothingIsAllowed)
{
    InMemoryNotificationCenter center;
    const QString report = path(u"notif.txt"_s);
    // Default server facts describe a machine with no notification server. Each status number
    // falls to 0, and the counts are still printed.
    ASSERT_EQ(NotificationSelfTest::run(report, {}, center, {}), 0);
    EXPECT_EQ(reportLines(report),
        (QStringList{u"auth: 0 (0=미결정 1=거부 2=허용 3=임시)"_s,
            u"alert: 0 sound: 0 alertStyle: 0 (0=없음 1=배너 2=알림)"_s, u"server: 없음"_s, u"pending: 0"_s,
            u"delivered: 0"_s, u"done"_s}));
}

TEST_F(DiagnosticRunsTest, AReportThatCannotBeWrittenLeavesNothingAndTheRunStillSucceeds)
{
    // A file stands where the report's folder would be.
    QFile blocker(path(u"blocker"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    InMemoryNotificationCenter center;
    // The parent of the report's path is a regular file, so no folder can be made there. The run
    // still returns 0, so a caller cannot learn from the status that the report was lost.
    EXPECT_EQ(NotificationSelfTest::run(path(u"blocker/notif.txt"_s), {}, center, {}), 0);
    EXPECT_FALSE(QFileInfo::exists(path(u"blocker/notif.txt"_s)));
}
