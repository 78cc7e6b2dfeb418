#pragma once

#include "core/calendar/event_editor_model.h"
#include "ui/state/shell_environment.h"

#include <QDateTime>
#include <QWidget>
#include <optional>

class CalendarAccessNotice;
class MonoSegmented;
class MonoToggle;
class QAbstractButton;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class FieldDraft;
class QPlainTextEdit;
class WrappedLabel;

// The sheet that creates a calendar event or edits (or deletes) an existing one, 480 × 600 where the
// window has room (its form scrolls below the buttons in a smaller one). It
// shows the form of an EventEditorModel; an event of a read-only calendar is shown but can be
// neither saved nor deleted. It closes itself through closeRequested().
class EventEditorView : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize sheetSize{480, 600};

    // `existing` absent: a new event from the request's start, end (invalid: none) and all-day flag.
    EventEditorView(const ShellEnvironment &environment, const std::optional<CalendarEvent> &existing,
        const QDateTime &initialStart, const QDateTime &initialEnd, bool initialAllDay,
        QWidget *parent = nullptr);

    EventEditorModel &model() { return m_model; }
    QDateTime initialStart() const { return m_initialStart; }
    QDateTime initialEnd() const { return m_initialEnd; }
    bool initialAllDay() const { return m_initialAllDay; }

    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *saveButton() const { return m_save; }
    // Null for a new event.
    QAbstractButton *deleteButton() const { return m_delete; }
    QAbstractButton *accessButton() const { return m_access; }
    QAbstractButton *saveAsNewButton() const { return m_saveAsNew; }
    QLineEdit *titleField() const { return m_title; }
    QLineEdit *locationField() const { return m_location; }
    MonoToggle *allDayToggle() const { return m_allDay; }
    QDateTimeEdit *startPicker() const { return m_start; }
    QDateTimeEdit *endPicker() const { return m_end; }
    QComboBox *calendarPicker() const { return m_calendarPicker; }
    QComboBox *repeatPicker() const { return m_repeatPicker; }
    // The error row's text; empty while it is hidden.
    QString errorText() const;

Q_SIGNALS:
    void closeRequested();
    // The access button or the notice asks for the calendar settings.
    void settingsRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *field(const QString &label, QWidget *control, QWidget *parent);
    void fillCalendars();
    // Copies the model into the controls that differ from it.
    void render();
    void save();
    void askDelete();
    void remove(CalendarSpan span);

    ShellEnvironment m_environment;
    QDateTime m_initialStart;
    QDateTime m_initialEnd;
    bool m_initialAllDay;
    EventEditorModel m_model;
    QAbstractButton *m_cancel;
    QAbstractButton *m_save;
    QWidget *m_errorRow;
    WrappedLabel *m_error;
    QAbstractButton *m_access;
    QAbstractButton *m_saveAsNew;
    CalendarAccessNotice *m_notice;
    QLineEdit *m_title;
    QLineEdit *m_location;
    // What is being typed in the text fields, left as it is by what comes from elsewhere (an input
    // method's composition included); children of their fields.
    FieldDraft *m_titleDraft;
    FieldDraft *m_locationDraft;
    FieldDraft *m_notesDraft;
    MonoToggle *m_allDay;
    QDateTimeEdit *m_start;
    QDateTimeEdit *m_end;
    QComboBox *m_calendarPicker;
    QComboBox *m_repeatPicker;
    QWidget *m_spanRow = nullptr;
    MonoSegmented *m_span = nullptr;
    QPlainTextEdit *m_notes;
    QAbstractButton *m_delete = nullptr;
};
