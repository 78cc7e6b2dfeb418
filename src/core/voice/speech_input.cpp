/*
 * Runs one microphone capture at a time from idle through listening and finishing back to idle, or
 * into failed. begin() opens the recorder, the recognition and the input in that order; chunks
 * then flow through onCaptured() to the recognition, whose answers handle() merges into the
 * transcript. That text is m_committed, the words of utterances already ended, followed by
 * m_partial, the current guess. stop() waits in m_stop for both recogniser and recorder, while
 * cancel() ends at once. Two counters, m_capture for timers and m_generation for answers, keep
 * late callbacks of earlier runs away from the current one.
 */
#include "core/voice/speech_input.h"

#include "core/store/private_files.h"
#include "core/text/plain_text.h"
#include "core/voice/audio_level.h"
#include "platform/api/clock.h"
#include "platform/api/memo_recorder.h"
#include "platform/api/platform_texts.h"
#include "platform/api/speech_recognizer.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Returns from the first turn of the loop; a text that is empty or only spaces gives an empty
// view.
QStringView firstWord(QStringView text)
{
    for (const QStringView piece : text.tokenize(u' ', Qt::SkipEmptyParts))
        return piece;
    return {};
}

QString joined(const QString &committed, const QString &partial)
{
    if (committed.isEmpty())
        return partial;
    if (partial.isEmpty())
        return committed;
    return committed + u' ' + partial;
}

// Hands over a recognition that may be emitting right now.
void release(std::unique_ptr<SpeechRecognition> &task)
{
    // handle() can get here through beginRecognition() while the task is still inside its own
    // signal, so deletion waits for the event loop. The pointer is null afterwards.
    if (task)
        task.release()->deleteLater();
}

} // namespace

QString SpeechInput::permissionText()
{
    return u"마이크와 음성 인식 권한이 필요합니다. "_s + PlatformTexts::microphoneAccessPlace()
        + u"에서 허용해 주세요."_s;
}

QString SpeechInput::unavailableText()
{
    return u"지금은 음성 인식을 사용할 수 없습니다."_s;
}

QString SpeechInput::noMicrophoneText()
{
    return u"마이크를 찾을 수 없습니다."_s;
}

QString SpeechInput::startFailedText(const QString &reason)
{
    return u"녹음을 시작하지 못했습니다: "_s + reason;
}

QString SpeechInput::silentInputText()
{
    return u"마이크 소리가 전혀 들어오지 않습니다. "_s + PlatformTexts::microphoneAccessPlace()
        + u"에서 Brindlewick를 켜고, "_s + PlatformTexts::soundInputPlace()
        + u"에서 쓰는 마이크를 확인하세요."_s;
}

SpeechInput::SpeechInput(
    AudioInput &input, SpeechRecognizer &recognizer, MemoRecorder *recorder, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_input(input)
    , m_recognizer(recognizer)
    , m_recorder(recorder)
    , m_clock(clock)
    , m_lastChange(clock.steadyMsecs())
    , m_monitor(clock.makeTimer())
    , m_earlyStop(clock.makeTimer())
{
    // These connections last as long as the object, so the slots check the phase or m_capturing
    // themselves before acting.
    connect(&m_input, &AudioInput::captured, this, &SpeechInput::onCaptured);
    connect(&m_input, &AudioInput::configurationChanged, this, &SpeechInput::restartEngine);
    connect(m_monitor.get(), &ClockTimer::timeout, this, &SpeechInput::monitorStep);
    connect(m_earlyStop.get(), &ClockTimer::timeout, this, [this] {
        // stop() leaves this timer running until cleanup(), so it can still fire while finishing;
        // the phase check keeps it from asking for a second stop.
        if (m_phase == Phase::listening && m_onAutoStop)
            m_onAutoStop();
    });
    if (m_recorder) {
        connect(m_recorder, &MemoRecorder::finished, this, [this] {
            // The recorder also finishes when an input of another rate or a cancel ended it;
            // without a pending stop there is nothing to report to.
            if (m_stop) {
                m_stop->recorderDone = true;
                finishStopIfDone();
            }
        });
        connect(m_recorder, &MemoRecorder::failed, this, &SpeechInput::onRecorderFailed);
    }
}

SpeechInput::~SpeechInput()
{
    if (m_capturing)
        m_input.stop();
    if (m_recorder && m_recorder->isRecording())
        m_recorder->stop();
}

void SpeechInput::start(const Options &options)
{
    if (m_phase == Phase::listening)
        return;
    // A stop still finishing would end the new capture with its clean-up: begin after it.
    if (m_stop) {
        m_pendingStart = options;
        return;
    }
    begin(options);
}

void SpeechInput::begin(const Options &options)
{
    ++m_capture;
    m_committed.clear();
    m_partial.clear();
    setTranscript(QString());
    setLevel(0);
    setSilentInput(false);
    m_punctuation = options.punctuation;
    m_memoPath = options.recordingPath;
    // The desktop asks nothing before a program opens the microphone; only the recogniser can
    // refuse.
    if (!m_recognizer.isAuthorized())
        return fail(permissionText());
    // Without a recogniser a memo is still recorded, with no transcript.
    if (!m_recognizer.isAvailable() && options.recordingPath.isEmpty())
        return fail(unavailableText());
    // A rate or channel count of zero is taken as having no microphone, before any file or
    // recognition is started.
    const AudioInput::Format format = m_input.format();
    if (format.sampleRate <= 0 || format.channels <= 0)
        return fail(noMicrophoneText());

    QString error;
    if (!options.recordingPath.isEmpty()) {
        const QString folder = QFileInfo(options.recordingPath).absolutePath();
        if (!m_recorder)
            return fail(startFailedText(u"녹음기가 없습니다."_s));
        if (!PrivateFiles::makePrivateDirectory(folder))
            return fail(startFailedText(u"폴더를 만들 수 없습니다: "_s + folder));
        if (!m_recorder->start(options.recordingPath, format, &error))
            return fail(startFailedText(error));
        m_memoFormat = format;
    }
    // Comes before the input starts, because onCaptured() passes chunks on only when a task
    // exists.
    beginRecognition();
    m_sawSignal = false;
    if (!m_input.start(&error)) {
        // A memo that never started leaves no file.
        if (!options.recordingPath.isEmpty()) {
            m_recorder->stop();
            QFile::remove(options.recordingPath);
        }
        cleanup();
        return fail(startFailedText(error));
    }
    m_capturing = true;
    setStartedAt(m_clock.now());
    setPhase(Phase::listening);
    // The capture number is copied into the timer: if this capture ends within the 2.5 seconds,
    // cleanup() has raised m_capture and the check does nothing to a later one.
    m_clock.singleShot(std::chrono::milliseconds(silentCheckMsecs), this, [this, capture = m_capture] {
        if (capture == m_capture && m_phase == Phase::listening)
            setSilentInput(!m_sawSignal);
    });
    m_lastChange = m_clock.steadyMsecs();
    m_autoStopAfter = options.autoStopAfter;
    m_monitor->stop();
    if (m_autoStopAfter) {
        // Kept apart from m_lastChange: the wait for a first word counts from here, the silence
        // after speech from the last change of the transcript.
        m_monitorStart = m_clock.steadyMsecs();
        m_monitor->start(std::chrono::milliseconds(monitorStepMsecs));
    }
}

void SpeechInput::beginRecognition()
{
    release(m_task);
    const quint64 generation = ++m_generation;
    m_task = m_recognizer.begin(m_punctuation);
    // Without a task the capture goes on for the memo alone; onRecorderFailed() and stop() read a
    // null m_task that way.
    if (!m_task)
        return;
    connect(m_task.get(), &SpeechRecognition::answered, this,
        [this, generation](const QString &text, bool isFinal, bool failed) {
            if (generation == m_generation)
                handle(text, isFinal, failed);
        });
}

void SpeechInput::handle(const QString &text, bool isFinal, bool failed)
{
    // A null text is an answer without words, such as a bare failure, and leaves the partial text
    // alone; an empty one that is not null replaces it.
    if (!text.isNull()) {
        // The recogniser began a new utterance: keep the old partial text, or it is lost.
        if (looksRestarted(m_partial, text))
            m_committed = joined(m_committed, m_partial);
        m_partial = text;
    }
    const QString now = joined(m_committed, m_partial);
    if (now != m_transcript) {
        setTranscript(now);
        m_lastChange = m_clock.steadyMsecs();
        // Any change restarts the early stop, so it fires only when the text has stayed the same
        // for 600 ms after the command word. Speaking on after that word withdraws it.
        m_earlyStop->stop();
        if (m_phase == Phase::listening && m_stopsEarly && m_stopsEarly(now))
            m_earlyStop->start(std::chrono::milliseconds(earlyStopMsecs));
    }
    if (!isFinal && !failed)
        return;
    if (m_phase == Phase::listening) {
        // The recogniser ended by itself (a long pause, its time limit) while the user may still
        // speak: go on seamlessly with a new recognition.
        m_committed = m_transcript;
        m_partial.clear();
        beginRecognition();
    } else if (m_stop) {
        m_stop->recognizerDone = true;
        finishStopIfDone();
    }
}

void SpeechInput::onCaptured(const AudioChunk &chunk)
{
    // stop() clears the flag before it calls endAudio(), so a chunk delivered late is not appended
    // to audio already declared finished.
    if (!m_capturing)
        return;
    if (m_task)
        m_task->append(chunk);
    const AudioLevel level = AudioLevel::of(chunk);
    // Stays true for the rest of the capture once a chunk carried a signal; a later quiet spell
    // therefore never raises the warning, and the first signal takes it down.
    m_sawSignal = m_sawSignal || level.signal;
    setLevel(level.level);
    if (m_silentInput && m_sawSignal)
        setSilentInput(false);
}

void SpeechInput::restartEngine()
{
    if (m_phase != Phase::listening || !m_capturing)
        return;
    m_input.stop();
    // The memo keeps one sample rate: an input of another rate ends it here, complete, and the
    // dictation goes on without recording.
    if (m_recorder && m_recorder->isRecording() && m_input.format().sampleRate != m_memoFormat.sampleRate)
        m_recorder->stop();
    // A failure to start again leaves the capture listening, as it was.
    QString error;
    m_input.start(&error);
}

void SpeechInput::onRecorderFailed(const QString &reason)
{
    // The owner deletes the broken file first, so that a finish never links it.
    Q_EMIT memoFailed(m_memoPath);
    if (m_stop) {
        m_stop->recorderDone = true;
        finishStopIfDone();
        return;
    }
    if (m_phase != Phase::listening)
        return;
    // Without recognition the capture was there for the memo alone: it ends, saying why. With
    // it, the dictation goes on without recording, as after an input of another rate.
    if (!m_task) {
        // cleanup() only resets this object's own state, so the input has to be stopped by hand
        // first.
        m_input.stop();
        cleanup();
        fail(startFailedText(reason));
    }
}

// Ends a capture on one of two limits. Once words were heard, it waits autoStopAfter seconds from
// the last change: with 1.5 and a change at 4000 ms, the first step at or after 5500 ms ends it.
// Without words it waits until more than 10000 ms have passed since the start. A step that calls
// m_onAutoStop does not start the timer again, so one run asks at most once.
void SpeechInput::monitorStep()
{
    if (m_phase != Phase::listening || !m_autoStopAfter)
        return;
    const qint64 now = m_clock.steadyMsecs();
    const bool heard = !PlainText::trimmed(m_transcript).isEmpty();
    if ((heard && now - m_lastChange >= qint64(*m_autoStopAfter * 1000))
        || (!heard && now - m_monitorStart > nothingHeardMsecs)) {
        if (m_onAutoStop)
            m_onAutoStop();
        return;
    }
    m_monitor->start(std::chrono::milliseconds(monitorStepMsecs));
}

void SpeechInput::stop(QObject *context, std::function<void(const QString &)> done)
{
    // A call during finishing also lands here: it gets the text heard so far, and the stop already
    // under way keeps its own callback.
    if (m_phase != Phase::listening) {
        if (done)
            done(m_transcript);
        return;
    }
    // The phase changes before endAudio(), so that the final answer completes the stop in handle()
    // instead of starting another recognition.
    setPhase(Phase::finishing);
    m_input.stop();
    m_capturing = false;
    // Set before the recorder and the task are told to end, so that an answer arriving within
    // those calls finds it. A side that is not running counts as done from the start.
    m_stop = PendingStop{context, context != nullptr, std::move(done), !m_task, true};
    if (m_recorder && m_recorder->isRecording()) {
        m_stop->recorderDone = false;
        m_recorder->stop();
    }
    if (m_task)
        m_task->endAudio();
    // A recogniser that never answers lets the stop go after the wait.
    m_clock.singleShot(std::chrono::milliseconds(stopWaitMsecs), this, [this, capture = m_capture] {
        // Only the recogniser is given up here; the stop still waits for the recorder to finish or
        // fail, because the memo file must be closed first.
        if (capture == m_capture && m_stop) {
            m_stop->recognizerDone = true;
            finishStopIfDone();
        }
    });
    finishStopIfDone();
}

void SpeechInput::finishStopIfDone()
{
    if (!m_stop || !m_stop->recognizerDone || !m_stop->recorderDone)
        return;
    // Taken out of m_stop before anything else runs, so that `done` may start or stop a capture
    // itself without meeting the old stop.
    const PendingStop stop = *std::exchange(m_stop, std::nullopt);
    const QString text = m_transcript.trimmed();
    cleanup();
    setPhase(Phase::idle);
    // hasContext tells a caller that gave no context, whose callback runs, from one whose context
    // was destroyed, whose callback is dropped.
    if (stop.done && (!stop.hasContext || stop.context))
        stop.done(text);
    if (m_pendingStart && m_phase != Phase::listening && !m_stop)
        begin(*std::exchange(m_pendingStart, std::nullopt));
}

void SpeechInput::cancel()
{
    if (m_capturing)
        m_input.stop();
    if (m_recorder && m_recorder->isRecording())
        m_recorder->stop();
    if (m_task)
        m_task->cancel();
    // A stop or start still waiting is superseded and ends silently.
    m_stop.reset();
    m_pendingStart.reset();
    cleanup();
    // Unlike after a stop, where the transcript stays readable until the next begin(), nothing of
    // the text survives a cancel.
    m_committed.clear();
    m_partial.clear();
    setTranscript(QString());
    setPhase(Phase::idle);
}

// The common end of stop, cancel and failure. Raising m_capture disarms the silent check and the
// stop timeout. Transcript and phase are left to the caller, which must also have stopped input
// and recorder.
void SpeechInput::cleanup()
{
    ++m_capture;
    m_earlyStop->stop();
    m_monitor->stop();
    setSilentInput(false);
    // Late answers of the released recognition are dropped by their generation.
    release(m_task);
    ++m_generation;
    m_capturing = false;
    setStartedAt(QDateTime());
    setLevel(0);
}

void SpeechInput::fail(const QString &text)
{
    setPhase(Phase::failed, text);
}

// Treats an answer as a new utterance when it is much shorter, opens with another word and is no
// mere cut of the old one. For the old text "meeting", 7 characters, the limit is 4.9: "buy"
// counts as restarted, "meet" is a prefix and does not, and "seating" is long enough to be a
// correction. Old texts under 4 characters are too short to judge.
bool SpeechInput::looksRestarted(const QString &old, const QString &now)
{
    const QStringView o = PlainText::trimmed(old);
    const QStringView n = PlainText::trimmed(now);
    const qsizetype oldCount = PlainText::characterCount(o.toString());
    if (oldCount < 4 || n.isEmpty())
        return false;
    if (double(PlainText::characterCount(n.toString())) >= 0.7 * double(oldCount))
        return false;
    if (firstWord(o) == firstWord(n))
        return false;
    return !o.startsWith(n);
}

void SpeechInput::setPhase(Phase phase, const QString &failure)
{
    // The text is compared too, so a second failure with another reason is still announced.
    if (phase == m_phase && failure == m_failure)
        return;
    m_phase = phase;
    m_failure = failure;
    Q_EMIT phaseChanged();
}

void SpeechInput::setTranscript(const QString &transcript)
{
    if (transcript == m_transcript)
        return;
    m_transcript = transcript;
    Q_EMIT transcriptChanged();
}

void SpeechInput::setLevel(float level)
{
    if (level == m_level)
        return;
    m_level = level;
    Q_EMIT levelChanged();
}

void SpeechInput::setStartedAt(const QDateTime &startedAt)
{
    if (startedAt == m_startedAt)
        return;
    m_startedAt = startedAt;
    Q_EMIT startedAtChanged();
}

void SpeechInput::setSilentInput(bool silent)
{
    if (silent == m_silentInput)
        return;
    m_silentInput = silent;
    Q_EMIT silentInputChanged();
}
