#pragma once

#include "linux/ics_item.h"
#include "platform/api/calendar_store.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QMap>
#include <QTimer>

class Clock;
class Defaults;
class IcsDocument;

// The desktop's calendars in the vdir layout that khal and vdirsyncer keep: under the root one
// folder per account, in it one folder per calendar holding one `.ics` file per event, named by
// its "displayname" file and coloured by its "color" file, which a synchroniser may write or
// replace at any time. A lone `.ics` file in the root (a subscribed or imported calendar, such as
// public holidays) is a read-only calendar of its own, as is a folder the user may not write to.
//
// A folder reached twice (through a symbolic link) is one calendar, and a link back up the tree is
// none. A file that cannot be read is left out with one line on standard error, and its calendar
// counts it; a file whose text is not UTF-8 shows, but its events are read-only.
//
// Access is not determined until the user allows it (kept in the settings), then full while the
// root may be read and written. Files are read once per change, found by their size and times,
// and the occurrences of each asked span are kept until a file of that calendar changes. A watcher
// on the folders announces changes made by other programs: vdir writers replace files by
// renaming, which the folders' watch sees; a file rewritten in place is found when the program
// comes to the front again. Every write goes through a temporary file and a rename.
class VdirCalendarStore : public CalendarStore
{
    Q_OBJECT

public:
    // Whether reading the calendars waits for the user's allowance or has it already (the demo's
    // own folder).
    enum class Consent { askUser, given };

    // The user's allowance: true allowed, false refused, absent never asked.
    // Bytes read of a "displayname" or "color" file.
    static constexpr qsizetype maxNameBytes = 1024;
    // Spans kept per calendar.
    static constexpr int keptSpans = 4;
    // Changed files of one calendar from which reading them is spread over the thread pool.
    static constexpr int readInParallelFrom = 64;

    // "$XDG_DATA_HOME/calendars".
    static QString standardRoot();

    // `clock` stamps what is written; it and `defaults` must outlive the store.
    VdirCalendarStore(const QString &root, Defaults &defaults, const Clock &clock,
        Consent consent = Consent::askUser, QObject *parent = nullptr);
    ~VdirCalendarStore() override;

    Status authorizationStatus() const override;
    void requestFullAccess(std::function<void()> done) override;
    void reset() override;
    void refreshSourcesIfNecessary() override;
    // Lists the calendars and their changed files here, reads the files on the thread pool and
    // takes what was read back on the main thread.
    void readAhead(std::function<void()> done) override;
    QList<CalendarInfo> calendars() const override;
    std::optional<CalendarInfo> defaultCalendarForNewEvents() const override { return std::nullopt; }
    QList<CalendarEvent> events(
        const QDateTime &from, const QDateTime &to, const QList<CalendarInfo> &calendars) override;
    std::optional<CalendarEvent> stored(const CalendarEvent &event) override;
    std::optional<CalendarError> save(
        CalendarEvent &event, CalendarSpan span, EventFields changed = allEventFields) override;
    std::optional<CalendarError> remove(const CalendarEvent &event, CalendarSpan span) override;
    // The folder "<root>/<account>/<name>" (names the program chooses, one folder each) with the
    // title in its "displayname" file; each folder made on the way (the root and the account's
    // too, when they are new) is private to the user.
    std::optional<CalendarError> makeCalendar(
        const QString &account, const QString &name, const QString &title) override;

    QString root() const { return m_root; }
    // Calendar files read (parsed) since creation.
    qint64 filesRead() const { return m_filesRead; }
    // Occurrence lists made since creation (a span asked of a calendar and not kept).
    qint64 spansExpanded() const { return m_spansExpanded; }

private:
    // What a listing tells of a file, to the file system's own resolution. A synchroniser lands a
    // file by renaming a new one over it, which may come within the same millisecond and at the
    // same size; the new file is another inode.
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
    struct Folder
    {
        CalendarInfo info;
        // The calendar's folder, or the lone file.
        QString path;
        bool lone = false;
        bool stale = true;
        // When its files were last listed or written (see `m_listings`).
        qint64 listed = 0;
        QMap<QString, Item> items;
        QList<Span> spans;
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

    void scanCalendars() const;
    // Reads and parses one file; touches nothing else, so files are read on any thread.
    static void readPending(Pending &file);
    // Reads the files of a listing, many of them on the thread pool; on any thread.
    static void readListed(Listing &listing);
    // Reads the folder's new and changed files again; says so on standard error for each that
    // cannot be read.
    void refresh(Folder &folder) const;
    Listing list(Folder &folder) const;
    void take(Folder &folder, Listing &listing) const;
    // The title of a lone file's calendar.
    static QString loneTitle(const Folder &folder);
    void watchFolders() const;
    void onPathChanged(const QString &path);
    Folder *folder(const QString &identifier);
    QString itemPath(const Folder &folder, const QString &item) const;
    // The calendar the events of `item` show in: read-only for a file that is never written.
    static CalendarInfo calendarOf(const Folder &folder, const Item &item);

    std::optional<CalendarError> create(CalendarEvent &event, Folder &target, const QDateTime &now);
    std::optional<CalendarError> change(CalendarEvent &event, CalendarSpan span, EventFields changed,
        Folder &stored, Folder &target, const QDateTime &now);
    std::optional<CalendarError> moveSeries(
        IcsDocument &document, const QString &uid, Folder &stored, Folder &target, CalendarEvent &event);
    // Moves `components` of `document` (stored in `stored`) to a file of `target`.
    std::optional<CalendarError> moveComponents(IcsDocument &document,
        const QList<icalcomponent *> &components, const QString &uid, Folder &stored, Folder &target,
        CalendarEvent &event);
    // The file's text and the series of `uid` in it, as they are now.
    std::optional<CalendarError> load(const Folder &folder, const CalendarEvent &event, QByteArray *bytes,
        IcsItem::Series *series, QString *uid) const;
    std::optional<CalendarError> write(
        Folder &folder, const QString &item, const QByteArray &bytes, bool isNew);
    std::optional<CalendarError> erase(Folder &folder, const QString &item);

    QString m_root;
    Defaults &m_defaults;
    const Clock &m_clock;
    Consent m_consent;
    // Read lazily from const queries.
    mutable QHash<QString, Folder> m_folders;
    mutable QStringList m_order;
    mutable QHash<QString, QString> m_calendarOfPath;
    mutable bool m_listStale = true;
    mutable QFileSystemWatcher m_watcher;
    mutable qint64 m_filesRead = 0;
    // Counts listings and writes, so that files read in the background are taken only into a
    // folder that was neither listed nor written since.
    mutable qint64 m_listings = 0;
    qint64 m_spansExpanded = 0;
    QTimer m_announce;
};
