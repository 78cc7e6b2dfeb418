#pragma once

#include "platform/api/audio_input.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class MemoRecorder;
class SpeechRecognition;
class SpeechRecognizer;

// Dictation: captures the microphone, streams it into the Korean recogniser and keeps a live
// transcript, an input level and a silent-microphone warning for the views; records the same
// capture into a voice-memo file when asked; and ends on request, after a spell of silence, or
// shortly after a command word. Each view that dictates owns one. Main thread only.
class SpeechInput : public QObject
{
    Q_OBJECT

public:
    enum class Phase { idle, listening, finishing, failed };

    // The failure texts the phase `failed` carries.
    static QString permissionText();
    static QString unavailableText();
    static QString noMicrophoneText();
    static QString startFailedText(const QString &reason);
    // Shown while the microphone delivers nothing but zeros.
    static QString silentInputText();

    static constexpr int silentCheckMsecs = 2500;
    static constexpr int earlyStopMsecs = 600;
    static constexpr int stopWaitMsecs = 2000;
    static constexpr int monitorStepMsecs = 250;
    static constexpr int nothingHeardMsecs = 10000;

    struct Options
    {
        QString recordingPath; // a memo file to record into, or empty
        bool punctuation = false;
        std::optional<double> autoStopAfter; // seconds of silence after speech
    };

    // All must outlive the engine; without a recorder no memo can be recorded.
    SpeechInput(AudioInput &input, SpeechRecognizer &recognizer, MemoRecorder *recorder, Clock &clock,
        QObject *parent = nullptr);
    ~SpeechInput() override;

    // Begins a capture; a failure ends in the phase `failed`. Changes nothing while listening;
    // while an earlier stop is finishing, begins once that stop has ended.
    void start(const Options &options);
    // Ends the capture and hands the final transcript, trimmed, to `done` (run unless `context`
    // went away). A memo file is complete when `done` runs, unless it broke off (memoFailed).
    // When not listening, `done` gets the transcript as it is, at once.
    void stop(QObject *context = nullptr, std::function<void(const QString &)> done = {});
    // Ends the capture at once and drops the transcript; a pending stop ends with no text, a
    // pending start is dropped. The memo file stays for the caller to delete.
    void cancel();

    // Whether `now` looks like the recogniser began a new utterance after `old`, so that `old`
    // would be lost without being kept.
    static bool looksRestarted(const QString &old, const QString &now);

    Phase phase() const { return m_phase; }
    // The text of the phase `failed`.
    QString failure() const { return m_failure; }
    QString transcript() const { return m_transcript; }
    float level() const { return m_level; }
    // When the running capture started; invalid without one.
    QDateTime startedAt() const { return m_startedAt; }
    bool silentInput() const { return m_silentInput; }

    // Called by the silence monitor and the early stop; set by the owner, kept by the engine.
    void setOnAutoStop(std::function<void()> onAutoStop) { m_onAutoStop = std::move(onAutoStop); }
    // When it holds for a new transcript, an automatic stop follows 0.6 s later.
    void setStopsEarly(std::function<bool(const QString &)> stopsEarly)
    {
        m_stopsEarly = std::move(stopsEarly);
    }

Q_SIGNALS:
    void phaseChanged();
    void transcriptChanged();
    void levelChanged();
    void startedAtChanged();
    void silentInputChanged();
    // The memo file at `path` broke off while recording and is not complete; the engine never
    // deletes it. A capture that recognises goes on without recording; one that only recorded
    // fails with the reason.
    void memoFailed(const QString &path);

private:
    void begin(const Options &options);
    void beginRecognition();
    void handle(const QString &text, bool isFinal, bool failed);
    void onCaptured(const AudioChunk &chunk);
    void restartEngine();
    void onRecorderFailed(const QString &reason);
    void monitorStep();
    void finishStopIfDone();
    void cleanup();
    void fail(const QString &text);

    void setPhase(Phase phase, const QString &failure = {});
    void setTranscript(const QString &transcript);
    void setLevel(float level);
    void setStartedAt(const QDateTime &startedAt);
    void setSilentInput(bool silent);

    AudioInput &m_input;
    SpeechRecognizer &m_recognizer;
    MemoRecorder *m_recorder;
    Clock &m_clock;

    Phase m_phase = Phase::idle;
    QString m_failure;
    QString m_transcript;
    float m_level = 0;
    QDateTime m_startedAt;
    bool m_silentInput = false;

    bool m_capturing = false; // the input runs for this engine
    std::unique_ptr<SpeechRecognition> m_task;
    quint64 m_generation = 0; // of the current recognition; answers of older ones are dropped
    quint64 m_capture = 0; // of the current capture; timers of older ones do nothing
    QString m_committed;
    QString m_partial;
    bool m_punctuation = false;
    bool m_sawSignal = false;
    AudioInput::Format m_memoFormat;
    QString m_memoPath; // of the memo the recorder writes
    qint64 m_lastChange = 0; // steady msecs
    std::optional<double> m_autoStopAfter;
    qint64 m_monitorStart = 0;
    std::unique_ptr<ClockTimer> m_monitor;
    std::unique_ptr<ClockTimer> m_earlyStop;

    // The stop under way: it ends once the recogniser answered last (or the wait ran out) and the
    // memo file is complete.
    struct PendingStop
    {
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void(const QString &)> done;
        bool recognizerDone = false;
        bool recorderDone = false;
    };
    std::optional<PendingStop> m_stop;
    std::optional<Options> m_pendingStart;

    std::function<void()> m_onAutoStop;
    std::function<bool(const QString &)> m_stopsEarly;
};
