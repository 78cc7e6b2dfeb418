#pragma once

#include "core/calendar/range_data.h"
#include "ui/state/shell_environment.h"

#include <QDateTime>
#include <QWidget>

class DayNoteList;
class QAbstractButton;
class QLineEdit;
class QVBoxLayout;
class SectionLabel;
class StudyNotesSection;
class WrappedLabel;

// The side column of the month view for the selected day: its date, events, study blocks, tasks
// with a one-line quick add, notes and focus sessions, from the day's DayData. Rows open what they
// show; task rows tick their task and can be dragged onto a day of the month.
class DayPanel : public QWidget
{
    Q_OBJECT

public:
    explicit DayPanel(const ShellEnvironment &environment, QWidget *parent = nullptr);

    // Shows `day` with its data; the quick add keeps what is typed in it.
    void setDay(const QDateTime &day, const DayData &data);
    QDateTime day() const { return m_day; }
    // Whether the day shown is marked "TODAY".
    bool marksToday() const;
    QLineEdit *quickAdd() const { return m_quickAdd; }

    // The section captions as shown ("Events 2", "Tasks 1" ...) and the focus line.
    QStringList captions() const;
    QString focusText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Empties a section's rows; they go once the event that asked for it has returned.
    static void clear(QVBoxLayout *rows);

    ShellEnvironment m_environment;
    QDateTime m_day;
    WrappedLabel *m_dayNumber;
    WrappedLabel *m_dayName;
    WrappedLabel *m_today;
    SectionLabel *m_eventsLabel;
    QVBoxLayout *m_events;
    QWidget *m_studySection;
    SectionLabel *m_studyLabel;
    QVBoxLayout *m_study;
    StudyNotesSection *m_studyNotes;
    SectionLabel *m_tasksLabel;
    QVBoxLayout *m_tasks;
    QLineEdit *m_quickAdd;
    SectionLabel *m_notesLabel;
    DayNoteList *m_notes;
    QAbstractButton *m_newNote;
    WrappedLabel *m_focus;
};
