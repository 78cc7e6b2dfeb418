#pragma once

#include "core/calendar/range_data.h"
#include "ui/state/shell_environment.h"

#include <QDateTime>
#include <QWidget>

class DailyNote;
class StudyNotesSection;
class MarkdownEditor;
class MarkdownEditorController;
class MarkdownView;
class QAbstractButton;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SectionLabel;
class WrappedLabel;

// The agenda column of the day view: the day's tasks with their counts and a one-line quick add,
// the day's daily note written in place (made by the first edit, saved a second after each later
// one, when the panel hides and at quit) or shown read-only, and a footer summing up the day's
// focus sessions and events.
class DayAgendaPanel : public QWidget
{
    Q_OBJECT

public:
    explicit DayAgendaPanel(const ShellEnvironment &environment, QWidget *parent = nullptr);
    ~DayAgendaPanel() override;

    // Shows `day` with its data; the quick add and the note's mode stay as they are.
    void setDay(const QDateTime &day, const DayData &data);
    QDateTime day() const { return m_day; }

    QLineEdit *quickAdd() const { return m_quickAdd; }
    MarkdownEditor *editor() const { return m_editor; }
    DailyNote &dailyNote() const { return *m_daily; }
    // "VIEW" while the note is edited, "EDIT" while it is shown read-only.
    QAbstractButton *modeButton() const { return m_mode; }
    bool isEditing() const { return m_editing; }
    // What the note's area shows now: the editor, the read-only note or the empty placeholder.
    QWidget *noteBody() const;
    // "Tasks 3 open · 1 done", the number of task rows, and the two footer texts.
    QString tasksCaption() const;
    int taskRows() const;
    QStringList footer() const;

protected:
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setEditing(bool editing);
    void showNote();

    ShellEnvironment m_environment;
    QDateTime m_day;
    DailyNote *m_daily;
    StudyNotesSection *m_studyNotes;
    MarkdownEditorController *m_controller;
    SectionLabel *m_tasksLabel;
    QVBoxLayout *m_tasks;
    QLineEdit *m_quickAdd;
    SectionLabel *m_noteLabel;
    QAbstractButton *m_mode;
    QStackedWidget *m_body;
    MarkdownEditor *m_editor;
    MarkdownView *m_view;
    QScrollArea *m_viewPage;
    WrappedLabel *m_empty;
    WrappedLabel *m_focus;
    WrappedLabel *m_events;
    bool m_editing = true;
};
