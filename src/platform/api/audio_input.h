#pragma once

#include <QList>
#include <QObject>
#include <QString>

// A run of captured microphone audio: float samples from -1 to 1, interleaved by channel.
struct AudioChunk
{
    QList<float> samples;
    int channels = 1;

    qsizetype frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// The microphone the program listens to while the user dictates or records a memo. The program
// captures the desktop's default input; tests hand a FakeAudioInput. Main thread only.
class AudioInput : public QObject
{
    Q_OBJECT

public:
    // Captured audio arrives in chunks of this many frames.
    static constexpr int chunkFrames = 2048;

    struct Format
    {
        int sampleRate = 0; // 0 without a microphone
        int channels = 0;

        bool operator==(const Format &) const = default;
    };

    // The format a capture started now would have.
    virtual Format format() const = 0;
    // Starts capturing the input as it is now; false, with the reason in `error`, when it cannot.
    virtual bool start(QString *error) = 0;
    // Stops capturing; nothing more is captured after it returns.
    virtual void stop() = 0;

Q_SIGNALS:
    void captured(const AudioChunk &chunk);
    // Another input was chosen or plugged in: a running capture must start again to follow it.
    void configurationChanged();

protected:
    using QObject::QObject;
};
