/*
 * Serves calendars and events from a folder tree on disk and keeps what it read until something
 * there is marked changed. Queries check access, list the calendars again if the list is stale,
 * and read a folder again if that folder is stale, so a change on disk only sets flags and the
 * work waits for the next ask. Listing also fills the map from path to calendar, by which the file
 * watcher finds the folder to mark. Saves and removals turn identifiers into folders here and
 * leave the file work to the writer. One running number, shared with the writer, tells whether a
 * background read is still current.
 */
#include "linux/vdir_calendar_store.h"

#include "core/store/defaults.h"
#include "core/store/private_files.h"
#include "platform/api/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace {

// The first bytes of a small text file beside the calendar.
QString smallText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The limit cuts a longer file without an error. A file that cannot be opened gives the same
    // empty text as an empty one, so callers need only one fallback.
    return QString::fromUtf8(file.read(VdirCalendarStore::maxNameBytes));
}

QString displayName(const QString &folder, const QString &fallback)
{
    // Only the first line counts, and one of nothing but spaces falls back to the folder's own
    // name, so a title is not left blank.
    const QString name = smallText(folder + u"/displayname"_s).section(u'\n', 0, 0).trimmed();
    return name.isEmpty() ? fallback : name;
}

// "#RRGGBB" (an alpha part dropped), or empty for anything else.
QString colorOf(const QString &folder)
{
    // The text is trimmed before the match because such a file usually ends in a line break.
    // "#1e90ffcc" gives "#1E90FF", while "1e90ff" without its sign or the short "#1ef" gives an
    // empty string.
    static const QRegularExpression hex(u"^#([0-9A-Fa-f]{6})([0-9A-Fa-f]{2})?$"_s);
    const QRegularExpressionMatch match = hex.match(smallText(folder + u"/color"_s).trimmed());
    return match.hasMatch() ? u'#' + match.captured(1).toUpper() : QString();
}

} // namespace

QString VdirCalendarStore::standardRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/calendars"_s;
}

VdirCalendarStore::VdirCalendarStore(
    const QString &root, Defaults &defaults, const Clock &clock, Consent consent, QObject *parent)
    : CalendarStore(parent)
    , m_root(QDir::cleanPath(root))
    , m_defaults(defaults)
    , m_clock(clock)
    , m_consent(consent)
{
    // A burst of file changes (a synchroniser's run) is announced once.
    m_announce.setSingleShot(true);
    m_announce.setInterval(100);
    connect(&m_announce, &QTimer::timeout, this, &CalendarStore::changed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &VdirCalendarStore::onPathChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &VdirCalendarStore::onPathChanged);
    // The first scan also sets up the watches. Without it, changes made before the first query
    // would not be announced.
    if (authorizationStatus() == Status::fullAccess)
        scanCalendars();
}

VdirCalendarStore::~VdirCalendarStore() = default;

CalendarStore::Status VdirCalendarStore::authorizationStatus() const
{
    // The stored answer is looked at before the disk, so a missing or negative answer decides the
    // status whatever the root's modes are. With `Consent::given` the setting is not consulted at
    // all.
    if (m_consent == Consent::askUser) {
        const std::optional<bool> allowed = m_defaults.stored(Settings::calendarAccessAllowed);
        if (!allowed)
            return Status::notDetermined;
        if (!*allowed)
            return Status::denied;
    }
    const QFileInfo root(m_root);
    // Nothing set up yet: there is nothing to refuse, and nothing to read.
    if (!root.exists())
        return Status::fullAccess;
    // On a folder the execute permission is the right to reach what is in it, so a root without it
    // counts as denied even when its names could be listed.
    if (!root.isDir() || !root.isExecutable())
        return Status::denied;
    if (root.isReadable() && root.isWritable())
        return Status::fullAccess;
    // A root that can be read but not written ends here as denied: there is no read-only status
    // for the whole store, only for single calendars.
    return root.isWritable() ? Status::writeOnly : Status::denied;
}

void VdirCalendarStore::requestFullAccess(std::function<void()> done)
{
    // Asking is the user's own press of the allow button; an earlier refusal stands.
    if (m_consent == Consent::askUser && !m_defaults.stored(Settings::calendarAccessAllowed))
        m_defaults.set(Settings::calendarAccessAllowed, true);
    // The callback waits for a later turn of the event loop, so it does not run inside the
    // caller's own call. With `this` as context it is dropped if the store is destroyed first.
    QTimer::singleShot(0, this, [done = std::move(done)] {
        if (done)
            done();
    });
}

void VdirCalendarStore::reset()
{
    // Kept events and spans go with the folders. `m_listings` is deliberately not set back: its
    // numbers must not come round again, or a background read begun before the reset could match a
    // folder listed after it.
    m_folders.clear();
    m_order.clear();
    m_calendarOfPath.clear();
    m_listStale = true;
}

void VdirCalendarStore::refreshSourcesIfNecessary()
{
    for (VdirCalendarFolder &folder : m_folders)
        folder.stale = true;
    m_listStale = true;
}

void VdirCalendarStore::readAhead(std::function<void()> done)
{
    // Listing is done here because it touches the folders, which belong to the main thread. The
    // pool gets only the listings, moved into its task. Without full access the list stays empty,
    // yet the empty task still runs, so `done` is called in that case too.
    QList<VdirCalendarFolder::Listing> listings;
    if (authorizationStatus() == Status::fullAccess) {
        if (m_listStale)
            scanCalendars();
        for (const QString &identifier : std::as_const(m_order)) {
            VdirCalendarFolder &folder = m_folders[identifier];
            if (folder.stale)
                listings.append(folder.list(++m_listings));
        }
    }
    // What was read is taken back, but not into a folder listed or written again meanwhile, which
    // reads its files itself. The watcher hands it over on a later turn even when the read ended
    // before the watcher was given it, so `done` never runs before the caller has gone on.
    auto *reading = new QFutureWatcher<QList<VdirCalendarFolder::Listing>>(this);
    connect(reading, &QFutureWatcherBase::finished, this, [this, reading, done = std::move(done)] {
        reading->deleteLater();
        QList<VdirCalendarFolder::Listing> listings = reading->result();
        for (VdirCalendarFolder::Listing &listing : listings) {
            const auto found = m_folders.find(listing.calendar);
            // Equal numbers mean that the folder has not been listed or written since this listing
            // was made. If number 7 was read in the background while a query listed the folder as
            // 8, the result for 7 is dropped.
            if (found != m_folders.end() && found->listed == listing.listed)
                m_filesRead += found->take(listing);
        }
        if (done)
            done();
    });
    reading->setFuture(QtConcurrent::run([listings = std::move(listings)]() mutable {
        for (VdirCalendarFolder::Listing &listing : listings)
            VdirCalendarFolder::read(listing);
        return listings;
    }));
}

QList<CalendarInfo> VdirCalendarStore::calendars() const
{
    if (authorizationStatus() != Status::fullAccess)
        return {};
    if (m_listStale)
        scanCalendars();
    QList<CalendarInfo> all;
    for (const QString &identifier : std::as_const(m_order)) {
        VdirCalendarFolder &folder = m_folders[identifier];
        // What a calendar could not read is counted once its files are read.
        if (folder.stale)
            refresh(folder);
        all.append(folder.info);
    }
    return all;
}

QList<CalendarEvent> VdirCalendarStore::events(
    const QDateTime &from, const QDateTime &to, const QList<CalendarInfo> &calendars)
{
    // Written as "not earlier" so that an empty span and a reversed one both end here, before
    // anything is listed or read.
    if (authorizationStatus() != Status::fullAccess || !(from < to))
        return {};
    if (m_listStale)
        scanCalendars();
    QList<CalendarEvent> found;
    for (const CalendarInfo &calendar : calendars) {
        const auto known = m_folders.find(calendar.calendarIdentifier);
        if (known == m_folders.end())
            continue;
        VdirCalendarFolder &folder = *known;
        if (folder.stale)
            refresh(folder);
        // A kept span serves only a request with exactly the same two ends; one that merely lies
        // inside it is expanded anew. The search comes after the refresh, so that a stale folder
        // has its files looked at before a kept span is used.
        const auto kept = std::find_if(folder.spans.cbegin(), folder.spans.cend(),
            [&](const VdirCalendarFolder::Span &span) { return span.from == from && span.to == to; });
        if (kept != folder.spans.cend()) {
            found.append(kept->events);
            continue;
        }
        ++m_spansExpanded;
        VdirCalendarFolder::Span span{from, to, {}};
        for (const VdirCalendarFolder::Item &item : std::as_const(folder.items)) {
            // Occurrences of all items gather in one list, so this marks where the current item's
            // begin. If 5 are there already and the item adds 3, the calendar is set on indexes 5
            // to 7 only. It is asked per item because items of one folder may differ in it.
            const qsizetype first = span.events.size();
            for (const IcsItem::Series &series : item.series)
                IcsItem::appendOccurrences(series, from, to, span.events);
            const CalendarInfo shown = folder.calendarOf(item);
            for (qsizetype i = first; i < span.events.size(); ++i)
                span.events[i].calendar = shown;
        }
        found.append(span.events);
        folder.spans.prepend(std::move(span));
        // New spans go to the front and a hit does not move its span, so the one dropped is the
        // one made longest ago, not the one used least recently. With four kept, a fifth pushes
        // out the first.
        if (folder.spans.size() > keptSpans)
            folder.spans.removeLast();
    }
    return found;
}

void VdirCalendarStore::scanCalendars() const
{
    m_listStale = false;
    QHash<QString, VdirCalendarFolder> previous;
    // The old folders are set aside and taken back by identifier below, so a calendar that is
    // still there keeps its read items. Those nobody takes back are gone when the scan ends.
    previous.swap(m_folders);
    m_order.clear();
    m_calendarOfPath.clear();
    // The unreadable count is copied over before the comparison; otherwise a calendar with such
    // files would look changed at each scan and lose its kept spans for nothing.
    const auto keep = [this](VdirCalendarFolder folder, CalendarInfo info) {
        // Known once the folder's files are read.
        info.unreadableFiles = folder.info.unreadableFiles;
        if (folder.info != info) {
            // Kept occurrences carry the calendar as it was.
            folder.info = info;
            folder.spans.clear();
        }
        m_calendarOfPath.insert(folder.path, info.calendarIdentifier);
        m_order.append(info.calendarIdentifier);
        m_folders.insert(info.calendarIdentifier, std::move(folder));
    };

    // Links may reach one folder twice, or lead back up to an account or the root: each real
    // folder is one calendar, reached through the fewest links.
    struct Found
    {
        QFileInfo account;
        QFileInfo calendar;
        QString real;
        int links = 0;
    };
    const QDir root(m_root);
    const QString realRoot = QFileInfo(m_root).canonicalFilePath();
    const QFileInfoList accounts = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QSet<QString> realAccounts;
    for (const QFileInfo &account : accounts)
        realAccounts.insert(account.canonicalFilePath());
    QList<Found> found;
    QHash<QString, qsizetype> chosen; // real path -> index in `found`
    for (const QFileInfo &account : accounts) {
        // Accounts go into the map with an empty identifier. That gets them watched, since the
        // map's keys are the watched paths, and a change in one makes the list stale without
        // marking any calendar.
        m_calendarOfPath.insert(account.absoluteFilePath(), QString());
        const QDir accountFolder(account.absoluteFilePath());
        for (const QFileInfo &calendar :
            accountFolder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString real = calendar.canonicalFilePath();
            // Skips a target that has no real path, is an account, is the root or lies above it.
            // The added slash keeps whole names apart: with the root "/home/u/calendars",
            // "/home/u" is above it but "/home/u/cal" is not.
            if (real.isEmpty() || realAccounts.contains(real) || realRoot == real
                || realRoot.startsWith(real + u'/'))
                continue;
            const int links = int(account.isSymLink()) + int(calendar.isSymLink());
            const auto taken = chosen.constFind(real);
            // The index stored is that of the entry appended just below. If "a/work" is a link to
            // the real "b/work", it is chosen first with one link, then loses to the entry with
            // none. The loser stays in `found` and is skipped in the next loop; on a tie the
            // earlier name wins.
            if (taken == chosen.constEnd())
                chosen.insert(real, found.size());
            else if (found.at(*taken).links > links)
                chosen[real] = found.size();
            found.append({account, calendar, real, links});
        }
    }
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (chosen.value(found.at(i).real) != i)
            continue;
        const QFileInfo &account = found.at(i).account;
        const QFileInfo &calendar = found.at(i).calendar;
        CalendarInfo info;
        // Folders are named "account/calendar" and lone files by their bare file name. A file name
        // holds no slash, so the two kinds cannot clash in `m_folders`.
        info.calendarIdentifier = account.fileName() + u'/' + calendar.fileName();
        VdirCalendarFolder folder = previous.take(info.calendarIdentifier);
        folder.path = calendar.absoluteFilePath();
        folder.lone = false;
        info.title = displayName(folder.path, calendar.fileName());
        info.type = CalendarInfo::Type::synced;
        info.allowsContentModifications = calendar.isWritable();
        info.source = CalendarSource{account.fileName(), CalendarSource::Type::synced};
        info.colorHex = colorOf(folder.path);
        keep(std::move(folder), info);
    }
    QSet<QString> realFiles;
    for (const QFileInfo &file :
        root.entryInfoList(VdirCalendarFolder::itemFilter, QDir::Files, QDir::Name)) {
        const QString real = file.canonicalFilePath();
        if (realFiles.contains(real))
            continue;
        realFiles.insert(real);
        CalendarInfo info;
        info.calendarIdentifier = file.fileName();
        VdirCalendarFolder folder = previous.take(info.calendarIdentifier);
        folder.path = file.absoluteFilePath();
        folder.lone = true;
        folder.info.calendarIdentifier = info.calendarIdentifier;
        // Settled once the file is read.
        info.title = folder.loneTitle();
        info.type = CalendarInfo::Type::subscription;
        info.allowsContentModifications = false;
        keep(std::move(folder), info);
    }
    watchFolders();
}

void VdirCalendarStore::refresh(VdirCalendarFolder &folder) const
{
    // The fresh number also makes any background read of this folder that is still under way out
    // of date, so its older result cannot replace what is read here.
    VdirCalendarFolder::Listing listing = folder.list(++m_listings);
    VdirCalendarFolder::read(listing);
    m_filesRead += folder.take(listing);
}

void VdirCalendarStore::watchFolders() const
{
    QStringList wanted;
    if (QFileInfo(m_root).isDir()) {
        wanted.append(m_root);
        wanted.append(m_calendarOfPath.keys());
    } else {
        // Waits for the root to appear.
        const QString parent = QFileInfo(m_root).absolutePath();
        if (QFileInfo(parent).isDir())
            wanted.append(parent);
    }
    // Only the differences are applied, so watches still wanted are left undisturbed. Qt drops the
    // watch of a file that is removed or renamed over, so a replaced lone file turns up here as
    // not watched and is added again.
    const QStringList watched = m_watcher.directories() + m_watcher.files();
    QStringList gone;
    for (const QString &path : watched) {
        if (!wanted.contains(path))
            gone.append(path);
    }
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);
    QStringList added;
    for (const QString &path : std::as_const(wanted)) {
        if (!watched.contains(path))
            added.append(path);
    }
    if (!added.isEmpty())
        m_watcher.addPaths(added);
}

void VdirCalendarStore::onPathChanged(const QString &path)
{
    // The root, an account or a path no longer known gives an empty identifier. Then no folder is
    // marked, and only the list is made anew.
    const QString calendar = m_calendarOfPath.value(path);
    const auto known = m_folders.find(calendar);
    if (!calendar.isEmpty() && known != m_folders.end())
        known->stale = true;
    // The calendars are listed again at the next ask: a replaced lone file is watched anew, and a
    // synchroniser may have given a folder its name or colour (or a new one) since it appeared.
    m_listStale = true;
    // Starting a running timer restarts it, so the wait counts from the latest change and not from
    // the first.
    m_announce.start();
}

// The pointer leads into `m_folders` and holds only until the next scan or reset. `save` may ask
// for two folders in a row because the first call leaves the list fresh, so the second does not
// scan and move the first one's folder.
VdirCalendarFolder *VdirCalendarStore::folder(const QString &identifier)
{
    if (m_listStale)
        scanCalendars();
    const auto found = m_folders.find(identifier);
    if (found == m_folders.end())
        return nullptr;
    if (found->stale)
        refresh(*found);
    return &*found;
}

std::optional<CalendarEvent> VdirCalendarStore::stored(const CalendarEvent &event)
{
    if (authorizationStatus() != Status::fullAccess)
        return std::nullopt;
    const VdirCalendarFolder *found = folder(event.origin.calendarIdentifier);
    if (!found)
        return std::nullopt;
    const auto item = found->items.constFind(event.origin.item);
    if (item == found->items.cend())
        return std::nullopt;
    // One file may hold several series, so the identifier picks the right one. An empty result
    // also covers an occurrence that the series no longer has at that moment.
    for (const IcsItem::Series &series : item->series) {
        if (series.master.eventIdentifier != event.eventIdentifier)
            continue;
        std::optional<CalendarEvent> now = IcsItem::occurrenceAt(series, event.origin.occurrenceDate);
        if (now)
            now->calendar = found->calendarOf(*item);
        return now;
    }
    return std::nullopt;
}

std::optional<CalendarError> VdirCalendarStore::save(
    CalendarEvent &event, CalendarSpan span, EventFields changed)
{
    const bool isNew = event.eventIdentifier.isEmpty();
    VdirCalendarFolder *target = event.calendar ? folder(event.calendar->calendarIdentifier) : nullptr;
    VdirCalendarFolder *stored = isNew ? nullptr : folder(event.origin.calendarIdentifier);
    if (!isNew && !stored)
        return VdirCalendarWriter::notFound();
    // Both folders are judged, since moving an event to another calendar also takes it out of the
    // one it was in. The call to the writer dereferences `target`, so a missing one has to be
    // refused by then.
    if (auto refusal = writeRefusal(
            authorizationStatus(), target ? &target->info : nullptr, stored ? &stored->info : nullptr))
        return refusal;
    if (auto refusal = timesRefusal(event))
        return refusal;
    return m_writer.save(event, span, changed, stored, *target, m_clock.now());
}

std::optional<CalendarError> VdirCalendarStore::remove(const CalendarEvent &event, CalendarSpan span)
{
    VdirCalendarFolder *stored = folder(event.origin.calendarIdentifier);
    // Without full access a calendar may be missing only because it could not be read, so that
    // case is reported as a lack of access and not as a lost event.
    if (!stored)
        return authorizationStatus() == Status::fullAccess ? VdirCalendarWriter::notFound()
                                                           : CalendarError::of(CalendarError::notAuthorized);
    if (auto refusal = writeRefusal(authorizationStatus(), &stored->info, &stored->info))
        return refusal;
    return m_writer.remove(event, span, *stored, m_clock.now());
}

std::optional<CalendarError> VdirCalendarStore::makeCalendar(
    const QString &account, const QString &name, const QString &title)
{
    if (authorizationStatus() != Status::fullAccess)
        return CalendarError::of(CalendarError::notAuthorized);
    const QString path = QDir(m_root).filePath(account + u'/' + name);
    // Something of the user's own, or of a synchroniser, already stands there: it stays as it is.
    if (QFileInfo::exists(path))
        return CalendarError::of(CalendarError::storeFailure, path);
    // Folders made here are the user's alone; those that stand already keep their modes.
    for (const QString &folder : {m_root, QDir(m_root).filePath(account), path}) {
        if (!QFileInfo::exists(folder) && !PrivateFiles::makePrivateDirectory(folder))
            return CalendarError::of(CalendarError::storeFailure, folder);
    }
    QString reason;
    if (!PrivateFiles::writeAtomically(path + u"/displayname"_s, title.toUtf8(), &reason))
        return CalendarError::of(CalendarError::storeFailure, reason);
    m_listStale = true;
    return std::nullopt;
}
