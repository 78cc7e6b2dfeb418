#pragma once

#include "ui/state/shell_environment.h"

#include <QList>
#include <QWidget>

class Note;
class ProjectBar;
class QVBoxLayout;
class SectionLabel;
class TaskItem;
class ToneLabel;

// The notes linked to a project, inside the inspector of every task of that project: a header with
// the project's colour bar, its title with the number of notes and its progress, then one row per
// note that opens it in the notes tab. Shows nothing when no linked note is left.
class StudyTaskNotes : public QWidget
{
    Q_OBJECT

public:
    explicit StudyTaskNotes(const ShellEnvironment &environment, QWidget *parent = nullptr);

    // "<title> 스터디 노트 N".
    static QString heading(const TaskItem &project, qsizetype count);
    // "doc.richtext" for pages, else "pencil.and.scribble" for a drawing, else "note.text".
    static QString symbol(const Note &note);

    // Shows the project's notes, or hides the block when there is none.
    void show(const TaskItem *project, const QList<Note *> &notes);
    QList<Note *> notes() const { return m_notes; }
    QString headingText() const;
    QString progressText() const;
    QList<QWidget *> rows() const { return m_rows; }
    ProjectBar *bar() const { return m_bar; }

private:
    ShellEnvironment m_env;
    ProjectBar *m_bar;
    SectionLabel *m_heading;
    ToneLabel *m_progress;
    QVBoxLayout *m_rowLayout;
    QList<QWidget *> m_rows;
    QList<Note *> m_notes;
};
