#pragma once

#include "platform/api/audio_input.h"

#include <QObject>
#include <QString>

// Records the microphone into a voice-memo file: AAC in an MPEG-4 container (".m4a"), at the
// input's sample rate, mono or stereo as the input (never more than two channels). The program
// records through the desktop's media framework; tests hand a FakeMemoRecorder. Main thread only.
class MemoRecorder : public QObject
{
    Q_OBJECT

public:
    // Starts recording the input of `format` into `path`, whose folder exists. False, with the
    // reason in `error` and no file left at `path`, when it cannot.
    virtual bool start(const QString &path, const AudioInput::Format &format, QString *error) = 0;
    // Ends the recording. finished() follows once the file is complete and closed; when nothing
    // records, it comes before stop() returns.
    virtual void stop() = 0;
    virtual bool isRecording() const = 0;

Q_SIGNALS:
    void finished();
    // The recording under way broke off, also while it was being stopped: its file is not complete
    // and no finished() follows. The file stays for the caller to delete.
    void failed(const QString &reason);

protected:
    using QObject::QObject;
};

// Writes a few bytes into the file at start and closes it when told to finish. Tests use it.
class FakeMemoRecorder : public MemoRecorder
{
    Q_OBJECT

public:
    using MemoRecorder::MemoRecorder;

    bool start(const QString &path, const AudioInput::Format &format, QString *error) override;
    void stop() override;
    bool isRecording() const override { return !m_path.isEmpty(); }

    // While held, a stop waits for finish(); otherwise it finishes at once.
    void setHeld(bool held) { m_held = held; }
    void finish();
    // The recording under way breaks off, as on a full disk or a microphone unplugged.
    void fail(const QString &reason);
    void setStartError(const QString &error) { m_startError = error; }
    QString path() const { return m_path; }
    AudioInput::Format format() const { return m_format; }
    int stops() const { return m_stops; }

private:
    QString m_path;
    AudioInput::Format m_format;
    QString m_startError;
    bool m_held = false;
    bool m_stopping = false;
    int m_stops = 0;
};
