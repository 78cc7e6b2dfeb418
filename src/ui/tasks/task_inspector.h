#pragma once

#include "core/notes/link_index.h"
#include "core/store/record_list_model.h"
#include "ui/state/shell_environment.h"

#include <QAbstractButton>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class DuePicker;
class FieldDraft;
class GhostButton;
class LinkButton;
class MonoSegmented;
class Note;
class PersistentModel;
class PopoverFrame;
class QAction;
class QGridLayout;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QVBoxLayout;
class SectionLabel;
class StudyTaskNotes;
class SubtaskRow;
class TaskItem;
class TextEditorWithPlaceholder;
class ToneLabel;
class ValueButton;

// The editor of one task: its title, the notes of its project, the grid of status, priority,
// project, due date, reminder, repeat rule, time block and focus record, its subtasks, its note,
// the notes linked to it, and a footer with its times and the delete button. Every control writes
// straight into the task; the shown values follow the store's changes of the task, its project,
// the notes and the focus sessions, once per turn of the event loop.
class TaskInspector : public QWidget
{
    Q_OBJECT

public:
    // `projects` lists the store's projects in order, for the project menu.
    TaskInspector(
        const ShellEnvironment &environment, RecordList<TaskItem> *projects, QWidget *parent = nullptr);
    ~TaskInspector() override;

    // The task to edit; nullptr (or a deleted task) shows nothing.
    void setTask(TaskItem *task);
    // The task shown; nullptr once it is deleted.
    TaskItem *task() const;

    QPlainTextEdit *titleField() const;
    StudyTaskNotes *studyNotes() const { return m_studyNotes; }
    MonoSegmented *statusControl() const { return m_status; }
    MonoSegmented *priorityControl() const { return m_priority; }
    ValueButton *projectButton() const { return m_project; }
    ValueButton *dueButton() const { return m_due; }
    ValueButton *reminderButton() const { return m_remind; }
    ValueButton *repeatButton() const { return m_repeat; }
    ValueButton *blockButton() const { return m_block; }
    // Whether the grid shows its "Block" row.
    bool showsBlockRow() const;
    ToneLabel *focusText() const { return m_focusText; }
    LinkButton *focusButton() const { return m_focusButton; }
    // The menus as they would open now.
    QMenu *projectMenu();
    QMenu *reminderMenu();
    QMenu *repeatMenu();
    QMenu *blockMenu();
    // Opens the due picker beside the due button and gives it.
    DuePicker *openDuePicker();
    DuePicker *duePicker() const;

    SectionLabel *subtasksHeading() const { return m_subtasksHeading; }
    QList<SubtaskRow *> subtaskRows() const { return m_subtaskRows; }
    QLineEdit *addSubtaskField() const { return m_addSubtask; }
    TextEditorWithPlaceholder *noteEditor() const { return m_note; }
    // The links to the linked notes, in order.
    QList<QAbstractButton *> linkedButtons() const { return m_linkedButtons; }
    QList<Note *> linkedNotes() const { return m_linked; }
    GhostButton *createLinkedButton() const { return m_createLinked; }
    ToneLabel *footer() const { return m_footer; }
    GhostButton *deleteButton() const { return m_delete; }
    QAction *deleteAction() const { return m_deleteAction; }
    // The open delete confirmation, or nullptr.
    QMessageBox *deleteConfirmation() const { return m_confirm; }

Q_SIGNALS:
    // The task shown was deleted (here or elsewhere).
    void taskGone();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    QWidget *addRow(QGridLayout *grid, int row, const QString &label, QWidget *content);
    void scheduleRefresh();
    void refresh();
    void refreshSubtasks();
    // The task shown is about to change: what the fields hold back goes to it, and a subtask typed
    // but not yet added joins it.
    void leaveTask();
    void refreshLinked();
    void refreshFocus();
    const QList<Note *> &allNotes();
    void fillProjectMenu();
    void fillReminderMenu();
    void fillRepeatMenu();
    void fillBlockMenu();
    void confirmDelete();
    void recordChanged(PersistentModel *record, int property);
    void recordRemoved(PersistentModel *record);
    QDateTime now() const;

    ShellEnvironment m_env;
    RecordList<TaskItem> *m_projects;
    TaskItem *m_task = nullptr;
    QWidget *m_body = nullptr;
    QPlainTextEdit *m_title = nullptr;
    FieldDraft *m_titleDraft = nullptr; // child of m_title
    StudyTaskNotes *m_studyNotes = nullptr;
    MonoSegmented *m_status = nullptr;
    MonoSegmented *m_priority = nullptr;
    ValueButton *m_project = nullptr;
    ValueButton *m_due = nullptr;
    ValueButton *m_remind = nullptr;
    ValueButton *m_repeat = nullptr;
    ValueButton *m_block = nullptr;
    QList<QWidget *> m_blockRow;
    ToneLabel *m_focusText = nullptr;
    LinkButton *m_focusButton = nullptr;
    QMenu *m_projectMenu = nullptr;
    QMenu *m_remindMenu = nullptr;
    QMenu *m_repeatMenu = nullptr;
    QMenu *m_blockMenu = nullptr;
    QPointer<PopoverFrame> m_duePopover;
    SectionLabel *m_subtasksHeading = nullptr;
    QVBoxLayout *m_subtaskLayout = nullptr;
    QList<SubtaskRow *> m_subtaskRows;
    QLineEdit *m_addSubtask = nullptr;
    TextEditorWithPlaceholder *m_note = nullptr;
    FieldDraft *m_noteDraft = nullptr; // child of m_note
    QVBoxLayout *m_linkedLayout = nullptr;
    QList<QAbstractButton *> m_linkedButtons;
    QList<Note *> m_linked;
    GhostButton *m_createLinked = nullptr;
    ToneLabel *m_footer = nullptr;
    GhostButton *m_delete = nullptr;
    QAction *m_deleteAction = nullptr;
    QPointer<QMessageBox> m_confirm;

    // Every note, newest day first, and the link index over them; rebuilt after a note changes.
    QList<Note *> m_notes;
    LinkIndex m_index;
    bool m_notesStale = true;
    QTimer m_refreshLater;
    bool m_linkedStale = true;
    bool m_focusStale = true;
    bool m_studyStale = true;
    bool m_refreshOnShow = false;
};

// One subtask in the inspector: its box, its title field and the button that removes it.
class SubtaskRow : public QWidget
{
    Q_OBJECT

public:
    explicit SubtaskRow(QWidget *parent = nullptr);

    QUuid id() const { return m_id; }
    // Shows subtask `id`; a title from elsewhere leaves the one being typed for the same subtask.
    void show(const QUuid &id, const QString &title, bool done);
    // Whether its title is being typed in.
    bool isTyping() const;
    // What its title field holds back goes to its subtask now.
    void commitDraft();
    QAbstractButton *checkbox() const;
    QLineEdit *titleField() const { return m_title; }
    QAbstractButton *removeButton() const;

Q_SIGNALS:
    void toggled(const QUuid &id);
    void renamed(const QUuid &id, const QString &title);
    void removed(const QUuid &id);

protected:
    void changeEvent(QEvent *event) override;

private:
    // The title in `text`, or `muted` once done, of the theme around the row.
    void applyTitleColor();

    QUuid m_id;
    bool m_done = false;
    QAbstractButton *m_box;
    QLineEdit *m_title;
    FieldDraft *m_draft; // child of m_title
    QAbstractButton *m_remove;
};
