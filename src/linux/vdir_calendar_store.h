#pragma once

#include "linux/vdir_calendar_folder.h"
#include "linux/vdir_calendar_writer.h"
#include "platform/api/calendar_store.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QMap>
#include <QTimer>

class Clock;
class Defaults;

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
// comes to the front again. Every write goes through a temporary file and a rename (see
// `VdirCalendarWriter`); a file still being written when it is read is read again, never shown
// half (see `VdirCalendarFolder`).
//
// `changed` comes once for a burst of changes in the folders (a synchroniser's run, and the
// store's own writes, which the watch sees as any other), 100 ms after the last; the calendars
// and events are read anew at the next ask after it. Main thread only, but for the files that
// `readAhead` reads on the thread pool.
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
    static constexpr int readInParallelFrom = VdirCalendarFolder::readInParallelFrom;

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
    void scanCalendars() const;
    // Reads the folder's new and changed files again; says so on standard error for each that
    // cannot be read.
    void refresh(VdirCalendarFolder &folder) const;
    void watchFolders() const;
    void onPathChanged(const QString &path);
    VdirCalendarFolder *folder(const QString &identifier);

    QString m_root;
    Defaults &m_defaults;
    const Clock &m_clock;
    Consent m_consent;
    // Read lazily from const queries.
    mutable QHash<QString, VdirCalendarFolder> m_folders;
    mutable QStringList m_order;
    mutable QHash<QString, QString> m_calendarOfPath;
    mutable bool m_listStale = true;
    mutable QFileSystemWatcher m_watcher;
    mutable qint64 m_filesRead = 0;
    // Counts listings and writes, so that files read in the background are taken only into a
    // folder that was neither listed nor written since.
    mutable qint64 m_listings = 0;
    qint64 m_spansExpanded = 0;
    VdirCalendarWriter m_writer{m_listings};
    QTimer m_announce;
};
