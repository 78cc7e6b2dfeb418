#pragma once

#include "core/tasks/quick_add.h"
#include "core/tasks/task_filter.h"
#include "ui/state/shell_environment.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class GhostButton;
class MicButton;
class SpeechInput;
class SpokenQuickAdd;
class TaskItem;
class VoiceCaptureBar;
class VoiceDraftCard;
class WrappedLabel;

// The line at the top of a task list in which a Korean sentence becomes a task. While the user
// types it shows what the quick-add grammar understood (due date and time, project, priority,
// repeat rule, reminder); Return creates the task in the list's filter, schedules its reminder and
// empties the line, which keeps the focus. The microphone button takes the sentence spoken instead:
// under the line stand, one at a time, the capture bar while it listens, the card of the spoken
// draft, the failure of the capture, or the result strip of the spoken task with its undo. Focus
// and voice requests of AppState focus the line or start a capture; leaving the screen ends the
// capture and the countdown.
class QuickAddRow : public QWidget
{
    Q_OBJECT

public:
    // `projects` gives the existing projects in their list order.
    QuickAddRow(const ShellEnvironment &environment, std::function<QList<TaskItem *>()> projects,
        QWidget *parent = nullptr);
    ~QuickAddRow() override;

    static const QString placeholder;

    void setFilter(const TaskFilter &filter);
    TaskFilter filter() const { return m_filter; }

    QLineEdit *field() const { return m_field; }
    QString previewText() const;
    // Submits the line, as Return does; the task made, or nothing.
    TaskItem *add();

    // The result strip: `text`, with an undo control while `task` is set. An empty text hides it.
    void showResult(const QString &text, TaskItem *task);
    QString resultText() const;
    TaskItem *lastAdded() const { return m_lastAdded; }
    // Deletes the task of the result strip (cancelling its reminders), says so aloud when
    // "voiceConfirm" is on, and hides the strip.
    void undoLastAdded();

    // The spoken path and what shows it.
    SpokenQuickAdd &voice() const { return *m_voice; }
    SpeechInput &speech() const { return *m_speech; }
    MicButton *micButton() const { return m_mic; }
    VoiceCaptureBar *captureBar() const { return m_bar; }
    VoiceDraftCard *draftCard() const { return m_card; }
    // The failure of the last capture under the line; empty when none is shown.
    QString failureText() const;

Q_SIGNALS:
    void taskAdded(TaskItem *task);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updatePreview();
    QStringList projectTitles() const;
    QuickAdd::Target target() const;
    // Shows the one area under the line that the capture and the draft call for.
    void updateVoiceArea();
    void showVoiceResult();
    void takePendingVoice();

    ShellEnvironment m_env;
    std::function<QList<TaskItem *>()> m_projects;
    TaskFilter m_filter;
    QWidget *m_line;
    QLineEdit *m_field;
    QLabel *m_preview;
    QWidget *m_strip;
    QLabel *m_result;
    GhostButton *m_undo;
    TaskItem *m_lastAdded = nullptr;
    MicButton *m_mic;
    SpeechInput *m_speech;
    // Goes before the engine it drives, which the row owns as a child.
    std::unique_ptr<SpokenQuickAdd> m_voice;
    VoiceCaptureBar *m_bar;
    VoiceDraftCard *m_card;
    WrappedLabel *m_failure;
};
