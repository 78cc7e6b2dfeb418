#pragma once

#include "platform/api/memo_recorder.h"

#include <QAudioInput>
#include <QMediaCaptureSession>
#include <QMediaRecorder>

// Records the desktop's default microphone into AAC in MPEG-4 with Qt Multimedia's recorder,
// which encodes through GStreamer (its AAC encoder comes with gstreamer1.0-libav). Main thread
// only.
class MediaMemoRecorder : public MemoRecorder
{
    Q_OBJECT

public:
    // Where the sound comes from.
    enum class Source {
        // The desktop's default microphone as Qt Multimedia lists it: the sound server's
        // (PulseAudio, PipeWire), whose list hides ALSA's, else ALSA's. Without one a start fails.
        // The recorder names it itself, never leaving the choice to GStreamer's automatic source,
        // which takes whatever plugin ranks highest and opens (OpenAL's opens without a device and
        // fails only later, with an English message).
        microphone,
        // Qt Multimedia's own choice: GStreamer's automatic source, which takes the sound source of
        // the highest rank, or silence when none is ranked. The process decides the ranks (the
        // tests rank every source out, so that they record the same silence on any machine).
        automatic,
    };

    // The text a start gives when the desktop lists no microphone.
    static QString noMicrophoneText();
    // The text a start gives when this machine has no AAC encoder.
    static QString noEncoderText();
    // Whether this machine can encode AAC in MPEG-4.
    static bool canEncode();
    // GStreamer's AAC encoder of gst-libav comes without a rank, so the recorder would never pick
    // it: gives it one. Runs before the first Qt Multimedia object of the process.
    static void rankEncoder();

    explicit MediaMemoRecorder(Source source = Source::microphone, QObject *parent = nullptr);
    // A recording under way is closed by the media framework as its recorder goes, without a word
    // to this object.
    ~MediaMemoRecorder() override;

    bool start(const QString &path, const AudioInput::Format &format, QString *error) override;
    void stop() override;
    bool isRecording() const override { return !m_path.isEmpty(); }
    // How much the recording under way holds so far, in milliseconds.
    qint64 duration() const { return m_recorder.duration(); }

private:
    void onStateChanged(QMediaRecorder::RecorderState state);
    void onError(QMediaRecorder::Error error);

    Source m_source;
    QMediaCaptureSession m_session;
    QAudioInput m_input;
    QMediaRecorder m_recorder;
    QString m_path; // of the recording under way
};
