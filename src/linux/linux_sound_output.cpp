/*
 * Plays mono 16-bit speech, one sentence at a time. play() stops whatever came before, fills the
 * member buffer and starts a new sink that pulls from it. Once the sink runs dry it reports idle,
 * and stop() lets go of both.
 */
#include "linux/linux_sound_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

LinuxSoundOutput::LinuxSoundOutput(QObject *parent)
    : QObject(parent)
{ }

LinuxSoundOutput::~LinuxSoundOutput()
{
    if (m_sink)
        m_sink->stop();
}

void LinuxSoundOutput::play(const SpeechAudio &audio)
{
    stop();
    if (audio.frames() == 0)
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(audio.sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || !device.isFormatSupported(format))
        return;
    // QBuffer refuses new data while open; the stop() above has closed it.
    m_buffer.setData(audio.samples);
    if (!m_buffer.open(QIODevice::ReadOnly))
        return;
    m_sink = std::make_unique<QAudioSink>(device, format);
    // Gives the device back once the sentence has been played out.
    connect(m_sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState)
            stop();
    });
    m_sink->start(&m_buffer);
}

void LinuxSoundOutput::stop()
{
    if (m_sink) {
        // Otherwise a late idle report from this sink could stop its successor.
        m_sink->disconnect(this);
        m_sink->stop();
        // It may be the sink whose signal is running now.
        m_sink.release()->deleteLater();
    }
    m_buffer.close();
}
