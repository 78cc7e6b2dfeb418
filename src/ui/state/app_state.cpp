/*
 * Holds what the main window shows as plain fields and announces changes to them by signals. Most
 * setters go through update(), which compares, stores and then emits; setSheet() and
 * requestQuickAdd() always emit. Moves such as open(), newNote() and openCalendarDay() are chains
 * of these setters, so listeners get one signal for each field that changed, in call order, and
 * can see the steps in between. Once followDays() has run, beginDay() also moves the selected day
 * when the date turns.
 */
#include "ui/state/app_state.h"

#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/tasks/task_queries.h"
#include "platform/api/clock.h"
#include "platform/api/day_watch.h"
#include "ui/state/start_screen.h"

namespace {

// Stores `value` and emits `changed` only when it differs.
template <class T, class Signal> void update(AppState *state, T &field, const T &value, Signal changed)
{
    // The field is stored before the signal goes out, so a slot that calls the getter reads the
    // new value, and one that sets the same value again stops at this comparison.
    if (field == value)
        return;
    field = value;
    Q_EMIT(state->*changed)(field);
}

} // namespace

AppState::AppState(const Defaults &defaults, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_selectedDate(Dates::startOfDay(clock.now()))
{
    // An unknown code falls back to todayTasks, which relies on the task filter's initial value,
    // today. Fields are assigned directly because nothing can be connected yet. A case that leaves
    // m_calendarMode alone keeps month.
    switch (StartScreens::fromCode(defaults.value(Settings::startScreen)).value_or(StartScreen::todayTasks)) {
    case StartScreen::todayTasks:
        m_tab = MainTab::tasks;
        break;
    case StartScreen::calendarDay:
        m_tab = MainTab::calendar;
        m_calendarMode = CalendarMode::day;
        break;
    case StartScreen::calendarMonth:
        m_tab = MainTab::calendar;
        m_calendarMode = CalendarMode::month;
        break;
    case StartScreen::notes:
        m_tab = MainTab::notes;
        break;
    case StartScreen::focus:
        m_tab = MainTab::focus;
        break;
    case StartScreen::diet:
        m_tab = MainTab::diet;
        break;
    }
}

void AppState::setTab(MainTab tab)
{
    update(this, m_tab, tab, &AppState::tabChanged);
}

void AppState::setCalendarMode(CalendarMode mode)
{
    update(this, m_calendarMode, mode, &AppState::calendarModeChanged);
}

void AppState::setSelectedDate(const QDateTime &date)
{
    update(this, m_selectedDate, date, &AppState::selectedDateChanged);
}

void AppState::followDays(const DayWatch &day)
{
    // Takes the bounds of the current day without touching the selection; beginDay() needs them to
    // tell whether the selection was on the day that ended.
    m_today = day.today();
    m_tomorrow = Dates::addingDays(m_today, 1);
    connect(&day, &DayWatch::dayChanged, this, &AppState::beginDay);
}

void AppState::beginDay(const QDateTime &today)
{
    // Any moment of the day that ended counts, in the zone it ended in.
    const bool leftOnToday = m_today <= m_selectedDate && m_selectedDate < m_tomorrow;
    // The test above needs the old bounds, so they are replaced only now, and even when the
    // selection stays, since the next change of day is measured against them. With the 3rd ending,
    // a selection of 15:00 on the 3rd moves to the start of the 4th, while one on the 5th stays.
    m_today = today;
    m_tomorrow = Dates::addingDays(today, 1);
    if (!leftOnToday)
        return;
    // Between zones a whole day apart the new day starts at the instant the old one did: the same
    // moment now names another date, which every view of the selected day shows anew.
    if (m_selectedDate == today)
        Q_EMIT selectedDateChanged(m_selectedDate);
    else
        setSelectedDate(today);
}

void AppState::setTaskFilter(const TaskFilter &filter)
{
    update(this, m_taskFilter, filter, &AppState::taskFilterChanged);
}

void AppState::setSelectedTaskID(const QUuid &uid)
{
    update(this, m_selectedTaskID, uid, &AppState::selectedTaskIDChanged);
}

void AppState::setSelectedNoteID(const QUuid &uid)
{
    update(this, m_selectedNoteID, uid, &AppState::selectedNoteIDChanged);
}

void AppState::setNoteFilter(const NoteFilter &filter)
{
    update(this, m_noteFilter, filter, &AppState::noteFilterChanged);
}

void AppState::setNoteListHidden(bool hidden)
{
    update(this, m_noteListHidden, hidden, &AppState::noteListHiddenChanged);
}

void AppState::setSheet(const std::optional<SheetKind> &sheet)
{
    m_sheet = sheet;
    Q_EMIT sheetChanged();
}

void AppState::setShowPalette(bool show)
{
    update(this, m_showPalette, show, &AppState::showPaletteChanged);
}

void AppState::requestQuickAdd()
{
    // Counting makes each request a change of its own: two in a row give 1 and then 2, with
    // nothing to reset in between.
    ++m_quickAddRequest;
    Q_EMIT quickAddRequestChanged(m_quickAddRequest);
}

void AppState::setVoiceMemoNoteID(const QUuid &uid)
{
    update(this, m_voiceMemoNoteID, uid, &AppState::voiceMemoNoteIDChanged);
}

void AppState::setVoiceTaskPending(bool pending)
{
    update(this, m_voiceTaskPending, pending, &AppState::voiceTaskPendingChanged);
}

void AppState::setPhoneTaskDetail(const QUuid &uid)
{
    update(this, m_phoneTaskDetail, uid, &AppState::phoneTaskDetailChanged);
}

void AppState::setPhoneNoteDetail(const QUuid &uid)
{
    update(this, m_phoneNoteDetail, uid, &AppState::phoneNoteDetailChanged);
}

Note *AppState::newNote(ModelContext &context, const QDateTime &date, const QString &title)
{
    // One reading of the clock serves both the fallback day and the time handed to the note, so
    // midnight cannot fall between them.
    const QDateTime now = m_clock.now();
    const QDateTime day = Dates::startOfDay(date.isValid() ? date : now);
    Note *note = context.insert(std::make_unique<Note>(title, QString(), day, now));
    context.save();
    // Drops a filter of any kind, where open() below drops only a tag filter.
    setNoteFilter(NoteFilter::all());
    open(*note);
    // Sent last, when the note is already selected and the notes tab is set.
    Q_EMIT newNoteOpened(note->uid());
    return note;
}

void AppState::newEvent(const QDateTime &start)
{
    setSheet(SheetKind::newEvent(start.isValid() ? start : m_selectedDate));
}

void AppState::step(int count)
{
    // Negative counts go back: step(-1) in the week view adds 7 * -1 = -7 days. Months have no
    // fixed length in days, so they have their own call.
    switch (m_calendarMode) {
    case CalendarMode::day:
        setSelectedDate(Dates::addingDays(m_selectedDate, count));
        break;
    case CalendarMode::week:
        setSelectedDate(Dates::addingDays(m_selectedDate, 7 * count));
        break;
    case CalendarMode::month:
        setSelectedDate(Dates::addingMonths(m_selectedDate, count));
        break;
    }
}

void AppState::open(TaskItem &task)
{
    // The first rule that fits decides: a task with a project goes to that project's list, even
    // when it is done; a done task without one goes to the completed list. Otherwise the current
    // filter stays if it lets this task through, tested on a list of just this task, and gives way
    // to all if not.
    if (task.project()) {
        setTaskFilter(TaskFilter::project(task.project()->uid()));
    } else if (task.status() == TaskStatus::done) {
        setTaskFilter(TaskFilter::completed());
    } else {
        if (!TaskQueries::filter({&task}, m_taskFilter, true, QString(), m_clock.now()).contains(&task))
            setTaskFilter(TaskFilter::all());
    }
    // The filter is settled first, so the list already includes the task when its selection is
    // announced.
    setSelectedTaskID(task.uid());
    setPhoneTaskDetail(task.uid());
    setTab(MainTab::tasks);
}

void AppState::open(const Note &note)
{
    setSelectedNoteID(note.uid());
    setPhoneNoteDetail(note.uid());
    // A tag filter might leave the note out of the list; filters of other kinds stay.
    if (m_noteFilter.kind == NoteFilter::Kind::tag)
        setNoteFilter(NoteFilter::all());
    setTab(MainTab::notes);
}

void AppState::openCalendarDay(const QDateTime &date)
{
    // Day and mode are set before the tab, so a listener to tabChanged already reads both.
    setSelectedDate(Dates::startOfDay(date));
    setCalendarMode(CalendarMode::day);
    setTab(MainTab::calendar);
}
