#pragma once

#include "core/tasks/quick_add.h"
#include "core/tasks/quick_add_result.h"
#include "core/tasks/task_interpreter.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class ModelContext;
class Speaker;
class SpeechInput;
class TaskItem;
class TaskLanguageModel;
class TaskReminders;

// The spoken path of the quick-add line: one sentence is captured, read into a draft that commits
// itself after a countdown (at once after a command word), and the task it adds is confirmed in a
// result line, and aloud when asked. Belongs to the row that shows it: destroying it, or leave(),
// cancels the pending start, the capture and the countdown. Main thread only.
class SpokenQuickAdd : public QObject
{
    Q_OBJECT

public:
    static constexpr int countdownSeconds = 4;
    static constexpr int pendingStartMsecs = 800;
    static constexpr int resultMsecs = 6000;
    static constexpr double silenceSeconds = 1.6;

    struct Draft
    {
        QString transcript; // as heard, trimmed
        std::optional<QuickAddResult> result; // none while the line is read
        TaskInterpreter::Source source = TaskInterpreter::Source::rules;
        int secondsLeft = countdownSeconds;

        bool operator==(const Draft &) const = default;
    };

    struct Services
    {
        ModelContext &context;
        TaskReminders &reminders;
        Clock &clock;
        Speaker *speaker = nullptr; // says the confirmation; none keeps quiet
        std::shared_ptr<TaskLanguageModel> model;
    };

    // `speech` and the services must outlive this object.
    SpokenQuickAdd(SpeechInput &speech, const Services &services, QObject *parent = nullptr);
    ~SpokenQuickAdd() override;

    // Where a task goes and the settings that fill it in; the projects a "#" word may name.
    void setTarget(const QuickAdd::Target &target) { m_target = target; }
    void setProjects(std::function<QList<TaskItem *>()> projects) { m_projects = std::move(projects); }
    // "voiceConfirm": speak the confirmation of an added task.
    void setConfirmAloud(bool confirm) { m_confirmAloud = confirm; }

    // The microphone button: ends a capture that listens, starts one otherwise.
    void toggle();
    // Clears the last draft and result and starts a capture.
    void startVoice();
    // A spoken task asked for from elsewhere: starts a capture 0.8 s later, unless one listens.
    void startPending();
    // Ends the capture and reads the line into a draft.
    void finishVoice();
    // The capture bar's cancel: the capture ends without a draft.
    void cancelCapture();
    // The draft card's controls.
    void commitDraft();
    void cancelDraft();
    // Gives the line for the input field (editLine()) and drops the draft.
    void editDraft();
    // The row leaves the screen.
    void leave();

    const std::optional<Draft> &draft() const { return m_draft; }
    // The latest line heard is still being read; its reading may end after its draft is gone.
    bool isReading() const { return !m_reading.isFinished(); }
    // A language model on this machine reads the line (else the quick-add rules alone do).
    bool readsWithAI() const;
    // "✓ 추가: …" for 6 s after a commit; empty otherwise.
    QString resultText() const { return m_resultText; }
    // The task the result line is about, for its undo; null when none.
    QUuid lastAdded() const { return m_lastAdded; }
    // The result line's undo is done or no longer shown.
    void clearResult();

Q_SIGNALS:
    void draftChanged();
    void resultChanged();
    // The line goes into the input field with the keyboard focus.
    void editLine(const QString &text);

private:
    void interpreted(const QString &transcript, const TaskInterpreter::Interpretation &interpretation);
    void startCountdown();
    void tick();
    void setDraft(std::optional<Draft> draft);
    void setResult(const QString &text, const QUuid &task);

    SpeechInput &m_speech;
    Services m_services;
    QuickAdd::Target m_target;
    std::function<QList<TaskItem *>()> m_projects;
    bool m_confirmAloud = true;
    std::optional<Draft> m_draft;
    QFuture<void> m_reading; // finished once its answer has been taken in or dropped
    QString m_resultText;
    QUuid m_lastAdded;
    std::unique_ptr<ClockTimer> m_pending;
    std::unique_ptr<ClockTimer> m_countdown;
    std::unique_ptr<ClockTimer> m_expiry;
};
