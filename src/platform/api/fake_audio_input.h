#pragma once

#include "platform/api/audio_input.h"

// A microphone that captures only what a test feeds it. Main thread only.
class FakeAudioInput : public AudioInput
{
    Q_OBJECT

public:
    explicit FakeAudioInput(Format format = {48000, 1}, QObject *parent = nullptr);

    Format format() const override { return m_format; }
    bool start(QString *error) override;
    void stop() override { m_running = false; }

    bool isRunning() const { return m_running; }
    int starts() const { return m_starts; }
    // The next starts fail with `error`; an empty text lets them succeed again.
    void setStartError(const QString &error) { m_startError = error; }
    // Hands a chunk to the capture while it runs; a stopped input drops it.
    void feed(const AudioChunk &chunk);
    // `frames` frames of every channel at one value.
    void feedConstant(float value, int frames = chunkFrames);
    // Another input comes in with `format`.
    void changeInput(Format format);

private:
    Format m_format;
    QString m_startError;
    bool m_running = false;
    int m_starts = 0;
};
