/*
 * Turns edits and removals of events into changed iCalendar files, one file at a time, inside the
 * folders it is handed. An edit loads the file afresh from disk, finds the series by its UID,
 * changes the parsed document and writes it back whole. How much is touched depends on the span
 * asked: a single occurrence, the whole series, or a series split in two at the occurrence. When
 * two files are involved, the new one is written before the old one is cut down, and it is taken
 * away again if the second step fails. Finished writes and deletions tell the folder to forget its
 * copy.
 */
#include "linux/vdir_calendar_writer.h"

#include "core/store/dates.h"
#include "core/store/private_files.h"
#include "linux/ics_document.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// All-day events are whole days of the user's zone: from the start of the first day to the start
// of the day after the last, at least one day.
void makeWholeDays(CalendarEvent &event)
{
    if (!event.isAllDay)
        return;
    const QDateTime start = Dates::startOfDay(event.startDate);
    // An end at midnight belongs to the day before, hence the step back of one millisecond. An
    // event from 3 May to 5 May 00:00 keeps 5 May as its end, while one ending on 5 May at 09:00
    // ends on 6 May. A missing or reversed end becomes one day below.
    QDateTime end = event.endDate.isValid() && event.endDate > event.startDate
        ? Dates::addingDays(Dates::startOfDay(event.endDate.addMSecs(-1)), 1)
        : start;
    if (end <= start)
        end = Dates::addingDays(start, 1);
    event.startDate = start;
    event.endDate = end;
}

// Only this occurrence takes an edit, though its change also held for the later ones: that change
// goes on from the next occurrence, which it gives the times it gave it.
void passOnward(IcsDocument &document, const IcsItem::Series &series, icalcomponent *changed,
    const IcsTime &timed, const QDateTime &now)
{
    // Must run before the caller writes its new values into `changed`, as the copy for the next
    // occurrence is made from it. If no occurrence follows, there is nothing to pass on and only
    // the range is taken off.
    icalproperty *replaces = icalcomponent_get_first_property(changed, ICAL_RECURRENCEID_PROPERTY);
    const std::optional<CalendarEvent> next
        = IcsItem::occurrenceAfter(series, document.replacedMoment(changed));
    if (next) {
        icalcomponent *later = icalcomponent_new_clone(changed);
        icalproperty *laterReplaces = icalcomponent_get_first_property(later, ICAL_RECURRENCEID_PROPERTY);
        // The copy keeps its RANGE.
        series.basis.write(laterReplaces, next->origin.occurrenceDate);
        IcsDocument::setFields(later, *next, timed);
        IcsDocument::stamp(later, now, false);
        document.add(later);
    }
    icalproperty_remove_parameter_by_kind(replaces, ICAL_RANGE_PARAMETER);
}

const IcsItem::Series *seriesOf(const QList<IcsItem::Series> &all, const QString &uid)
{
    for (const IcsItem::Series &series : all) {
        if (series.uid == uid)
            return &series;
    }
    return nullptr;
}

} // namespace

std::optional<CalendarError> VdirCalendarWriter::notFound()
{
    return CalendarError::of(CalendarError::storeFailure, u"일정을 찾을 수 없어요."_s);
}

std::optional<CalendarError> VdirCalendarWriter::save(CalendarEvent &event, CalendarSpan span,
    EventFields changed, VdirCalendarFolder *stored, VdirCalendarFolder &target, const QDateTime &now)
{
    // All work is done on a copy, so after an error the caller's event is as it was. After success
    // it carries the new identifier, origin and whole-day times.
    CalendarEvent saved = event;
    makeWholeDays(saved);
    saved.calendar = target.info;
    std::optional<CalendarError> error
        = stored ? change(saved, span, changed, *stored, target, now) : create(saved, target, now);
    if (!error)
        event = saved;
    return error;
}

std::optional<CalendarError> VdirCalendarWriter::create(
    CalendarEvent &event, VdirCalendarFolder &target, const QDateTime &now)
{
    IcsDocument document = IcsDocument::create();
    const QString uid = IcsDocument::newUid();
    // File name and UID are the same text, which keeps the new file clear of those already in the
    // folder.
    const QString item = uid + u".ics"_s;
    const IcsTime timed = IcsTime::userZone();
    if (!event.isAllDay)
        document.addZone(timed);
    icalcomponent *component = icalcomponent_new_vevent();
    icalcomponent_set_uid(component, uid.toUtf8().constData());
    IcsDocument::setFields(component, event, timed);
    IcsDocument::setRules(component, event.recurrenceRules, event.isAllDay ? IcsTime::date() : timed);
    IcsDocument::stamp(component, now, true);
    document.add(component);
    if (auto error = write(target, item, document.text(), true))
        return error;
    event.eventIdentifier = VdirCalendarFolder::identifierOf(target.info.calendarIdentifier, item, uid);
    // Only a repeating event records an occurrence date. An invalid one marks a single event, and
    // `change` and `remove` take it as the first occurrence.
    event.origin
        = {target.info.calendarIdentifier, item, event.hasRecurrenceRules() ? event.startDate : QDateTime()};
    return std::nullopt;
}

std::optional<CalendarError> VdirCalendarWriter::load(const VdirCalendarFolder &folder,
    const CalendarEvent &event, QByteArray *bytes, IcsItem::Series *series, QString *uid)
{
    // Made with an empty UID, the identifier is the part shared by all events of this file. What
    // follows it in the event's own identifier is the UID, so the two uses of `identifierOf` must
    // keep the UID last.
    const QString prefix
        = VdirCalendarFolder::identifierOf(event.origin.calendarIdentifier, event.origin.item, QString());
    if (!folder.items.contains(event.origin.item) || !event.eventIdentifier.startsWith(prefix))
        return notFound();
    *uid = event.eventIdentifier.mid(prefix.size());
    // The file is read again instead of using the folder's items, because an edit has to build on
    // the bytes on disk. A file deleted, grown past the limit or without this UID since then is
    // reported as not found.
    QFile file(folder.itemPath(event.origin.item));
    if (!file.open(QIODevice::ReadOnly) || file.size() > IcsItem::maxBytes)
        return notFound();
    *bytes = file.readAll();
    const std::optional<IcsItem> item = IcsItem::read(*bytes);
    // Written back, a guessed text would lose the bytes it guessed at.
    if (item && item->textGuessed)
        return CalendarError::of(CalendarError::calendarReadOnly);
    const IcsItem::Series *found = item ? seriesOf(item->series, *uid) : nullptr;
    if (!found)
        return notFound();
    *series = *found;
    return std::nullopt;
}

std::optional<CalendarError> VdirCalendarWriter::change(CalendarEvent &event, CalendarSpan span,
    EventFields changed, VdirCalendarFolder &stored, VdirCalendarFolder &target, const QDateTime &now)
{
    QByteArray bytes;
    IcsItem::Series series;
    QString uid;
    if (auto error = load(stored, event, &bytes, &series, &uid))
        return error;
    const QDateTime occurrence = event.origin.occurrenceDate;
    // What the caller did not change is written as the file has it now: a synchroniser may have
    // brought other values since the caller read the event.
    const bool fromFirst = !occurrence.isValid() || occurrence == series.master.startDate;
    // An edit of the whole series is compared with the master, whose values the series is built
    // on. Any other edit is compared with the single occurrence, which may no longer exist; then
    // there is nothing to change.
    const std::optional<CalendarEvent> current = span == CalendarSpan::futureEvents && fromFirst
        ? series.master
        : IcsItem::occurrenceAt(series, occurrence);
    if (!current)
        return notFound();
    event.take(*current, allEventFields & ~changed);
    IcsDocument document = IcsDocument::parse(bytes);
    icalcomponent *master = document.master(uid);
    const QString item = event.origin.item;
    const bool otherCalendar = target.info.calendarIdentifier != stored.info.calendarIdentifier;
    // A changed occurrence without its series keeps its own zone.
    icalcomponent *alone = master ? nullptr : document.changedOccurrence(uid, occurrence);
    // The zone comes from the component that will be edited: the master if there is one, else the
    // lone changed occurrence. The user's zone only fills in when neither is found, and that case
    // ends as not found below.
    const IcsTime basis = master ? document.basisOf(master)
        : alone                  ? document.basisOf(alone)
                                 : IcsTime::userZone();
    // Timed times keep the zone they were written in; a day turned into a timed event takes the user's.
    const IcsTime timed = basis.kind == IcsTime::Kind::date ? IcsTime::userZone() : basis;
    const IcsTime basisAfter = event.isAllDay ? IcsTime::date() : timed;
    if (!event.isAllDay)
        document.addZone(timed);
    // Both comparisons are made with the file as just read, after the unchanged fields were taken
    // from it. A rule changed by a synchroniser is therefore not mistaken for an edit of the
    // user's.
    const bool rulesKept = event.recurrenceRules == series.master.recurrenceRules;
    const bool dayKindChanged = event.isAllDay != series.master.isAllDay;

    if (!series.repeats() || !master) {
        icalcomponent *component = master ? master : alone;
        if (!component)
            return notFound();
        IcsDocument::setFields(component, event, timed);
        // Rules belong to the master alone. A changed occurrence held without its series does not
        // get any, even when the event passed in has them.
        if (master && !rulesKept)
            IcsDocument::setRules(component, event.recurrenceRules, basisAfter);
        IcsDocument::stamp(component, now, false);
        if (!master) {
            // One of the changed occurrences a file holds without their series: it alone changes,
            // and it still replaces what it did.
            if (otherCalendar)
                return moveComponents(document, {component}, uid, stored, target, event);
            return write(stored, item, document.text(), false);
        }
        // An event that was single may have been given a rule by this edit, and one that repeated
        // may have lost it, so the origin is set from the new state.
        event.origin.occurrenceDate = event.hasRecurrenceRules() ? event.startDate : QDateTime();
        if (otherCalendar)
            return moveSeries(document, uid, stored, target, event);
        return write(stored, item, document.text(), false);
    }

    if (span == CalendarSpan::thisEvent) {
        // A change that also holds for the later occurrences stays for them; the exclusion below
        // hides this one.
        if (icalcomponent *changed = document.changedOccurrence(uid, occurrence);
            changed && otherCalendar && !IcsDocument::changesLater(changed))
            document.discard(changed);
        if (otherCalendar) {
            // The occurrence leaves its series for an event of its own in the other calendar.
            IcsDocument::exclude(master, occurrence, basis);
            IcsDocument::stamp(master, now, false);
            CalendarEvent alone = event;
            alone.recurrenceRules.clear();
            if (auto error = create(alone, target, now))
                return error;
            if (auto error = write(stored, item, document.text(), false)) {
                erase(target, alone.origin.item);
                return error;
            }
            event = alone;
            return std::nullopt;
        }
        // An occurrence edited before already has its own component, which is used again. Adding
        // another would leave two replacements for the same moment.
        icalcomponent *changed = document.changedOccurrence(uid, occurrence);
        if (changed && IcsDocument::changesLater(changed))
            passOnward(document, series, changed, timed, now);
        if (!changed)
            changed = document.addChangedOccurrence(master, occurrence, basis);
        IcsDocument::setFields(changed, event, timed);
        IcsDocument::stamp(changed, now, false);
        // The edit of one occurrence leaves the rule of its series alone, so a rule changed by the
        // caller is put back to what the file has.
        event.recurrenceRules = series.master.recurrenceRules;
        return write(stored, item, document.text(), false);
    }

    if (fromFirst) {
        // This and every later occurrence, from the first: the whole series.
        IcsDocument::setFields(master, event, timed);
        if (!rulesKept)
            IcsDocument::setRules(master, event.recurrenceRules, basisAfter);
        const QList<icalcomponent *> changed = document.changedOccurrences(uid);
        // A series of added dates alone (as Lotus Notes writes one) keeps them.
        const bool rulesGone = !event.hasRecurrenceRules() && series.master.hasRecurrenceRules();
        if (dayKindChanged || rulesGone) {
            // Exceptions written for the old kind of day, or for a rule now gone, mean nothing.
            document.dropExceptions(master, QDateTime(), true);
            for (icalcomponent *component : changed)
                document.discard(component);
        } else {
            // Exceptions name occurrences by their start, so they have to move with the series. If
            // it goes from 09:00 to 10:00, an exclusion still at 09:00 would no longer match any
            // occurrence, and the excluded day would come back.
            document.shiftExceptions(master, basisAfter, series.master.startDate, event.startDate);
            for (icalcomponent *component : changed) {
                document.shiftExceptions(component, basisAfter, series.master.startDate, event.startDate);
                IcsDocument::stamp(component, now, false);
            }
        }
        IcsDocument::stamp(master, now, false);
        event.origin.occurrenceDate = event.hasRecurrenceRules() ? event.startDate : QDateTime();
        if (otherCalendar)
            return moveSeries(document, uid, stored, target, event);
        return write(stored, item, document.text(), false);
    }

    // This and every later occurrence of a series that began earlier: the series ends before it
    // and a new one, under a new UID, carries on from it.
    QList<int> startsBefore;
    // Counted per rule, in the order of the rules, and before anything is changed. The counts
    // shorten the new series here and are given to `endBefore` for the old one.
    for (qsizetype i = 0; i < series.rules.size(); ++i)
        startsBefore.append(IcsItem::startsBefore(series, i, occurrence));
    IcsDocument later = IcsDocument::create();
    later.addZonesOf(document);
    const QString laterUid = IcsDocument::newUid();
    const QString laterItem = laterUid + u".ics"_s;
    // Cloned while the master is still whole. After `endBefore` the copy would carry rules that
    // already stop at the split.
    icalcomponent *next = icalcomponent_new_clone(master);
    icalcomponent_set_uid(next, laterUid.toUtf8().constData());
    if (rulesKept) {
        qsizetype i = 0;
        for (icalproperty *p = icalcomponent_get_first_property(next, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(next, ICAL_RRULE_PROPERTY), ++i) {
            icalrecurrencetype r = icalproperty_get_rrule(p);
            if (r.count > 0) {
                // A rule with a count of 10 and 4 starts before the split goes on with 6, so both
                // series together still give 10. The lower limit of 1 matters because a count of 0
                // in libical means no count at all, and the series would run on without end. Rules
                // without a count need no change.
                r.count = qMax(1, r.count - startsBefore.value(i));
                icalproperty_set_rrule(p, r);
            }
        }
    } else {
        IcsDocument::setRules(next, event.recurrenceRules, basisAfter);
    }
    IcsDocument::setFields(next, event, timed);
    document.dropExceptions(next, occurrence, false);
    if (dayKindChanged)
        document.dropExceptions(next, QDateTime(), true);
    else
        document.shiftExceptions(next, basisAfter, occurrence, event.startDate);
    IcsDocument::stamp(next, now, true);
    // Replacements before the split stay with the old series. Later ones move to the new one under
    // its UID, as a replacement is tied to its series by that. If the kind of day changed, they
    // are dropped without a copy.
    for (icalcomponent *changed : document.changedOccurrences(uid)) {
        if (document.replacedMoment(changed) < occurrence)
            continue;
        if (!dayKindChanged) {
            icalcomponent *moved = icalcomponent_new_clone(changed);
            icalcomponent_set_uid(moved, laterUid.toUtf8().constData());
            document.shiftExceptions(moved, basisAfter, occurrence, event.startDate);
            IcsDocument::stamp(moved, now, false);
            later.add(moved);
        }
        document.discard(changed);
    }
    later.add(next);
    document.endBefore(master, occurrence, basis, startsBefore);
    IcsDocument::stamp(master, now, false);
    if (!event.isAllDay)
        later.addZone(timed);
    // Both writes may go to the same folder, since the new file has its own name. If the old
    // series cannot be shortened, the new file is erased again; otherwise the later occurrences
    // would show twice.
    if (auto error = write(target, laterItem, later.text(), true))
        return error;
    if (auto error = write(stored, item, document.text(), false)) {
        erase(target, laterItem);
        return error;
    }
    event.eventIdentifier
        = VdirCalendarFolder::identifierOf(target.info.calendarIdentifier, laterItem, laterUid);
    event.origin = {target.info.calendarIdentifier, laterItem,
        event.hasRecurrenceRules() ? event.startDate : QDateTime()};
    return std::nullopt;
}

std::optional<CalendarError> VdirCalendarWriter::moveSeries(IcsDocument &document, const QString &uid,
    VdirCalendarFolder &stored, VdirCalendarFolder &target, CalendarEvent &event)
{
    // The changed occurrences go along with the master, because left behind they would be
    // replacements for a series that is no longer in the file.
    QList<icalcomponent *> components = document.changedOccurrences(uid);
    if (icalcomponent *master = document.master(uid))
        components.prepend(master);
    return moveComponents(document, components, uid, stored, target, event);
}

std::optional<CalendarError> VdirCalendarWriter::moveComponents(IcsDocument &document,
    const QList<icalcomponent *> &components, const QString &uid, VdirCalendarFolder &stored,
    VdirCalendarFolder &target, CalendarEvent &event)
{
    IcsDocument moved = IcsDocument::create();
    moved.addZonesOf(document);
    for (icalcomponent *component : components) {
        // The clone has to come before the discard, as the component belongs to the old document
        // and cannot be used once it is discarded.
        moved.add(icalcomponent_new_clone(component));
        document.discard(component);
    }
    const QString item = event.origin.item;
    // The file keeps its name unless the other folder already has one like it. Only the file name
    // is replaced then, not the UID inside, so the new identifier joins the new name with the old
    // UID.
    const QString movedItem
        = QFileInfo::exists(target.itemPath(item)) ? IcsDocument::newUid() + u".ics"_s : item;
    if (auto error = write(target, movedItem, moved.text(), true))
        return error;
    // A file may hold other events too. It is rewritten while any are left and erased once the
    // last one has gone.
    const std::optional<CalendarError> left
        = document.hasItems() ? write(stored, item, document.text(), false) : erase(stored, item);
    if (left) {
        erase(target, movedItem);
        return left;
    }
    event.eventIdentifier = VdirCalendarFolder::identifierOf(target.info.calendarIdentifier, movedItem, uid);
    event.origin.calendarIdentifier = target.info.calendarIdentifier;
    event.origin.item = movedItem;
    return std::nullopt;
}

std::optional<CalendarError> VdirCalendarWriter::remove(
    const CalendarEvent &event, CalendarSpan span, VdirCalendarFolder &stored, const QDateTime &now)
{
    QByteArray bytes;
    IcsItem::Series series;
    QString uid;
    if (auto error = load(stored, event, &bytes, &series, &uid))
        return error;
    IcsDocument document = IcsDocument::parse(bytes);
    icalcomponent *master = document.master(uid);
    const QDateTime occurrence = event.origin.occurrenceDate;
    const QString item = event.origin.item;
    const bool fromFirst = !occurrence.isValid() || occurrence == series.master.startDate;
    // Removing from the first occurrence onward leaves nothing of the series, so its components
    // are taken out instead of being given an end. Removing just the first occurrence of a
    // repeating series does not come here; it is excluded like any other.
    if (!series.repeats() || !master || (span == CalendarSpan::futureEvents && fromFirst)) {
        QList<icalcomponent *> components;
        if (master) {
            components = document.changedOccurrences(uid);
            components.prepend(master);
        } else if (icalcomponent *alone = document.changedOccurrence(uid, occurrence)) {
            // The others the file holds of the same series stay.
            components.append(alone);
        } else {
            return notFound();
        }
        for (icalcomponent *component : components)
            document.discard(component);
        return document.hasItems() ? write(stored, item, document.text(), false) : erase(stored, item);
    }
    const IcsTime basis = document.basisOf(master);
    if (span == CalendarSpan::thisEvent) {
        // A change that also holds for the later occurrences stays for them; the exclusion hides
        // this one.
        icalcomponent *changed = document.changedOccurrence(uid, occurrence);
        if (changed && !IcsDocument::changesLater(changed))
            document.discard(changed);
        IcsDocument::exclude(master, occurrence, basis);
    } else {
        QList<int> startsBefore;
        for (qsizetype i = 0; i < series.rules.size(); ++i)
            startsBefore.append(IcsItem::startsBefore(series, i, occurrence));
        // Replacements from the cut onward go, with the one at the cut itself included. With a cut
        // on 10 June, one that replaces 9 June stays even if it was moved to a later day, as the
        // replaced moment counts and not the new time.
        for (icalcomponent *changed : document.changedOccurrences(uid)) {
            if (document.replacedMoment(changed) >= occurrence)
                document.discard(changed);
        }
        document.endBefore(master, occurrence, basis, startsBefore);
    }
    IcsDocument::stamp(master, now, false);
    return write(stored, item, document.text(), false);
}

std::optional<CalendarError> VdirCalendarWriter::write(
    VdirCalendarFolder &folder, const QString &item, const QByteArray &bytes, bool isNew)
{
    const QString path = folder.itemPath(item);
    // A new item must not replace a file that is already there, for instance one brought by a
    // synchroniser. Rewriting a known item skips this check, as replacing the file is its purpose.
    if (isNew && QFileInfo::exists(path))
        return CalendarError::of(CalendarError::storeFailure);
    QString reason;
    if (!PrivateFiles::writeAtomically(path, bytes, &reason))
        return CalendarError::of(CalendarError::storeFailure, reason);
    // The number is raised only after the file is written. A background read begun earlier then no
    // longer matches the folder, so it cannot bring back the content from before the write.
    folder.forget(item, ++m_listings);
    return std::nullopt;
}

std::optional<CalendarError> VdirCalendarWriter::erase(VdirCalendarFolder &folder, const QString &item)
{
    const QString path = folder.itemPath(item);
    // A removal that fails because the file has already gone counts as done, since the result is
    // the one wanted. Only a file that is still there is an error.
    if (!QFile::remove(path) && QFileInfo::exists(path))
        return CalendarError::of(CalendarError::storeFailure);
    folder.forget(item, ++m_listings);
    return std::nullopt;
}
