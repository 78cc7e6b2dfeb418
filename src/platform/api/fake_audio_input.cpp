/*
 * Plays a microphone by passing fed chunks on through captured(), but only between a successful
 * start() and the next stop().
 */
#include "platform/api/fake_audio_input.h"

#include <algorithm>

FakeAudioInput::FakeAudioInput(Format format, QObject *parent)
    : AudioInput(parent)
    , m_format(format)
{ }

bool FakeAudioInput::start(QString *error)
{
    ++m_starts;
    if (!m_startError.isEmpty()) {
        *error = m_startError;
        return false;
    }
    m_running = true;
    return true;
}

void FakeAudioInput::feed(const AudioChunk &chunk)
{
    if (m_running)
        Q_EMIT captured(chunk);
}

void FakeAudioInput::feedConstant(float value, int frames)
{
    // At least one channel is assumed: 480 frames make 960 samples with 2 channels and 480 with 0
    // or 1.
    const int channels = std::max(1, m_format.channels);
    feed(AudioChunk{QList<float>(qsizetype(frames) * channels, value), channels});
}

void FakeAudioInput::changeInput(Format format)
{
    m_format = format;
    Q_EMIT configurationChanged();
}
