#pragma once

#include "core/study/study.h"
#include "core/study/study_edits.h"
#include "ui/design/popover_frame.h"
#include "ui/state/shell_environment.h"
#include "ui/study/study_editors.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

class LinkButton;
class ModelContext;
class MonoButton;
class QAbstractButton;
class Note;
class PersistentModel;
class QCalendarWidget;
class QLineEdit;
class QListWidget;
class QVBoxLayout;
class SectionLabel;
class TaskItem;
class ToneLabel;
class ValueButton;

// A thin capsule bar: `sel` under a part filled by the fraction in a project's colour, which it
// takes from the theme around it when drawn (ProjectColors::display).
class StudyBar : public QWidget
{
    Q_OBJECT

public:
    explicit StudyBar(QWidget *parent = nullptr);
    // `colorHex` is the project's stored colour text.
    void set(double fraction, const QString &colorHex);
    double fraction() const { return m_fraction; }
    // The colour of the filled part now.
    QColor color() const;
    QSize sizeHint() const override { return {200, 6}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction = 0;
    QString m_colorHex;
};

// The study plan of a project at the head of its task list: the exam date with its countdown, the
// weekly study times and the progress, or a one-line invitation for a project without any of
// these. Every edit stamps the project and saves; those that can change today's study times then
// make today's study tasks again.
class StudyPanel : public QWidget
{
    Q_OBJECT

public:
    explicit StudyPanel(const ShellEnvironment &environment, QWidget *parent = nullptr);

    // A new project starts closed, with no editor open.
    void setProject(TaskItem *project);
    TaskItem *project() const { return m_project; }
    // What runs after the edits that regenerate (Study::ensureTodayTasks by default).
    void setRegenerate(StudyEdits::Regenerate regenerate) { m_regenerate = std::move(regenerate); }

    bool isOpen() const;
    QAbstractButton *invitation() const { return m_invite; }
    ValueButton *examButton() const { return m_exam; }
    QAbstractButton *clearExamButton() const;
    QList<QAbstractButton *> slotButtons() const { return m_slotButtons; }
    QList<QAbstractButton *> slotRemoveButtons() const { return m_slotRemoves; }
    LinkButton *addSlotButton() const { return m_addSlot; }
    LinkButton *setProgressButton() const { return m_setProgress; }
    ValueButton *progressButton() const { return m_progress; }
    ToneLabel *percentLabel() const { return m_percent; }
    MonoButton *minusButton() const { return m_minus; }
    MonoButton *plusButton() const { return m_plus; }
    StudyBar *bar() const { return m_bar; }
    ToneLabel *paceLabel() const { return m_pace; }

    // The editors and the exam picker, once opened.
    StudySlotEditor *openSlotEditor(int index);
    StudyProgressEditor *openProgressEditor();
    QCalendarWidget *openExamPicker();
    StudySlotEditor *slotEditor() const { return m_slotEditor; }
    StudyProgressEditor *progressEditor() const { return m_progressEditor; }
    // Stores the day picked in the exam picker and closes it.
    void confirmExam();
    void cancelExam();

private:
    void refresh();
    TaskItem *live() const;
    QDateTime now() const;

    ShellEnvironment m_env;
    StudyEdits::Regenerate m_regenerate;
    TaskItem *m_project = nullptr;
    bool m_opened = false;
    QAbstractButton *m_invite;
    QWidget *m_panel;
    ValueButton *m_exam;
    ValueButton *m_clearExam;
    QVBoxLayout *m_slotRows;
    QList<QAbstractButton *> m_slotButtons;
    QList<QAbstractButton *> m_slotRemoves;
    QList<StudySlot> m_shownSlots;
    LinkButton *m_addSlot;
    LinkButton *m_setProgress;
    QWidget *m_progressRow;
    ValueButton *m_progress;
    ToneLabel *m_percent;
    MonoButton *m_minus;
    MonoButton *m_plus;
    StudyBar *m_bar;
    ToneLabel *m_pace;
    QPointer<StudySlotEditor> m_slotEditor;
    QPointer<StudyProgressEditor> m_progressEditor;
    QPointer<PopoverFrame> m_examPopover;
    QCalendarWidget *m_examCalendar = nullptr;
    QTimer m_refreshLater;
};

// Picks notes to link to a project: a search over titles and texts, a list of the notes not yet
// linked, newest change first, that ticks and unticks, and "연결 N". A note deleted from the store
// while it is open leaves the list and the picked ones.
class NotePickerSheet : public QDialog
{
    Q_OBJECT

public:
    NotePickerSheet(ModelContext &context, const QSet<QString> &exclude, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QListWidget *list() const { return m_list; }
    // The notes offered now, in list order.
    QList<Note *> offered() const { return m_offered; }
    QStringList picked() const { return m_picked; }
    void toggle(int row);
    MonoButton *linkButton() const { return m_link; }
    ToneLabel *emptyLabel() const { return m_empty; }

Q_SIGNALS:
    // "연결 N": the picked ids, in picking order.
    void chosen(const QStringList &ids);

private:
    void refresh();
    void recordRemoved(PersistentModel *record);

    QList<Note *> m_notes;
    QSet<QString> m_exclude;
    QList<Note *> m_offered;
    QStringList m_picked;
    QLineEdit *m_search;
    QListWidget *m_list;
    ToneLabel *m_empty;
    MonoButton *m_link;
};

// The notes linked to a project, under its study panel: each opens its note or is unlinked, and
// notes are linked from the picker or made new.
class ProjectNotesSection : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectNotesSection(const ShellEnvironment &environment, QWidget *parent = nullptr);

    void setProject(TaskItem *project);
    QString captionText() const;
    QList<Note *> notes() const { return m_shown; }
    QList<QAbstractButton *> noteButtons() const { return m_noteButtons; }
    QList<QAbstractButton *> unlinkButtons() const { return m_unlinks; }
    LinkButton *linkButton() const { return m_link; }
    LinkButton *newNoteButton() const { return m_new; }
    NotePickerSheet *openPicker();
    NotePickerSheet *picker() const { return m_picker; }

private:
    void refresh();
    TaskItem *live() const;

    ShellEnvironment m_env;
    TaskItem *m_project = nullptr;
    SectionLabel *m_caption;
    QVBoxLayout *m_rows;
    QList<Note *> m_shown;
    QList<QAbstractButton *> m_noteButtons;
    QList<QAbstractButton *> m_unlinks;
    LinkButton *m_link;
    LinkButton *m_new;
    QPointer<NotePickerSheet> m_picker;
    QTimer m_refreshLater;
};

// On a calendar day, the notes linked to the study projects that study that day, one row per
// project and note, each opening its note. Draws nothing when there is none.
class StudyNotesSection : public QWidget
{
    Q_OBJECT

public:
    explicit StudyNotesSection(const ShellEnvironment &environment, QWidget *parent = nullptr);

    void setDay(const QDateTime &day);
    // The (project, note) pairs of the day, in order.
    QList<Study::ProjectNote> rows() const { return m_pairs; }
    QString captionText() const;
    QList<QAbstractButton *> rowButtons() const { return m_buttons; }

private:
    void refresh();

    ShellEnvironment m_env;
    QDateTime m_day;
    SectionLabel *m_caption;
    QVBoxLayout *m_rows;
    QList<Study::ProjectNote> m_pairs;
    QList<QAbstractButton *> m_buttons;
    QTimer m_refreshLater;
};
