#include "linux/media_memo_recorder.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QUrl>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QMediaFormat memoFormat()
{
    QMediaFormat format(QMediaFormat::Mpeg4Audio);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    return format;
}

} // namespace

QString MediaMemoRecorder::noEncoderText()
{
    return u"이 컴퓨터에 AAC 인코더가 없습니다."_s;
}

bool MediaMemoRecorder::canEncode()
{
    QMediaFormat format(QMediaFormat::Mpeg4Audio);
    return format.supportedAudioCodecs(QMediaFormat::Encode).contains(QMediaFormat::AudioCodec::AAC);
}

void MediaMemoRecorder::rankEncoder()
{
    QByteArray ranks = qgetenv("GST_PLUGIN_FEATURE_RANK");
    if (ranks.contains("avenc_aac"))
        return;
    if (!ranks.isEmpty())
        ranks += ',';
    qputenv("GST_PLUGIN_FEATURE_RANK", ranks + "avenc_aac:256");
}

MediaMemoRecorder::MediaMemoRecorder(QObject *parent)
    : MemoRecorder(parent)
{
    m_session.setAudioInput(&m_input);
    m_session.setRecorder(&m_recorder);
    connect(&m_recorder, &QMediaRecorder::recorderStateChanged, this, &MediaMemoRecorder::onStateChanged);
    connect(&m_recorder, &QMediaRecorder::errorOccurred, this, &MediaMemoRecorder::onError);
}

MediaMemoRecorder::~MediaMemoRecorder()
{
    // The recorder stops and reports its state as it is destroyed, when the path declared after it
    // is gone already: its report must not reach this object.
    disconnect(&m_recorder, nullptr, this, nullptr);
}

bool MediaMemoRecorder::start(const QString &path, const AudioInput::Format &format, QString *error)
{
    if (isRecording()) {
        *error = u"다른 녹음이 진행 중입니다."_s;
        return false;
    }
    if (!canEncode()) {
        *error = noEncoderText();
        return false;
    }
    const int channels = std::clamp(format.channels, 1, 2);
    m_recorder.setMediaFormat(memoFormat());
    m_recorder.setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    m_recorder.setAudioSampleRate(format.sampleRate);
    m_recorder.setAudioChannelCount(channels);
    // A medium quality: 64 kbit/s for each channel.
    m_recorder.setAudioBitRate(64000 * channels);
    m_recorder.setOutputLocation(QUrl::fromLocalFile(path));
    m_input.setDevice(QMediaDevices::defaultAudioInput());
    m_recorder.record();
    if (m_recorder.error() != QMediaRecorder::NoError) {
        *error = m_recorder.errorString();
        m_recorder.stop();
        QFile::remove(path);
        return false;
    }
    // Qt 6.4 links the encoder into the running pipeline before it starts it: a sound buffer that
    // comes in between is refused and the source stops for good, leaving the file empty. Joined
    // again, the input restarts and is linked to the encoder that now runs.
    m_session.setAudioInput(nullptr);
    m_session.setAudioInput(&m_input);
    // From here on, an error breaks off the recording under way.
    m_path = path;
    return true;
}

void MediaMemoRecorder::stop()
{
    // finished() follows once the recorder has written the file's end.
    if (m_recorder.recorderState() != QMediaRecorder::StoppedState) {
        m_recorder.stop();
        return;
    }
    m_path.clear();
    Q_EMIT finished();
}

void MediaMemoRecorder::onStateChanged(QMediaRecorder::RecorderState state)
{
    if (state != QMediaRecorder::StoppedState || m_path.isEmpty())
        return;
    m_path.clear();
    Q_EMIT finished();
}

void MediaMemoRecorder::onError(QMediaRecorder::Error, const QString &text)
{
    if (m_path.isEmpty())
        return;
    // The file was never finished: the caller, who knows whether anything links it, deletes it.
    m_path.clear();
    m_recorder.stop();
    Q_EMIT failed(text.isEmpty() ? m_recorder.errorString() : text);
}
