#include "linux/media_memo_recorder.h"
#include "transfer/qstring_printing.h"

#include <QAudioDevice>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What an MPEG-4 file says of itself: its length and the sample entry of its sound track.
struct Mp4Probe
{
    double seconds = -1;
    QByteArray sampleEntry; // "mp4a" for AAC
    int channels = 0;
    int sampleRate = 0;
};

// Walks the boxes of `data` from `from` to `to`, descending into those that hold boxes.
void walk(const QByteArray &data, qsizetype from, qsizetype to, Mp4Probe &probe)
{
    static const QList<QByteArray> containers{"moov", "trak", "mdia", "minf", "stbl"};
    qsizetype at = from;
    while (at + 8 <= to) {
        quint64 size = qFromBigEndian<quint32>(data.constData() + at);
        const QByteArray type = data.mid(at + 4, 4);
        qsizetype header = 8;
        if (size == 1 && at + 16 <= to) {
            size = qFromBigEndian<quint64>(data.constData() + at + 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(to - at);
        }
        if (size < quint64(header) || at + qsizetype(size) > to)
            return;
        const char *body = data.constData() + at + header;
        if (containers.contains(type)) {
            walk(data, at + header, at + qsizetype(size), probe);
        } else if (type == "mvhd") {
            const bool wide = body[0] == 1;
            const quint32 scale = qFromBigEndian<quint32>(body + (wide ? 20 : 12));
            const quint64 length
                = wide ? qFromBigEndian<quint64>(body + 24) : qFromBigEndian<quint32>(body + 16);
            probe.seconds = scale ? double(length) / scale : -1;
        } else if (type == "stsd" && probe.sampleEntry.isEmpty()) {
            // Version and flags, the entry count, then the first entry's size and type.
            const char *entry = body + 8;
            probe.sampleEntry = QByteArray(entry + 4, 4);
            probe.channels = qFromBigEndian<quint16>(entry + 8 + 16);
            probe.sampleRate = qFromBigEndian<quint16>(entry + 8 + 24);
        }
        at += qsizetype(size);
    }
}

std::optional<Mp4Probe> probe(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    Mp4Probe result;
    walk(data, 0, data.size(), result);
    return result;
}

// True when `text` holds Hangul, as every text the user reads does.
bool isKorean(const QString &text)
{
    return std::any_of(
        text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}

// Ranks every sound source of the process out, so that GStreamer's automatic source finds none and
// stands its own silence in: the recorder's automatic source then records the same on any machine,
// with or without a microphone or a sound server and whatever media plugins are installed.
std::unique_ptr<MediaMemoRecorder> silentRecorder()
{
    gst_init(nullptr, nullptr);
    GList *factories = gst_element_factory_list_get_elements(
        GST_ELEMENT_FACTORY_TYPE_SRC | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO, GST_RANK_NONE);
    for (GList *item = factories; item; item = item->next)
        gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(item->data), GST_RANK_NONE);
    gst_plugin_feature_list_free(factories);
    return std::make_unique<MediaMemoRecorder>(MediaMemoRecorder::Source::automatic);
}

TEST(MediaMemoRecorder, RecordsAacInMpeg4OfAboutTheLengthRecorded)
{
    MediaMemoRecorder::rankEncoder();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ABC.m4a"_s);
    const std::unique_ptr<MediaMemoRecorder> recorder = silentRecorder();
    QString error;
    if (!MediaMemoRecorder::canEncode()) {
        EXPECT_FALSE(recorder->start(path, {48000, 1}, &error));
        EXPECT_EQ(error, MediaMemoRecorder::noEncoderText());
        EXPECT_FALSE(QFileInfo::exists(path));
        GTEST_SKIP() << "no AAC encoder on this machine";
    }
    ASSERT_TRUE(recorder->start(path, {48000, 1}, &error)) << error.toStdString();
    // The pipeline may take a while to start on a busy machine: record until 1.5 s are in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->duration() >= 1500; }, 20000));
    const double recorded = recorder->duration() / 1000.0;
    bool finished = false;
    QObject::connect(recorder.get(), &MemoRecorder::finished, recorder.get(), [&] { finished = true; });
    recorder->stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
    EXPECT_FALSE(recorder->isRecording());
    const std::optional<Mp4Probe> found = probe(path);
    ASSERT_TRUE(found) << "the file is there when the recorder says it finished";
    EXPECT_EQ(found->sampleEntry, "mp4a");
    EXPECT_EQ(found->channels, 1);
    EXPECT_GT(found->sampleRate, 0);
    EXPECT_NEAR(found->seconds, recorded, 0.5);
}

// The engine that owns a recorder may go while a memo records (its note pane closes, the program
// quits): the file is closed whole, and no word comes from the recorder as it goes.
TEST(MediaMemoRecorder, ClosesTheFileWhenDestroyedWhileRecording)
{
    MediaMemoRecorder::rankEncoder();
    if (!MediaMemoRecorder::canEncode())
        GTEST_SKIP() << "no AAC encoder on this machine";
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ABC.m4a"_s);
    auto recorder = silentRecorder();
    QString error;
    ASSERT_TRUE(recorder->start(path, {48000, 1}, &error)) << error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->duration() >= 500; }, 20000));
    const QObject listener;
    int words = 0;
    QObject::connect(recorder.get(), &MemoRecorder::finished, &listener, [&] { ++words; });
    QObject::connect(recorder.get(), &MemoRecorder::failed, &listener, [&] { ++words; });
    recorder.reset();
    EXPECT_EQ(words, 0);
    const std::optional<Mp4Probe> found = probe(path);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->sampleEntry, "mp4a");
    EXPECT_GE(found->seconds, 0.5);
}

// The microphone source never falls back on whatever source opens: without a microphone a start
// fails at once, and any failure reads in Korean. On a machine with a microphone it records.
TEST(MediaMemoRecorder, AMicrophoneThatCannotRecordIsSaidInKoreanAtOnce)
{
    MediaMemoRecorder::rankEncoder();
    if (!MediaMemoRecorder::canEncode())
        GTEST_SKIP() << "no AAC encoder on this machine";
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ABC.m4a"_s);
    MediaMemoRecorder recorder;
    QString error;
    const bool started = recorder.start(path, {48000, 1}, &error);
    if (QMediaDevices::audioInputs().isEmpty()) {
        EXPECT_FALSE(started);
        EXPECT_EQ(error, MediaMemoRecorder::noMicrophoneText());
        EXPECT_FALSE(QFileInfo::exists(path));
        return;
    }
    if (!started) {
        EXPECT_TRUE(isKorean(error)) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
        return;
    }
    QString reason;
    QObject::connect(&recorder, &MemoRecorder::failed, &recorder, [&](const QString &why) { reason = why; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reason.isEmpty() || recorder.duration() >= 500; }, 20000));
    if (!reason.isEmpty())
        EXPECT_TRUE(isKorean(reason)) << reason.toStdString();
    else
        EXPECT_GE(recorder.duration(), 500);
    recorder.stop();
}

} // namespace
