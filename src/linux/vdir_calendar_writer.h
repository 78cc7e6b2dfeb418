#pragma once

#include "linux/vdir_calendar_folder.h"
#include "platform/api/calendar_store.h"

#include <QList>
#include <optional>

class IcsDocument;

// The edits of the events in a vdir calendar's files, for the store, which has found the folders
// and checked that they may be written. An edit reads the file as it stands at that moment and
// writes only the fields the caller changed onto it: whatever a synchroniser or another program
// brought since the caller read the event stays. A file whose text was not UTF-8 is never
// written. Every file is written through a temporary file and a rename, so another reader sees
// the old file or the new one, never a part. An edit that writes two files (a move to another
// calendar, a series split at an occurrence) writes the new file first and removes it again when
// the old one cannot be written, so an edit that fails loses nothing. Each folder written forgets
// what it held of that file and its spans, so the next ask reads it again. Main thread.
class VdirCalendarWriter
{
public:
    // `listings` numbers the store's listings and writes; every write takes the next number.
    explicit VdirCalendarWriter(qint64 &listings)
        : m_listings(listings)
    { }

    // The error of an event that is no longer where the caller saw it.
    static std::optional<CalendarError> notFound();

    // Writes `event` (new when it has no identifier yet) into `target`, from `stored` where it
    // stood; on success `event` is as saved, with its identity in the files.
    std::optional<CalendarError> save(CalendarEvent &event, CalendarSpan span, EventFields changed,
        VdirCalendarFolder *stored, VdirCalendarFolder &target, const QDateTime &now);
    std::optional<CalendarError> remove(
        const CalendarEvent &event, CalendarSpan span, VdirCalendarFolder &stored, const QDateTime &now);

private:
    std::optional<CalendarError> create(
        CalendarEvent &event, VdirCalendarFolder &target, const QDateTime &now);
    std::optional<CalendarError> change(CalendarEvent &event, CalendarSpan span, EventFields changed,
        VdirCalendarFolder &stored, VdirCalendarFolder &target, const QDateTime &now);
    std::optional<CalendarError> moveSeries(IcsDocument &document, const QString &uid,
        VdirCalendarFolder &stored, VdirCalendarFolder &target, CalendarEvent &event);
    // Moves `components` of `document` (stored in `stored`) to a file of `target`.
    std::optional<CalendarError> moveComponents(IcsDocument &document,
        const QList<icalcomponent *> &components, const QString &uid, VdirCalendarFolder &stored,
        VdirCalendarFolder &target, CalendarEvent &event);
    // The file's text and the series of `uid` in it, as they are now.
    static std::optional<CalendarError> load(const VdirCalendarFolder &folder, const CalendarEvent &event,
        QByteArray *bytes, IcsItem::Series *series, QString *uid);
    // `item` of `folder` made anew (refused when it stands already) or written over.
    std::optional<CalendarError> write(
        VdirCalendarFolder &folder, const QString &item, const QByteArray &bytes, bool isNew);
    std::optional<CalendarError> erase(VdirCalendarFolder &folder, const QString &item);

    qint64 &m_listings;
};
