/*
 * Keeps the calendar list, the access status and the hidden identifiers in step with a
 * CalendarStore, and answers the questions views ask about calendars and events. A change in the
 * store, a check of access and a successful save or removal lead to reload(), which reads the
 * calendars again and raises the revision that tells listeners to ask anew. Events are not kept
 * here: each query goes to the store with the visible calendars. While a background read is under
 * way, m_reading holds reloads back until its callback runs one.
 */
#include "core/calendar/calendar_service.h"

#include "core/calendar/event_kind.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/text/plain_text.h"

#include <QHash>
#include <QPointer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Code-point order of the NFC form: UTF-8 bytes sort as code points do, UTF-16 units do not.
QByteArray codePointKey(const QString &text)
{
    // Normalizing first lets a title stored composed and the same title stored decomposed give
    // equal bytes.
    return text.normalized(QString::NormalizationForm_C).toUtf8();
}

QString sourceTitleOf(const CalendarInfo &calendar)
{
    return calendar.source ? calendar.source->title : QString();
}

// Either mark is enough: the calendar's own type or that of its source. Without a source only the
// calendar's type counts.
bool isLocal(const CalendarInfo &calendar)
{
    return calendar.type == CalendarInfo::Type::local
        || (calendar.source && calendar.source->sourceType == CalendarSource::Type::local);
}

// All-day events first, then by start; the order of the input otherwise.
void sortForDisplay(QList<CalendarEvent> &events)
{
    std::stable_sort(events.begin(), events.end(), [](const CalendarEvent &a, const CalendarEvent &b) {
        if (a.isAllDay != b.isAllDay)
            return a.isAllDay;
        return a.startDate < b.startDate;
    });
}

// The hidden identifiers as stored: a list of texts, anything else none.
QSet<QString> readHiddenIDs(const Defaults &defaults)
{
    const QStringList ids = defaults.value(Settings::hiddenCalendarIDs);
    return QSet<QString>(ids.begin(), ids.end());
}

} // namespace

// The status and the hidden identifiers are taken before the first reload, which needs the status
// to decide whether to read calendars. With a background first read and full access, the list is
// still empty when the constructor returns and is filled by the callback; in the other cases
// reload() has already run.
CalendarService::CalendarService(
    CalendarStore &store, Defaults &defaults, FirstRead firstRead, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_defaults(defaults)
    , m_status(store.authorizationStatus())
    , m_hiddenIDs(readHiddenIDs(defaults))
{
    connect(&m_store, &CalendarStore::changed, this, &CalendarService::reload);
    if (firstRead == FirstRead::inBackground && m_status == Status::fullAccess)
        readInBackground();
    else
        reload();
}

void CalendarService::readInBackground()
{
    if (m_reading)
        return;
    m_reading = true;
    m_store.readAhead([self = QPointer<CalendarService>(this)] {
        if (!self)
            return;
        // Cleared before the call, because reload() returns at once while the flag is set.
        self->m_reading = false;
        self->reload();
    });
}

// Only an undecided status leads to a request; after a decision the status is just read again. The
// callback may come after the service is gone, hence the QPointer.
void CalendarService::requestAccess()
{
    if (m_status != Status::notDetermined) {
        refreshStatus();
        return;
    }
    m_store.requestFullAccess([self = QPointer<CalendarService>(this)] {
        if (self)
            self->refreshStatus();
    });
}

void CalendarService::refreshStatus()
{
    const Status current = m_store.authorizationStatus();
    // Worked out before setStatus() overwrites m_status, after which the two could no longer
    // differ.
    const bool opened = current != m_status && current == Status::fullAccess;
    if (current != m_status) {
        // Slots connected directly to statusChanged run here, before the store is reset, and still
        // see the former calendar list.
        setStatus(current);
        m_store.reset();
    }
    if (m_status == Status::fullAccess)
        m_store.refreshSourcesIfNecessary();
    // Newly granted access reads in the background, so the revision rises only when that read
    // ends. If one is already running, its end does the reload.
    if (opened)
        readInBackground();
    else
        reload();
}

// Without full access the list becomes empty. The revision rises even when the list stays the
// same, since events may have changed without it.
void CalendarService::reload()
{
    // The read under way reloads when it ends.
    if (m_reading)
        return;
    QList<CalendarInfo> calendars;
    if (m_status == Status::fullAccess) {
        calendars = m_store.calendars();
        // A first event always has somewhere to go.
        const bool writable = std::any_of(calendars.cbegin(), calendars.cend(),
            [](const CalendarInfo &calendar) { return calendar.allowsContentModifications; });
        // A result that tests false counts as success, and the list is read again to pick up the
        // new calendar. Otherwise the list read first stands.
        if (!writable && !m_store.makeCalendar(ownAccount, ownCalendarName, ownCalendarTitle))
            calendars = m_store.calendars();
        // Sorts by source title, then by calendar title. A calendar without a source has an empty
        // source title and comes first; capitals precede small letters, so "Zoo" stands before
        // "apple".
        std::stable_sort(
            calendars.begin(), calendars.end(), [](const CalendarInfo &a, const CalendarInfo &b) {
                const QByteArray sourceA = codePointKey(sourceTitleOf(a));
                const QByteArray sourceB = codePointKey(sourceTitleOf(b));
                if (sourceA != sourceB)
                    return sourceA < sourceB;
                return codePointKey(a.title) < codePointKey(b.title);
            });
    }
    // The list is replaced before the revision rises, so that whoever answers revisionChanged
    // reads the new calendars.
    setCalendars(calendars);
    raiseRevision();
}

QList<CalendarInfo> CalendarService::visibleCalendars() const
{
    QList<CalendarInfo> visible;
    for (const CalendarInfo &calendar : m_calendars) {
        if (isVisible(calendar))
            visible.append(calendar);
    }
    return visible;
}

QList<CalendarInfo> CalendarService::writableCalendars() const
{
    QList<CalendarInfo> writable;
    for (const CalendarInfo &calendar : m_calendars) {
        if (calendar.allowsContentModifications)
            writable.append(calendar);
    }
    return writable;
}

// Goes down a ladder: the store's default if writable and visible, the first visible writable
// calendar that is not local, then any visible writable one. "First" follows the sorted order of
// m_calendars. Nothing is returned only when the store has no default and no calendar is writable.
std::optional<CalendarInfo> CalendarService::defaultCalendar() const
{
    const std::optional<CalendarInfo> storeDefault = m_store.defaultCalendarForNewEvents();
    if (storeDefault && storeDefault->allowsContentModifications && isVisible(*storeDefault))
        return storeDefault;
    const QList<CalendarInfo> writable = writableCalendars();
    for (const CalendarInfo &calendar : writable) {
        if (isVisible(calendar) && !isLocal(calendar))
            return calendar;
    }
    for (const CalendarInfo &calendar : writable) {
        if (isVisible(calendar))
            return calendar;
    }
    // From here on no writable calendar in the list is visible, so a hidden or read-only default
    // is accepted. save() shows a hidden calendar again once an event is stored in it.
    if (storeDefault)
        return storeDefault;
    if (!writable.isEmpty())
        return writable.first();
    return std::nullopt;
}

void CalendarService::setVisible(const CalendarInfo &calendar, bool visible)
{
    QSet<QString> hidden = m_hiddenIDs;
    if (visible)
        hidden.remove(calendar.calendarIdentifier);
    else
        hidden.insert(calendar.calendarIdentifier);
    // A QSet has no fixed order; sorting makes the same set of identifiers give the same stored
    // list.
    QStringList stored(hidden.cbegin(), hidden.cend());
    stored.sort();
    m_defaults.set(Settings::hiddenCalendarIDs, stored);
    if (hidden != m_hiddenIDs) {
        m_hiddenIDs = hidden;
        Q_EMIT hiddenIDsChanged();
    }
    raiseRevision();
}

std::optional<CalendarInfo> CalendarService::calendar(const QString &identifier) const
{
    for (const CalendarInfo &calendar : m_calendars) {
        if (calendar.calendarIdentifier == identifier)
            return calendar;
    }
    return std::nullopt;
}

// Groups by title, not by source, so two sources with the same title share a group. Calendars keep
// their m_calendars order within it.
QList<CalendarService::SourceGroup> CalendarService::calendarsBySource() const
{
    QList<SourceGroup> groups;
    for (const CalendarInfo &calendar : m_calendars) {
        const QString key = calendar.source ? calendar.source->title : otherSourceTitle;
        auto group = std::find_if(
            groups.begin(), groups.end(), [&key](const SourceGroup &g) { return g.source == key; });
        if (group == groups.end())
            groups.append({key, {calendar}});
        else
            group->calendars.append(calendar);
    }
    // m_calendars places calendars without a source by an empty title, but their group bears
    // otherSourceTitle, so the groups need a sort of their own.
    std::stable_sort(groups.begin(), groups.end(), [](const SourceGroup &a, const SourceGroup &b) {
        return codePointKey(a.source) < codePointKey(b.source);
    });
    return groups;
}

QString CalendarService::label(const CalendarInfo &calendar)
{
    QString text = calendar.title + u" · "_s + sourceTitleOf(calendar);
    // The Korean suffix means "only on this device".
    if (isLocal(calendar))
        text += u" (이 기기에만)"_s;
    return text;
}

QList<CalendarEvent> CalendarService::events(const QDateTime &from, const QDateTime &to) const
{
    const QList<CalendarInfo> visible = visibleCalendars();
    // Without full access, with all calendars hidden, or with an empty or reversed range, the
    // store is not asked.
    if (m_status != Status::fullAccess || visible.isEmpty() || !(from < to))
        return {};
    QList<CalendarEvent> found = m_store.events(from, to, visible);
    sortForDisplay(found);
    return found;
}

QList<CalendarEvent> CalendarService::events(const QDateTime &day) const
{
    const QDateTime from = Dates::startOfDay(day);
    return events(from, Dates::addingDays(from, 1));
}

// Lists an event under each day it touches within the range, keyed by the start of that day. Days
// without events have no entry, so a lookup must allow for a missing key.
QMap<QDateTime, QList<CalendarEvent>> CalendarService::eventsByDay(
    const QDateTime &from, const QDateTime &to) const
{
    QMap<QDateTime, QList<CalendarEvent>> days;
    const QDateTime lastOfRange = to.addSecs(-1);
    for (const CalendarEvent &event : deduplicated(events(from, to))) {
        const QDateTime first = Dates::startOfDay(std::max(from, event.startDate));
        // Ends are exclusive, hence the second taken off: an event from Monday 22:00 to Tuesday
        // 00:00 ends at 23:59:59 and stays on Monday. The max keeps an event of no length on its
        // own day: 00:00 to 00:00 would otherwise end on the day before and be listed nowhere.
        const QDateTime eventLast = std::max(event.startDate, event.endDate.addSecs(-1));
        const QDateTime last = Dates::startOfDay(std::min(lastOfRange, eventLast));
        for (QDateTime day = first; day <= last;) {
            days[day].append(event);
            const QDateTime next = Dates::addingDays(day, 1);
            // The calendar could not step on: never loop on the same day.
            if (!(next > day))
                break;
            day = next;
        }
    }
    return days;
}

// Shows an event that several calendars carry once, while repeats within one calendar all stay.
// The key is title, start to the second and the all-day flag; the end is not compared. Given A, A,
// B with one key, where A and B are calendars, both from A stay and the one from B is dropped,
// unless it is a public holiday and the remembered one is not: then it takes over that slot.
QList<CalendarEvent> CalendarService::deduplicated(const QList<CalendarEvent> &events)
{
    QHash<QString, qsizetype> slotOfKey;
    QList<CalendarEvent> kept;
    QList<CalendarEvent> twins;
    for (const CalendarEvent &event : events) {
        const QDateTime start = event.isAllDay ? Dates::startOfDay(event.startDate) : event.startDate;
        const QString key = event.title + u'|' + Dates::secondsText(start) + u'|'
            + (event.isAllDay ? u"true"_s : u"false"_s);
        const auto seen = slotOfKey.constFind(key);
        if (seen == slotOfKey.constEnd()) {
            slotOfKey.insert(key, kept.size());
            kept.append(event);
            continue;
        }
        CalendarEvent &remembered = kept[*seen];
        const QString rememberedCalendar
            = remembered.calendar ? remembered.calendar->calendarIdentifier : QString();
        const QString newCalendar = event.calendar ? event.calendar->calendarIdentifier : QString();
        // A missing calendar and an empty identifier both read as empty text; comparing
        // has_value() keeps them apart.
        if (rememberedCalendar == newCalendar
            && remembered.calendar.has_value() == event.calendar.has_value())
            twins.append(event);
        else if (EventKinds::kind(remembered) != EventKind::publicHoliday
            && EventKinds::kind(event) == EventKind::publicHoliday)
            remembered = event;
    }
    if (twins.isEmpty())
        return kept;
    kept.append(twins);
    // The twins were added at the end, so the display order has to be restored.
    sortForDisplay(kept);
    return kept;
}

QList<CalendarEvent> CalendarService::search(const QString &query, const QDateTime &around, int limit) const
{
    const QString q = PlainText::trimmed(query).toString();
    // An empty text is contained in every title, so a blank query would match all events.
    if (q.isEmpty())
        return {};
    const QDateTime from = Dates::addingMonths(around, -searchMonthsBefore);
    const QDateTime to = Dates::addingMonths(around, searchMonthsAfter);
    // Asked in whole days, so that what the store keeps of the span serves every keystroke of the
    // day; only what reaches into the window itself is searched.
    QList<CalendarEvent> found;
    for (const CalendarEvent &event :
        events(Dates::startOfDay(from), Dates::addingDays(Dates::startOfDay(to), 1))) {
        if (!event.overlaps(from, to))
            continue;
        if (event.title.contains(q, Qt::CaseInsensitive) || event.location.contains(q, Qt::CaseInsensitive))
            found.append(event);
    }
    // Nearest start first, before or after `around` alike. For 12:00, timed events at 10:00 and
    // 14:00 on that day tie, and the stable sort keeps the earlier one first.
    std::stable_sort(found.begin(), found.end(), [&around](const CalendarEvent &a, const CalendarEvent &b) {
        return qAbs(a.startDate.msecsTo(around)) < qAbs(b.startDate.msecsTo(around));
    });
    QList<CalendarEvent> result;
    QSet<QString> seen;
    for (const CalendarEvent &event : std::as_const(found)) {
        if (result.size() >= limit)
            break;
        // Occurrences of a repeating event can share an identifier, so the start is part of the
        // key.
        const QString key = event.eventIdentifier + Dates::secondsText(event.startDate);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append(event);
    }
    return result;
}

std::optional<CalendarEvent> CalendarService::current(const CalendarEvent &event) const
{
    return m_store.stored(event);
}

// On an error nothing here changes. On success a hidden calendar is made visible, so that the
// event just saved does not vanish from the views.
std::optional<CalendarError> CalendarService::save(
    CalendarEvent &event, CalendarSpan span, EventFields changed)
{
    if (std::optional<CalendarError> error = m_store.save(event, span, changed))
        return error;
    if (event.calendar && m_hiddenIDs.contains(event.calendar->calendarIdentifier))
        setVisible(*event.calendar, true);
    reload();
    return std::nullopt;
}

std::optional<CalendarError> CalendarService::remove(const CalendarEvent &event, CalendarSpan span)
{
    if (std::optional<CalendarError> error = m_store.remove(event, span))
        return error;
    reload();
    return std::nullopt;
}

// An event without a calendar, or in a read-only one, is left as it is and no error is returned.
std::optional<CalendarError> CalendarService::move(
    CalendarEvent &event, const QDateTime &start, const QDateTime &end)
{
    if (!event.calendar || !event.calendar->allowsContentModifications)
        return std::nullopt;
    const QDateTime oldStart = event.startDate;
    const QDateTime oldEnd = event.endDate;
    const QDateTime shortest = start.addSecs(15 * 60);
    event.startDate = start;
    // A moved event lasts at least 15 minutes: a start of 10:00 with an end of 10:05, or even
    // 9:00, gives 10:15.
    event.endDate = shortest >= end ? shortest : end;
    std::optional<CalendarError> error = save(event, CalendarSpan::thisEvent, EventField::times);
    if (error) {
        // Nothing was stored: the event must not carry times a later save would commit.
        event.startDate = oldStart;
        event.endDate = oldEnd;
    }
    return error;
}

void CalendarService::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged(status);
}

void CalendarService::setCalendars(const QList<CalendarInfo> &calendars)
{
    if (calendars == m_calendars)
        return;
    m_calendars = calendars;
    Q_EMIT calendarsChanged();
}

void CalendarService::raiseRevision()
{
    ++m_revision;
    Q_EMIT revisionChanged(m_revision);
}

bool CalendarService::isVisible(const CalendarInfo &calendar) const
{
    // Only hidden identifiers are kept, so a calendar that newly appears is visible without being
    // registered.
    return !m_hiddenIDs.contains(calendar.calendarIdentifier);
}
