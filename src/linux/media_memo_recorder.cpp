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

// The user reads why a recording failed in Korean, never the media framework's English.
QString failureText(QMediaRecorder::Error error)
{
    switch (error) {
    case QMediaRecorder::FormatError:
        return u"이 컴퓨터에서는 음성 메모 형식으로 녹음할 수 없습니다."_s;
    case QMediaRecorder::OutOfSpaceError:
        return u"저장 공간이 부족해 녹음을 이어 갈 수 없습니다."_s;
    case QMediaRecorder::LocationNotWritable:
        return u"녹음 파일을 쓸 수 없습니다."_s;
    case QMediaRecorder::NoError:
    case QMediaRecorder::ResourceError:
        break;
    }
    return u"마이크를 열 수 없습니다. 마이크가 연결되어 있는지, 다른 프로그램이 쓰고 있지 않은지 확인하세요."_s;
}

} // namespace

QString MediaMemoRecorder::noMicrophoneText()
{
    return u"녹음할 마이크가 없습니다. 마이크를 연결한 뒤 다시 녹음하세요."_s;
}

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

MediaMemoRecorder::MediaMemoRecorder(Source source, QObject *parent)
    : MemoRecorder(parent)
    , m_source(source)
{
    // The input joins the session once start() has named its device.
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
    // A null device is GStreamer's automatic source.
    QAudioDevice device;
    if (m_source == Source::microphone) {
        device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            *error = noMicrophoneText();
            return false;
        }
    }
    const int channels = std::clamp(format.channels, 1, 2);
    m_recorder.setMediaFormat(memoFormat());
    m_recorder.setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    m_recorder.setAudioSampleRate(format.sampleRate);
    m_recorder.setAudioChannelCount(channels);
    // A medium quality: 64 kbit/s for each channel.
    m_recorder.setAudioBitRate(64000 * channels);
    m_recorder.setOutputLocation(QUrl::fromLocalFile(path));
    m_input.setDevice(device);
    m_session.setAudioInput(&m_input);
    m_recorder.record();
    if (m_recorder.error() != QMediaRecorder::NoError) {
        *error = failureText(m_recorder.error());
        m_recorder.stop();
        m_session.setAudioInput(nullptr);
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

void MediaMemoRecorder::onError(QMediaRecorder::Error error)
{
    if (m_path.isEmpty())
        return;
    // The file was never finished: the caller, who knows whether anything links it, deletes it.
    m_path.clear();
    m_recorder.stop();
    Q_EMIT failed(failureText(error));
}
