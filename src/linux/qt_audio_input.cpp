/*
 * Captures the default microphone and emits its sound as float chunks of equal length. start()
 * opens a source whose device signals readAvailable() as bytes come in; bytes short of a full
 * chunk wait in m_pending. A change of the default input is only announced, through
 * configurationChanged(): the running source stays on its device.
 */
#include "linux/qt_audio_input.h"

#include <QAudioSource>
#include <QIODevice>

using namespace Qt::StringLiterals;

namespace {

// Keeps the device's preferred rate and channel count, and asks for float samples only where the
// device supports them.
QAudioFormat captureFormat(const QAudioDevice &device)
{
    QAudioFormat format = device.preferredFormat();
    QAudioFormat floats = format;
    floats.setSampleFormat(QAudioFormat::Float);
    return device.isFormatSupported(floats) ? floats : format;
}

QString describe(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError:
        return u"마이크를 열 수 없습니다."_s;
    case QAudio::IOError:
        return u"마이크에서 소리를 읽을 수 없습니다."_s;
    case QAudio::UnderrunError:
    case QAudio::FatalError:
        return u"오디오 장치에 문제가 생겼습니다."_s;
    case QAudio::NoError:
        break;
    }
    return u"오디오 장치에 문제가 생겼습니다."_s;
}

} // namespace

QtAudioInput::QtAudioInput(QObject *parent)
    : AudioInput(parent)
    , m_defaultInput(QMediaDevices::defaultAudioInput().id())
{
    connect(&m_devices, &QMediaDevices::audioInputsChanged, this, &QtAudioInput::onInputsChanged);
}

QtAudioInput::~QtAudioInput()
{
    stop();
}

AudioInput::Format QtAudioInput::format() const
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return {};
    const QAudioFormat format = captureFormat(device);
    return {format.sampleRate(), format.channelCount()};
}

bool QtAudioInput::start(QString *error)
{
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        *error = u"마이크가 연결되어 있지 않습니다."_s;
        return false;
    }
    // onInputsChanged() compares against the device captured here.
    m_defaultInput = device.id();
    m_source = std::make_unique<QAudioSource>(device, captureFormat(device));
    m_io = m_source->start();
    if (!m_io || m_source->error() != QAudio::NoError) {
        *error = describe(m_source->error());
        m_source.reset();
        return false;
    }
    connect(m_io.data(), &QIODevice::readyRead, this, &QtAudioInput::readAvailable);
    return true;
}

void QtAudioInput::stop()
{
    if (!m_source)
        return;
    m_source->stop();
    m_source.reset();
    // A last chunk not yet full is dropped, so it cannot lead the next recording.
    m_pending.clear();
}

void QtAudioInput::readAvailable()
{
    if (!m_source || !m_io)
        return;
    m_pending.append(m_io->readAll());
    const QAudioFormat format = m_source->format();
    const int channels = std::max(1, format.channelCount());
    // In 16-bit stereo a frame takes 4 bytes, so a chunk is 4 * chunkFrames bytes. An invalid
    // format gives 0, which would keep the loop below running forever without its first test.
    const qsizetype chunkBytes = qsizetype(format.bytesForFrames(chunkFrames));
    while (chunkBytes > 0 && m_pending.size() >= chunkBytes) {
        AudioChunk chunk{QList<float>(qsizetype(chunkFrames) * channels), channels};
        const char *data = m_pending.constData();
        const int bytes = format.bytesPerSample();
        for (qsizetype i = 0; i < chunk.samples.size(); ++i)
            chunk.samples[i] = format.normalizedSampleValue(data + i * bytes);
        // Taken out before the signal: a slot that calls stop() empties m_pending, and the loop
        // ends.
        m_pending.remove(0, chunkBytes);
        Q_EMIT captured(chunk);
    }
}

void QtAudioInput::onInputsChanged()
{
    const QByteArray id = QMediaDevices::defaultAudioInput().id();
    // The signal also comes when some other input is plugged in or removed.
    if (id == m_defaultInput)
        return;
    m_defaultInput = id;
    Q_EMIT configurationChanged();
}
