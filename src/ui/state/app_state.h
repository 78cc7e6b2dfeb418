#pragma once

#include "core/tasks/task_filter.h"
#include "ui/state/calendar_mode.h"
#include "ui/state/main_tab.h"
#include "ui/state/note_filter.h"
#include "ui/state/sheet_kind.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>
#include <optional>

class Clock;
class DayWatch;
class Defaults;
class ModelContext;
class Note;
class TaskItem;

// The state of the main window's interface, shared by every screen, the header, the menu commands
// and the palette. One instance for the process, owned by the app object; main thread only.
// Every setter notifies only on a real change, except setSheet, which always does (sheets have no
// equality).
class AppState : public QObject
{
    Q_OBJECT

public:
    // Starts from the initial values, today by `clock` (the program's, which must outlive it)
    // selected, and then applies the "startScreen" setting of `defaults`.
    AppState(const Defaults &defaults, const Clock &clock, QObject *parent = nullptr);

    MainTab tab() const { return m_tab; }
    void setTab(MainTab tab);
    CalendarMode calendarMode() const { return m_calendarMode; }
    void setCalendarMode(CalendarMode mode);
    // The day the calendar shows and steps from; the notes screen reads it too.
    QDateTime selectedDate() const { return m_selectedDate; }
    void setSelectedDate(const QDateTime &date);
    // From now on the selected day follows the days `day` announces while it is left on today:
    // when a day begins (at midnight, after a sleep over several days, in a new zone) and the
    // selected day is the one that ended, the new day is selected; a day chosen that was not
    // today stays. `day` must outlive this state.
    void followDays(const DayWatch &day);
    TaskFilter taskFilter() const { return m_taskFilter; }
    void setTaskFilter(const TaskFilter &filter);
    // uids; a null uid selects nothing.
    QUuid selectedTaskID() const { return m_selectedTaskID; }
    void setSelectedTaskID(const QUuid &uid);
    QUuid selectedNoteID() const { return m_selectedNoteID; }
    void setSelectedNoteID(const QUuid &uid);
    NoteFilter noteFilter() const { return m_noteFilter; }
    void setNoteFilter(const NoteFilter &filter);
    bool noteListHidden() const { return m_noteListHidden; }
    void setNoteListHidden(bool hidden);
    const std::optional<SheetKind> &sheet() const { return m_sheet; }
    void setSheet(const std::optional<SheetKind> &sheet);
    bool showPalette() const { return m_showPalette; }
    void setShowPalette(bool show);
    // Readers react to every change of the counter, never to its value.
    qint64 quickAddRequest() const { return m_quickAddRequest; }
    void requestQuickAdd();
    QUuid voiceMemoNoteID() const { return m_voiceMemoNoteID; }
    void setVoiceMemoNoteID(const QUuid &uid);
    bool voiceTaskPending() const { return m_voiceTaskPending; }
    void setVoiceTaskPending(bool pending);
    QUuid phoneTaskDetail() const { return m_phoneTaskDetail; }
    void setPhoneTaskDetail(const QUuid &uid);
    QUuid phoneNoteDetail() const { return m_phoneNoteDetail; }
    void setPhoneNoteDetail(const QUuid &uid);

    // Creates a note of `title` with no text, dated the start of `date`'s day (today when
    // invalid), saves (a failed save is left to the next one), clears a tag filter and opens it,
    // then announces it through newNoteOpened so that its title takes the typing.
    Note *newNote(ModelContext &context, const QDateTime &date = {}, const QString &title = {});
    // Shows the new-event sheet starting at `start`, or at selectedDate when invalid.
    void newEvent(const QDateTime &start = {});
    // Moves selectedDate by `count` days, weeks or months, as the calendar view shows.
    void step(int count);
    // Shows the task in the tasks tab, in a list that contains it.
    void open(TaskItem &task);
    // Shows the note in the notes tab.
    void open(const Note &note);
    // Shows the calendar's day view on the start of `date`'s day ("이 날짜 캘린더 보기").
    void openCalendarDay(const QDateTime &date);

Q_SIGNALS:
    void tabChanged(MainTab tab);
    void calendarModeChanged(CalendarMode mode);
    void selectedDateChanged(const QDateTime &date);
    void taskFilterChanged(const TaskFilter &filter);
    void selectedTaskIDChanged(const QUuid &uid);
    void selectedNoteIDChanged(const QUuid &uid);
    void noteFilterChanged(const NoteFilter &filter);
    void noteListHiddenChanged(bool hidden);
    void sheetChanged();
    void showPaletteChanged(bool show);
    void quickAddRequestChanged(qint64 request);
    void voiceMemoNoteIDChanged(const QUuid &uid);
    void voiceTaskPendingChanged(bool pending);
    void phoneTaskDetailChanged(const QUuid &uid);
    void phoneNoteDetailChanged(const QUuid &uid);
    // newNote has made and opened this note: the notes screen puts the keyboard on its title.
    void newNoteOpened(const QUuid &uid);

private:
    void beginDay(const QDateTime &today);

    MainTab m_tab = MainTab::tasks;
    CalendarMode m_calendarMode = CalendarMode::month;
    const Clock &m_clock;
    QDateTime m_selectedDate;
    // The bounds of today as the day watch last gave it; invalid until it is followed.
    QDateTime m_today;
    QDateTime m_tomorrow;
    TaskFilter m_taskFilter = TaskFilter::today();
    QUuid m_selectedTaskID;
    QUuid m_selectedNoteID;
    NoteFilter m_noteFilter = NoteFilter::all();
    bool m_noteListHidden = false;
    std::optional<SheetKind> m_sheet;
    bool m_showPalette = false;
    qint64 m_quickAddRequest = 0;
    QUuid m_voiceMemoNoteID;
    bool m_voiceTaskPending = false;
    QUuid m_phoneTaskDetail;
    QUuid m_phoneNoteDetail;
};
