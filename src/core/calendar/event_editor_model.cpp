/*
 * Holds the fields of the event form between the view and CalendarService. load() fills them from
 * a stored event or the requested times, and finishLoading() then lets a new start carry the end
 * along. The setters note which fields the user touched, so that each rise of the service's
 * revision can refresh the others from the calendar. save() checks access, title and calendar,
 * writes a copy of the event and turns a failure into a text for the user; after a deletion
 * elsewhere, saveAsNew() writes the same fields as a new event.
 */
#include "core/calendar/event_editor_model.h"

#include "core/calendar/calendar_service.h"
#include "core/store/dates.h"
#include "core/text/plain_text.h"
#include "platform/api/clock.h"
#include "platform/api/platform_texts.h"

using namespace Qt::StringLiterals;

namespace {

QString notDeterminedText()
{
    return u"일정을 넣으려면 캘린더 접근을 허용해 주세요."_s;
}

// Write-only access has its own text, since adding events is allowed there and a general "access
// is off" would mislead.
QString writeOnlyText()
{
    return u"캘린더 접근이 ‘일정 추가만 허용’으로 되어 있어요. "_s + PlatformTexts::calendarAccessPlace()
        + u"에서 ‘전체 접근’으로 바꿔 주세요."_s;
}

QString accessOffText()
{
    return u"캘린더 접근이 꺼져 있어요. "_s + PlatformTexts::calendarAccessPlace()
        + u"에서 ‘전체 접근’을 허용해 주세요."_s;
}

// Shown after a write has failed and the access read again proved to be gone; accessOffText() is
// for access found missing before any write.
QString noPermissionText()
{
    return u"캘린더 접근 권한이 없어요. "_s + PlatformTexts::calendarAccessPlace()
        + u"에서 ‘전체 접근’을 허용해 주세요."_s;
}

// Nothing for "no repeat", which save() takes as an event without rules.
std::optional<RecurrenceRule::Frequency> frequencyOf(RepeatType type)
{
    switch (type) {
    case RepeatType::daily:
        return RecurrenceRule::Frequency::daily;
    case RepeatType::weekly:
        return RecurrenceRule::Frequency::weekly;
    case RepeatType::monthly:
        return RecurrenceRule::Frequency::monthly;
    case RepeatType::yearly:
        return RecurrenceRule::Frequency::yearly;
    default:
        return std::nullopt;
    }
}

} // namespace

const QList<EventEditorModel::RepeatChoice> &EventEditorModel::repeatChoices()
{
    static const QList<RepeatChoice> choices{
        {RepeatType::none, u"반복 안 함"_s},
        {RepeatType::daily, u"매일"_s},
        {RepeatType::weekly, u"매주"_s},
        {RepeatType::monthly, u"매월"_s},
        {RepeatType::yearly, u"매년"_s},
    };
    return choices;
}

// The form knows only a frequency, so the first rule's frequency stands for all the rules, and one
// it has no choice for shows as no repeat. save() therefore rewrites the rules only when this
// value differs from the chosen one.
RepeatType EventEditorModel::repeatType(const QList<RecurrenceRule> &rules)
{
    if (rules.isEmpty())
        return RepeatType::none;
    switch (rules.first().frequency) {
    case RecurrenceRule::Frequency::daily:
        return RepeatType::daily;
    case RecurrenceRule::Frequency::weekly:
        return RepeatType::weekly;
    case RecurrenceRule::Frequency::monthly:
        return RepeatType::monthly;
    case RecurrenceRule::Frequency::yearly:
        return RepeatType::yearly;
    default:
        return RepeatType::none;
    }
}

// The current time only gives the start and end valid values until load() sets the real ones.
EventEditorModel::EventEditorModel(CalendarService &calendar, const Clock &clock, int defaultMinutes,
    const std::optional<CalendarEvent> &existing, const QDateTime &initialStart, const QDateTime &initialEnd,
    bool initialAllDay, QObject *parent)
    : QObject(parent)
    , m_calendar(calendar)
    , m_clock(clock)
    , m_defaultMinutes(defaultMinutes)
    , m_existing(existing)
    , m_initialStart(initialStart)
    , m_initialEnd(initialEnd)
    , m_initialAllDay(initialAllDay)
    , m_start(clock.now())
    , m_end(clock.now())
{
    // A refresh reloads the calendars after it sets the status: the reload's revision is when both
    // can be read.
    connect(&m_calendar, &CalendarService::revisionChanged, this, &EventEditorModel::onStatusSettled);
    // Slots run in the order they were connected: an awaited answer about access is dealt with
    // first, then the stored event is read again, then the choice of calendar is checked.
    connect(&m_calendar, &CalendarService::revisionChanged, this, &EventEditorModel::followStored);
    connect(&m_calendar, &CalendarService::revisionChanged, this, &EventEditorModel::followCalendars);
}

bool EventEditorModel::isReadOnly() const
{
    // A stored event without a calendar counts as read-only; a new event never does.
    return m_existing && !(m_existing->calendar && m_existing->calendar->allowsContentModifications);
}

QString EventEditorModel::heading() const
{
    return m_existing ? u"일정 편집"_s : u"새 일정"_s;
}

QString EventEditorModel::saveTitle() const
{
    return m_existing ? u"저장"_s : u"추가"_s;
}

void EventEditorModel::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    // Stays set even when the user types the old text back, so followStored() still treats the
    // field as the user's.
    m_touched.setFlag(EventField::title);
    Q_EMIT changed();
}

void EventEditorModel::setLocation(const QString &location)
{
    if (location == m_location)
        return;
    m_location = location;
    m_touched.setFlag(EventField::location);
    Q_EMIT changed();
}

void EventEditorModel::setNotes(const QString &notes)
{
    if (notes == m_notes)
        return;
    m_notes = notes;
    m_touched.setFlag(EventField::notes);
    Q_EMIT changed();
}

void EventEditorModel::setAllDay(bool allDay)
{
    if (allDay == m_allDay)
        return;
    m_allDay = allDay;
    m_touched.setFlag(EventField::times);
    Q_EMIT changed();
}

void EventEditorModel::setStart(const QDateTime &start)
{
    if (start == m_start)
        return;
    const QDateTime old = m_start;
    m_start = start;
    // Moving the start keeps the length: 10:00 to 11:00 moved to 14:00 ends at 15:00. An end
    // before or too close to the start gives 15 minutes (900 seconds). Until loading is finished,
    // a start set here leaves the end alone.
    if (m_loaded)
        m_end = start.addSecs(std::max<qint64>(900, old.secsTo(m_end)));
    m_touched.setFlag(EventField::times);
    Q_EMIT changed();
}

void EventEditorModel::setEnd(const QDateTime &end)
{
    if (end == m_end)
        return;
    m_end = end;
    m_touched.setFlag(EventField::times);
    Q_EMIT changed();
}

void EventEditorModel::setCalendarID(const QString &id)
{
    if (id == m_calendarID)
        return;
    // Sets no touched flag: followStored() never replaces the chosen calendar, so there is nothing
    // to protect.
    m_calendarID = id;
    Q_EMIT changed();
}

void EventEditorModel::setRepeat(RepeatType type)
{
    if (type == m_repeat)
        return;
    m_repeat = type;
    m_touched.setFlag(EventField::rules);
    Q_EMIT changed();
}

void EventEditorModel::setSpan(CalendarSpan span)
{
    if (span == m_span)
        return;
    m_span = span;
    Q_EMIT changed();
}

bool EventEditorModel::offersSpan() const
{
    // Goes by the stored event, not by the repeat now chosen in the form: the question is which of
    // the stored occurrences to change.
    return m_existing && m_existing->hasRecurrenceRules();
}

QString EventEditorModel::accessButtonTitle() const
{
    // The question can be asked only while it is unanswered; after that the settings are the place
    // to change access, as pressAccessButton() does.
    return m_calendar.status() == CalendarService::Status::notDetermined ? u"허용"_s : u"설정 열기"_s;
}

QString EventEditorModel::defaultCalendarID() const
{
    const std::optional<CalendarInfo> calendar = m_calendar.defaultCalendar();
    return calendar ? calendar->calendarIdentifier : QString();
}

void EventEditorModel::load()
{
    // The fields are assigned directly rather than through the setters, so loading marks nothing
    // as touched and sends one signal at the end.
    if (m_existing) {
        const CalendarEvent &event = *m_existing;
        m_title = event.title;
        m_location = event.location;
        m_notes = event.notes;
        m_allDay = event.isAllDay;
        m_start = event.startDate;
        m_end = event.endDate;
        m_calendarID = event.calendar ? event.calendar->calendarIdentifier : defaultCalendarID();
        m_repeat = repeatType(event.recurrenceRules);
    } else {
        m_allDay = m_initialAllDay;
        // A request with a valid end is taken as it stands, even when it starts at midnight.
        if (m_initialEnd.isValid()) {
            m_start = m_initialStart;
            m_end = m_initialEnd;
        } else {
            m_start = m_initialStart;
            // A request for a whole day becomes the next hour of today, or 09:00 of another day.
            if (m_initialStart == Dates::startOfDay(m_initialStart)) {
                const QDateTime now = m_clock.now();
                int hour = Dates::components(now).hour + 1;
                // At 14:20 today the start becomes 15:00. At 23:10 the next hour would be 24,
                // which the day does not have, so 09:00 is used.
                if (hour >= 24 || !Dates::isSameDay(m_initialStart, now))
                    hour = 9;
                m_start = Dates::at(m_initialStart, hour, 0);
            }
            // Widened before the multiplication, so that a long default length cannot overflow an
            // int.
            m_end = m_start.addSecs(qint64(m_defaultMinutes) * 60);
        }
        m_calendarID = defaultCalendarID();
    }
    Q_EMIT changed();
}

// The fields whose values differ now from the stored event; unlike m_touched, a value changed and
// put back does not count. All-day flag, start and end form one field, so a change to one of them
// writes all three. Empty for a new event, which save() writes whole.
EventFields EventEditorModel::edits() const
{
    EventFields fields;
    if (!m_existing)
        return fields;
    const CalendarEvent &event = *m_existing;
    fields.setFlag(EventField::title, m_title != event.title);
    fields.setFlag(EventField::location, m_location != event.location);
    fields.setFlag(EventField::notes, m_notes != event.notes);
    fields.setFlag(EventField::times,
        m_allDay != event.isAllDay || m_start != event.startDate || m_end != event.endDate);
    fields.setFlag(EventField::rules, m_repeat != repeatType(event.recurrenceRules));
    return fields;
}

void EventEditorModel::followStored()
{
    if (!m_existing)
        return;
    std::optional<CalendarEvent> now = m_calendar.current(*m_existing);
    // An event that is gone keeps what the form shows; save() finds the deletion when its write
    // fails.
    if (!now)
        return;
    // The calendar it shows in stays the one the editor was opened with.
    now->calendar = m_existing->calendar;
    if (*now == *m_existing)
        return;
    // Worked out before m_existing is replaced, because edits() compares with it. A title changed
    // from A to B and back to A is untouched for edits() but not for m_touched: when the calendar
    // now holds C, the form keeps A, and edits() then reports it for writing.
    const EventFields untouched = allEventFields & ~(edits() | m_touched);
    m_existing = *now;
    if (untouched.testFlag(EventField::title))
        m_title = now->title;
    if (untouched.testFlag(EventField::location))
        m_location = now->location;
    if (untouched.testFlag(EventField::notes))
        m_notes = now->notes;
    if (untouched.testFlag(EventField::times)) {
        m_allDay = now->isAllDay;
        m_start = now->startDate;
        m_end = now->endDate;
    }
    if (untouched.testFlag(EventField::rules))
        m_repeat = repeatType(now->recurrenceRules);
    Q_EMIT changed();
}

void EventEditorModel::followCalendars()
{
    // The calendars may come after a new event's editor opened (the first read runs in the
    // background), or the chosen one may have gone: the editor then offers the default one.
    if (m_existing || m_calendar.calendar(m_calendarID))
        return;
    const QString fallback = defaultCalendarID();
    // Also the case while no calendar has been read yet: both are empty, and views need no signal.
    if (fallback == m_calendarID)
        return;
    m_calendarID = fallback;
    Q_EMIT changed();
}

void EventEditorModel::finishLoading()
{
    m_loaded = true;
}

void EventEditorModel::setError(const QString &text, bool permission)
{
    m_errorText = text;
    m_permissionProblem = permission;
    Q_EMIT changed();
}

bool EventEditorModel::save()
{
    const QString title = PlainText::trimmed(m_title).toString();
    m_permissionProblem = false;
    const CalendarService::Status status = m_calendar.status();
    // Access is checked before the title, so a missing permission is what the user hears of first.
    if (status != CalendarService::Status::fullAccess) {
        if (status == CalendarService::Status::notDetermined)
            setError(notDeterminedText(), true);
        else if (status == CalendarService::Status::writeOnly)
            setError(writeOnlyText(), true);
        else
            setError(accessOffText(), true);
        return false;
    }
    if (title.isEmpty()) {
        setError(u"제목을 입력해 주세요."_s, false);
        return false;
    }
    // The calendars may have been read only after load(), which then found no default.
    if (m_calendarID.isEmpty())
        setCalendarID(defaultCalendarID());

    const std::optional<CalendarInfo> chosen = m_calendar.calendar(m_calendarID);
    // The event written is always a copy: a refused save leaves the one shown untouched.
    CalendarEvent event;
    if (m_existing) {
        // Starts from the whole stored event, so that parts the form does not show stay in the
        // copy. It also keeps its own calendar when the chosen one is not listed.
        event = *m_existing;
    } else if (chosen) {
        event = m_calendar.store().newEvent();
        event.calendar = m_calendar.defaultCalendar();
    } else {
        setError(PlatformTexts::noCalendarForEvent(), false);
        return false;
    }
    event.title = title;
    event.location = m_location.isEmpty() ? QString() : m_location;
    event.notes = m_notes.isEmpty() ? QString() : m_notes;
    event.isAllDay = m_allDay;
    event.startDate = m_start;
    // An end before the start is raised to it: 15:00 to 14:00 is written as 15:00 to 15:00.
    event.endDate = std::max(m_start, m_end);
    if (chosen)
        event.calendar = chosen;
    // A stored rule holds more than a frequency, so it is replaced only when the user picks
    // another kind of repeat; otherwise its details would be lost on a change of title.
    if (!m_existing || repeatType(m_existing->recurrenceRules) != m_repeat) {
        event.recurrenceRules.clear();
        if (const std::optional<RecurrenceRule::Frequency> frequency = frequencyOf(m_repeat))
            event.recurrenceRules.append(RecurrenceRule{*frequency, 1, {}, 0});
    }
    // A new event goes out as this event alone even when it repeats, as it has no earlier
    // occurrences to choose between.
    const CalendarSpan span = m_existing && event.hasRecurrenceRules() ? m_span : CalendarSpan::thisEvent;

    // Of an existing event only what the user changed is written: the rest keeps what the calendar
    // holds at the save.
    const std::optional<CalendarError> error
        = m_calendar.save(event, span, m_existing ? edits() : allEventFields);
    if (!error)
        return true;
    // The calendar itself refuses here, so reading the access again would explain nothing.
    if (error->code == CalendarError::calendarReadOnly
        || error->code == CalendarError::calendarDoesNotAllowEvents) {
        setError(PlatformTexts::readOnlyCalendar(), false);
        return false;
    }
    // The access may have gone while the form was open: read it again before telling why.
    m_calendar.refreshStatus();
    if (m_calendar.status() != CalendarService::Status::fullAccess) {
        setError(noPermissionText(), true);
        return false;
    }
    // A synchroniser may have brought its deletion since the form opened; what was typed stays.
    if (m_existing && !m_calendar.current(*m_existing)) {
        // Opens the way for saveAsNew(), which does nothing without it.
        m_deletedElsewhere = true;
        setError(u"이 일정은 다른 곳에서 삭제되었어요. 입력한 내용은 그대로 두었으니 새 일정으로 저장할 수 "
                 u"있어요."_s,
            false);
        return false;
    }
    setError(u"일정을 저장하지 못했어요: "_s + error->description, false);
    return false;
}

bool EventEditorModel::saveAsNew()
{
    if (!m_deletedElsewhere)
        return false;
    m_deletedElsewhere = false;
    // Without a stored event, save() takes a new one from the store and writes every field. If
    // that save fails, the editor stays on a new event, so a retry goes through save() and not
    // through here.
    m_existing.reset();
    m_errorText.reset();
    const std::optional<CalendarInfo> chosen = m_calendar.calendar(m_calendarID);
    // The deleted event's calendar may be gone or read-only, and a new event needs one that takes
    // changes.
    if (!chosen || !chosen->allowsContentModifications)
        m_calendarID = defaultCalendarID();
    Q_EMIT changed();
    return save();
}

bool EventEditorModel::remove(CalendarSpan span)
{
    if (!m_existing)
        return false;
    // Removes the event as stored, whatever has been typed, over the span the caller gives rather
    // than the one chosen in the form.
    const std::optional<CalendarError> error = m_calendar.remove(*m_existing, span);
    if (!error)
        return true;
    setError(error->description, false);
    return false;
}

void EventEditorModel::pressAccessButton()
{
    if (m_calendar.status() != CalendarService::Status::notDetermined) {
        Q_EMIT settingsRequested();
        return;
    }
    // Set before the request, so that an answer arriving during the call is not missed.
    m_awaitingAccess = true;
    m_calendar.requestAccess();
}

void EventEditorModel::onStatusSettled()
{
    // The answer comes some time after the question; only a settled status ends the wait.
    if (!m_awaitingAccess || m_calendar.status() == CalendarService::Status::notDetermined)
        return;
    m_awaitingAccess = false;
    // After a refusal the error text stays, and the button now leads to the settings.
    if (m_calendar.status() != CalendarService::Status::fullAccess)
        return;
    m_errorText.reset();
    m_permissionProblem = false;
    // The calendars may still be unread at this point, which leaves this empty; for a new event
    // followCalendars() fills it at a later revision.
    m_calendarID = defaultCalendarID();
    Q_EMIT changed();
}
