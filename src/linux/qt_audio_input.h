#pragma once

#include "platform/api/audio_input.h"

#include <QByteArray>
#include <QMediaDevices>
#include <QPointer>
#include <memory>

class QAudioSource;
class QIODevice;

// The desktop's default microphone through Qt Multimedia, captured in chunks of chunkFrames
// frames and converted to floats. Main thread only.
class QtAudioInput : public AudioInput
{
    Q_OBJECT

public:
    explicit QtAudioInput(QObject *parent = nullptr);
    ~QtAudioInput() override;

    Format format() const override;
    bool start(QString *error) override;
    void stop() override;

private:
    void readAvailable();
    void onInputsChanged();

    QMediaDevices m_devices;
    QByteArray m_defaultInput; // the id of the default input when last looked at
    std::unique_ptr<QAudioSource> m_source;
    QPointer<QIODevice> m_io;
    QByteArray m_pending;
};
