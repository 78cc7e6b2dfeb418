#pragma once

#include "linux/ics_item.h"
#include "platform/api/calendar_event.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One calendar of a vdir root as the store last read it: its folder (or, for a subscribed
// calendar, its lone file), the events of each of its files, and the occurrences of the spans
// asked of it lately. The store lists a folder's files on the main thread; the files that changed
// since they were read are read apart from everything else, on any thread and many at once, and
// taken back into the folder on the main thread. So what a reading thread touches is only its
// own `Listing`, never the folder.
//
// A file is known by its size, times to the nanosecond, device and inode: a synchroniser lands a
// file by renaming a new one over it, which may come within the same millisecond and at the same
// size. A file read while it is still being written (it holds other bytes than the listing said)
// shows no events until the next listing reads it again, so a half-written file never shows. A file
// that cannot be read holds no events and is counted by its calendar; the reason goes to standard
// error once, when it is taken.
struct VdirCalendarFolder
{
    // What a listing tells of a file, to the file system's own resolution.
    struct Stamp
    {
        qint64 size = -1;
        qint64 modified = 0;
        qint64 statusChanged = 0;
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Stamp &) const = default;
    };
    struct Item
    {
        Stamp stamp;
        // Why the file could not be read; empty for one that was.
        QString unreadable;
        // The text was not UTF-8: what shows of it is a guess, and it is never written.
        bool readOnly = false;
        QString calendarName;
        QList<IcsItem::Series> series;
    };
    struct Span
    {
        QDateTime from;
        QDateTime to;
        QList<CalendarEvent> events;
    };
    // A changed file of a calendar, read apart from the others.
    struct Pending
    {
        QString name;
        QString path;
        Item item;
        bool read = false;
    };
    // A calendar's files as listed: those unchanged since they were read, kept, and the others, to
    // be read.
    struct Listing
    {
        QString calendar;
        qint64 listed = 0;
        QMap<QString, Item> kept;
        QList<Pending> pending;
    };

    // The names of a calendar's event files.
    static inline const QStringList itemFilter{QStringLiteral("*.ics")};
    // Changed files of one calendar from which reading them is spread over the thread pool.
    static constexpr int readInParallelFrom = 64;

    // "<calendar>/<item>#<uid>": the identifier of a series' events.
    static QString identifierOf(const QString &calendar, const QString &item, const QString &uid);

    // Lists the files and sorts them into kept and pending; `listing` numbers this listing (see
    // `listed`). Main thread.
    Listing list(qint64 listing);
    // Reads the pending files of a listing, many of them on the thread pool; touches nothing but
    // the listing, so it runs on any thread.
    static void read(Listing &listing);
    // Makes the listing's files the folder's, gives their events their identity and says on
    // standard error why each file that could not be read was not. The files read.
    qint64 take(Listing &listing);
    // Forgets what was read of `item` and the spans, after it was written or removed: it is read
    // again at the next ask, whatever its times say.
    void forget(const QString &item, qint64 listing);

    QString itemPath(const QString &item) const;
    // The calendar the events of `item` show in: read-only for a file that is never written.
    CalendarInfo calendarOf(const Item &item) const;
    // The title of a lone file's calendar: the name it gives itself inside, else its file name.
    QString loneTitle() const;

    CalendarInfo info;
    // The calendar's folder, or the lone file.
    QString path;
    bool lone = false;
    bool stale = true;
    // The number of the listing or write that last changed what the folder holds: files read in
    // the background are taken only into a folder not listed or written since.
    qint64 listed = 0;
    QMap<QString, Item> items;
    QList<Span> spans;
};
