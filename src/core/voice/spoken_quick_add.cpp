/*
 * Turns a spoken sentence into a task. startVoice() sets the speech engine to stop by itself and
 * finishVoice() takes the transcript, shows it as a draft without a result and has TaskInterpreter
 * read it. interpreted() fills in the result, then either commits at once or starts a countdown
 * that commits when it runs out. Until then the draft can be cancelled or sent back as an editable
 * line. m_draft is the shared state: clearing it is what makes a late reading or tick do nothing.
 */
#include "core/voice/spoken_quick_add.h"

#include "core/store/fmt.h"
#include "core/store/task_item.h"
#include "core/tasks/quick_add_parser.h"
#include "core/text/spoken_text.h"
#include "core/voice/speaker.h"
#include "core/voice/speech_input.h"
#include "platform/api/clock.h"

#include <QFuture>

using namespace Qt::StringLiterals;

SpokenQuickAdd::SpokenQuickAdd(SpeechInput &speech, const Services &services, QObject *parent)
    : QObject(parent)
    , m_speech(speech)
    , m_services(services)
    , m_pending(services.clock.makeTimer())
    , m_countdown(services.clock.makeTimer())
    , m_expiry(services.clock.makeTimer())
{
    connect(m_pending.get(), &ClockTimer::timeout, this, &SpokenQuickAdd::startVoice);
    connect(m_countdown.get(), &ClockTimer::timeout, this, &SpokenQuickAdd::tick);
    connect(m_expiry.get(), &ClockTimer::timeout, this, &SpokenQuickAdd::clearResult);
}

// Cancels a capture in progress, so the microphone does not go on running for an object that is
// gone.
SpokenQuickAdd::~SpokenQuickAdd()
{
    leave();
}

bool SpokenQuickAdd::readsWithAI() const
{
    return m_services.model && TaskInterpreter::isAIAvailable(*m_services.model);
}

void SpokenQuickAdd::toggle()
{
    if (m_speech.phase() == SpeechInput::Phase::listening)
        finishVoice();
    else
        startVoice();
}

void SpokenQuickAdd::startVoice()
{
    // The button can come before the delayed start; without this the timer would call startVoice()
    // again later and clear the new draft.
    m_pending->stop();
    clearResult();
    cancelDraft();
    m_speech.setOnAutoStop([this] { finishVoice(); });
    m_speech.setStopsEarly([](const QString &text) { return QuickAddParser::endsWithCommand(text); });
    m_speech.start({QString(), false, silenceSeconds});
}

void SpokenQuickAdd::startPending()
{
    if (m_speech.phase() == SpeechInput::Phase::listening)
        return;
    m_pending->start(std::chrono::milliseconds(pendingStartMsecs));
}

void SpokenQuickAdd::finishVoice()
{
    if (m_speech.phase() != SpeechInput::Phase::listening)
        return;
    // With `this` as context the callback is dropped if this object is destroyed before the last
    // words arrive.
    m_speech.stop(this, [this](const QString &transcript) {
        if (transcript.isEmpty())
            return;
        // Shown before the reading is ready. commitDraft() refuses a draft without a result, and
        // the countdown starts only in interpreted().
        setDraft(Draft{transcript, std::nullopt, TaskInterpreter::Source::rules, countdownSeconds});
        QStringList titles;
        for (const TaskItem *project : m_projects ? m_projects() : QList<TaskItem *>())
            titles.append(project->title());
        m_reading
            = TaskInterpreter::interpret(transcript, titles, m_services.clock.now(), m_services.model)
                  .then(this, [this, transcript](const TaskInterpreter::Interpretation &interpretation) {
                      interpreted(transcript, interpretation);
                  });
    });
}

void SpokenQuickAdd::interpreted(
    const QString &transcript, const TaskInterpreter::Interpretation &interpretation)
{
    // A draft cancelled, edited or replaced meanwhile drops its late reading.
    if (!m_draft || m_draft->transcript != transcript)
        return;
    const QString title = interpretation.result.title;
    // Without a title there is no task to make, so the words as heard go back for editing instead
    // of being lost.
    if (title.trimmed().isEmpty()) {
        setDraft(std::nullopt);
        Q_EMIT editLine(transcript);
        return;
    }
    // Changed as a copy, because setDraft() signals only when the new value differs from m_draft.
    Draft draft = *m_draft;
    draft.result = interpretation.result;
    draft.source = interpretation.source;
    setDraft(draft);
    // A closing command word is the user's confirmation, so no countdown follows.
    if (QuickAddParser::endsWithCommand(transcript))
        commitDraft();
    else
        startCountdown();
}

void SpokenQuickAdd::cancelCapture()
{
    m_speech.cancel();
}

void SpokenQuickAdd::startCountdown()
{
    m_countdown->start(std::chrono::seconds(1));
}

// Each tick starts the timer for the next one. With 3 seconds left, two ticks show 2 and 1 and the
// third commits.
void SpokenQuickAdd::tick()
{
    if (!m_draft)
        return;
    Draft draft = *m_draft;
    --draft.secondsLeft;
    if (draft.secondsLeft <= 0) {
        commitDraft();
        return;
    }
    setDraft(draft);
    m_countdown->start(std::chrono::seconds(1));
}

void SpokenQuickAdd::cancelDraft()
{
    m_countdown->stop();
    setDraft(std::nullopt);
}

void SpokenQuickAdd::editDraft()
{
    if (!m_draft)
        return;
    // The line is read again against the same projects, so it names only a project it reads back as.
    QStringList titles;
    for (const TaskItem *project : m_projects ? m_projects() : QList<TaskItem *>())
        titles.append(project->title());
    // Built before cancelDraft() empties m_draft. Without a reading yet, the raw transcript is
    // offered.
    const QString line = m_draft->result
        ? TaskInterpreter::editableLine(*m_draft->result, m_services.clock.now(), titles)
        : m_draft->transcript;
    cancelDraft();
    Q_EMIT editLine(line);
}

void SpokenQuickAdd::commitDraft()
{
    if (!m_draft || !m_draft->result)
        return;
    // Copied out because cancelDraft() destroys the draft. Removing it before the task is created
    // also means a second commit finds nothing, so one draft gives at most one task.
    const QuickAddResult result = *m_draft->result;
    cancelDraft();
    const QDateTime now = m_services.clock.now();
    const QList<TaskItem *> projects = m_projects ? m_projects() : QList<TaskItem *>();
    TaskItem *task
        = QuickAdd::create(result, true, m_target, projects, m_services.context, m_services.reminders, now);
    if (!task)
        return;
    QStringList parts{u"✓ 추가: "_s + task->title()};
    if (task->dueDate().isValid())
        parts.append(task->hasDueTime() ? Fmt::mmddTime(task->dueDate()) : Fmt::mmdd(task->dueDate()));
    // Also true without an alert date, and an alert due exactly now counts as past. An alert at
    // 14:30 committed at 14:40 gets the notice that it has already gone by.
    const bool alertInPast = !task->alertDate().isValid() || task->alertDate() <= now;
    if (result.remindMinutes && task->alertDate().isValid()) {
        parts.append(task->alertDate() > now
                ? u"⏰"_s + QuickAdd::remindText(*result.remindMinutes)
                : u"⏰ 알림 시각("_s + Fmt::time(task->alertDate()) + u")이 이미 지나 알림 없음"_s);
    }
    setResult(parts.join(u" · "_s), task->uid());
    m_expiry->start(std::chrono::milliseconds(resultMsecs));
    if (m_confirmAloud && m_services.speaker) {
        // The reminder is named only when one was scheduled.
        const std::optional<int> remind
            = task->alertDate().isValid() ? result.remindMinutes : std::optional<int>();
        m_services.speaker->speak(SpokenText::confirmation(
            task->title(), task->dueDate(), task->hasDueTime(), remind, alertInPast, now));
    }
}

// A stop still finishing is cancelled too, so its callback makes no new draft. An existing draft
// stays, but without its countdown it is no longer committed by itself.
void SpokenQuickAdd::leave()
{
    m_pending->stop();
    m_countdown->stop();
    if (m_speech.phase() == SpeechInput::Phase::listening
        || m_speech.phase() == SpeechInput::Phase::finishing)
        m_speech.cancel();
}

void SpokenQuickAdd::clearResult()
{
    m_expiry->stop();
    setResult(QString(), QUuid());
}

void SpokenQuickAdd::setDraft(std::optional<Draft> draft)
{
    if (draft == m_draft)
        return;
    m_draft = std::move(draft);
    Q_EMIT draftChanged();
}

void SpokenQuickAdd::setResult(const QString &text, const QUuid &task)
{
    // The task id is compared as well: two tasks with the same title and date give the same text
    // but are still announced separately.
    if (text == m_resultText && task == m_lastAdded)
        return;
    m_resultText = text;
    m_lastAdded = task;
    Q_EMIT resultChanged();
}
