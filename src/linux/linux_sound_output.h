#pragma once

#include "platform/api/sound_output.h"

#include <QBuffer>
#include <QObject>
#include <memory>

class QAudioSink;

// Speech played on the desktop's default sound output through Qt Multimedia. Without an output
// device, or one that cannot take the speech's format, it stays silent. Main thread only.
class LinuxSoundOutput : public QObject, public SoundOutput
{
    Q_OBJECT

public:
    explicit LinuxSoundOutput(QObject *parent = nullptr);
    ~LinuxSoundOutput() override;

    void play(const SpeechAudio &audio) override;
    void stop() override;

private:
    std::unique_ptr<QAudioSink> m_sink;
    QBuffer m_buffer;
};
