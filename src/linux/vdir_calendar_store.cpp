#include "linux/vdir_calendar_store.h"

#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/private_files.h"
#include "linux/ics_document.h"
#include "platform/api/clock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtConcurrentMap>
#include <QtConcurrentRun>
#include <cstdio>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList itemFilter{u"*.ics"_s};

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

QString identifierOf(const QString &calendar, const QString &item, const QString &uid)
{
    return calendar + u'/' + item + u'#' + uid;
}

// The first bytes of a small text file beside the calendar.
QString smallText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(VdirCalendarStore::maxNameBytes));
}

QString displayName(const QString &folder, const QString &fallback)
{
    const QString name = smallText(folder + u"/displayname"_s).section(u'\n', 0, 0).trimmed();
    return name.isEmpty() ? fallback : name;
}

// "#RRGGBB" (an alpha part dropped), or empty for anything else.
QString colorOf(const QString &folder)
{
    static const QRegularExpression hex(u"^#([0-9A-Fa-f]{6})([0-9A-Fa-f]{2})?$"_s);
    const QRegularExpressionMatch match = hex.match(smallText(folder + u"/color"_s).trimmed());
    return match.hasMatch() ? u'#' + match.captured(1).toUpper() : QString();
}

void giveIdentity(IcsItem::Series &series, const QString &calendar, const QString &item)
{
    const QString identifier = identifierOf(calendar, item, series.uid);
    const auto give = [&](CalendarEvent &event) {
        event.eventIdentifier = identifier;
        event.origin.calendarIdentifier = calendar;
        event.origin.item = item;
    };
    give(series.master);
    for (CalendarEvent &changed : series.changed)
        give(changed);
    // The occurrences after a change of every later one are made from it.
    for (CalendarEvent &onward : series.changedOnward)
        give(onward);
}

std::optional<CalendarError> gone()
{
    return CalendarError::of(CalendarError::storeFailure, u"일정을 찾을 수 없어요."_s);
}

// All-day events are whole days of the user's zone: from the start of the first day to the start
// of the day after the last, at least one day.
void makeWholeDays(CalendarEvent &event)
{
    if (!event.isAllDay)
        return;
    const QDateTime start = Dates::startOfDay(event.startDate);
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
    if (authorizationStatus() == Status::fullAccess)
        scanCalendars();
}

VdirCalendarStore::~VdirCalendarStore() = default;

CalendarStore::Status VdirCalendarStore::authorizationStatus() const
{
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
    if (!root.isDir() || !root.isExecutable())
        return Status::denied;
    if (root.isReadable() && root.isWritable())
        return Status::fullAccess;
    return root.isWritable() ? Status::writeOnly : Status::denied;
}

void VdirCalendarStore::requestFullAccess(std::function<void()> done)
{
    // Asking is the user's own press of the allow button; an earlier refusal stands.
    if (m_consent == Consent::askUser && !m_defaults.stored(Settings::calendarAccessAllowed))
        m_defaults.set(Settings::calendarAccessAllowed, true);
    QTimer::singleShot(0, this, [done = std::move(done)] {
        if (done)
            done();
    });
}

void VdirCalendarStore::reset()
{
    m_folders.clear();
    m_order.clear();
    m_calendarOfPath.clear();
    m_listStale = true;
}

void VdirCalendarStore::refreshSourcesIfNecessary()
{
    for (Folder &folder : m_folders)
        folder.stale = true;
    m_listStale = true;
}

void VdirCalendarStore::readAhead(std::function<void()> done)
{
    QList<Listing> listings;
    if (authorizationStatus() == Status::fullAccess) {
        if (m_listStale)
            scanCalendars();
        for (const QString &identifier : std::as_const(m_order)) {
            Folder &folder = m_folders[identifier];
            if (folder.stale)
                listings.append(list(folder));
        }
    }
    // What was read is taken back, but not into a folder listed or written again meanwhile, which
    // reads its files itself. The watcher hands it over on a later turn even when the read ended
    // before the watcher was given it, so `done` never runs before the caller has gone on.
    auto *reading = new QFutureWatcher<QList<Listing>>(this);
    connect(reading, &QFutureWatcherBase::finished, this, [this, reading, done = std::move(done)] {
        reading->deleteLater();
        QList<Listing> listings = reading->result();
        for (Listing &listing : listings) {
            const auto found = m_folders.find(listing.calendar);
            if (found != m_folders.end() && found->listed == listing.listed)
                take(*found, listing);
        }
        if (done)
            done();
    });
    reading->setFuture(QtConcurrent::run([listings = std::move(listings)]() mutable {
        for (Listing &listing : listings)
            readListed(listing);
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
        Folder &folder = m_folders[identifier];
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
    if (authorizationStatus() != Status::fullAccess || !(from < to))
        return {};
    if (m_listStale)
        scanCalendars();
    QList<CalendarEvent> found;
    for (const CalendarInfo &calendar : calendars) {
        const auto known = m_folders.find(calendar.calendarIdentifier);
        if (known == m_folders.end())
            continue;
        Folder &folder = *known;
        if (folder.stale)
            refresh(folder);
        const auto kept = std::find_if(folder.spans.cbegin(), folder.spans.cend(),
            [&](const Span &span) { return span.from == from && span.to == to; });
        if (kept != folder.spans.cend()) {
            found.append(kept->events);
            continue;
        }
        ++m_spansExpanded;
        Span span{from, to, {}};
        for (const Item &item : std::as_const(folder.items)) {
            const qsizetype first = span.events.size();
            for (const IcsItem::Series &series : item.series)
                IcsItem::appendOccurrences(series, from, to, span.events);
            const CalendarInfo shown = calendarOf(folder, item);
            for (qsizetype i = first; i < span.events.size(); ++i)
                span.events[i].calendar = shown;
        }
        found.append(span.events);
        folder.spans.prepend(std::move(span));
        if (folder.spans.size() > keptSpans)
            folder.spans.removeLast();
    }
    return found;
}

void VdirCalendarStore::scanCalendars() const
{
    m_listStale = false;
    QHash<QString, Folder> previous;
    previous.swap(m_folders);
    m_order.clear();
    m_calendarOfPath.clear();
    const auto keep = [this](Folder folder, CalendarInfo info) {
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
        m_calendarOfPath.insert(account.absoluteFilePath(), QString());
        const QDir accountFolder(account.absoluteFilePath());
        for (const QFileInfo &calendar :
            accountFolder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString real = calendar.canonicalFilePath();
            if (real.isEmpty() || realAccounts.contains(real) || realRoot == real
                || realRoot.startsWith(real + u'/'))
                continue;
            const int links = int(account.isSymLink()) + int(calendar.isSymLink());
            const auto taken = chosen.constFind(real);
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
        info.calendarIdentifier = account.fileName() + u'/' + calendar.fileName();
        Folder folder = previous.take(info.calendarIdentifier);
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
    for (const QFileInfo &file : root.entryInfoList(itemFilter, QDir::Files, QDir::Name)) {
        const QString real = file.canonicalFilePath();
        if (realFiles.contains(real))
            continue;
        realFiles.insert(real);
        CalendarInfo info;
        info.calendarIdentifier = file.fileName();
        Folder folder = previous.take(info.calendarIdentifier);
        folder.path = file.absoluteFilePath();
        folder.lone = true;
        folder.info.calendarIdentifier = info.calendarIdentifier;
        // Settled once the file is read.
        info.title = loneTitle(folder);
        info.type = CalendarInfo::Type::subscription;
        info.allowsContentModifications = false;
        keep(std::move(folder), info);
    }
    watchFolders();
}

void VdirCalendarStore::refresh(Folder &folder) const
{
    Listing listing = list(folder);
    readListed(listing);
    take(folder, listing);
}

VdirCalendarStore::Listing VdirCalendarStore::list(Folder &folder) const
{
    folder.stale = false;
    folder.listed = ++m_listings;
    Listing listing{folder.info.calendarIdentifier, folder.listed, {}, {}};
    QFileInfoList entries;
    if (folder.lone) {
        entries.append(QFileInfo(folder.path));
    } else {
        // Unsorted: the items are kept by name anyway.
        QDirIterator it(folder.path, itemFilter, QDir::Files);
        while (it.hasNext()) {
            it.next();
            entries.append(it.fileInfo());
        }
    }
    for (const QFileInfo &entry : std::as_const(entries)) {
        Pending file{entry.fileName(), entry.absoluteFilePath(), {}, false};
        // Followed through links, as the file is read.
        struct stat info;
        if (::stat(QFile::encodeName(file.path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        file.item.stamp = {qint64(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim),
            quint64(info.st_dev), quint64(info.st_ino)};
        const auto old = folder.items.constFind(file.name);
        if (old != folder.items.constEnd() && old->stamp == file.item.stamp)
            listing.kept.insert(file.name, *old);
        else
            listing.pending.append(std::move(file));
    }
    return listing;
}

void VdirCalendarStore::readListed(Listing &listing)
{
    // Files are read apart from each other: many of them (a first start, a synchroniser's run)
    // are read on the thread pool.
    if (listing.pending.size() >= readInParallelFrom)
        QtConcurrent::blockingMap(listing.pending, &VdirCalendarStore::readPending);
    else
        std::for_each(listing.pending.begin(), listing.pending.end(), &VdirCalendarStore::readPending);
}

void VdirCalendarStore::take(Folder &folder, Listing &listing) const
{
    QMap<QString, Item> next = std::move(listing.kept);
    for (Pending &file : listing.pending) {
        m_filesRead += file.read;
        if (!file.item.unreadable.isEmpty()) {
            const QString line = u"캘린더 파일을 읽지 못했습니다: "_s + file.path + u" ("_s
                + file.item.unreadable + u")\n"_s;
            std::fputs(line.toUtf8().constData(), stderr);
        }
        for (IcsItem::Series &series : file.item.series)
            giveIdentity(series, folder.info.calendarIdentifier, file.name);
        next.insert(file.name, std::move(file.item));
    }
    const bool changed = !listing.pending.isEmpty() || next.size() != folder.items.size();
    folder.items = std::move(next);
    if (!changed)
        return;
    folder.spans.clear();
    folder.info.unreadableFiles = int(std::count_if(folder.items.cbegin(), folder.items.cend(),
        [](const Item &item) { return !item.unreadable.isEmpty(); }));
    if (folder.lone)
        folder.info.title = loneTitle(folder);
}

QString VdirCalendarStore::loneTitle(const Folder &folder)
{
    // A subscribed file names itself inside.
    const QString name = folder.items.isEmpty() ? QString() : folder.items.first().calendarName;
    return name.isEmpty() ? QFileInfo(folder.path).completeBaseName() : name;
}

void VdirCalendarStore::readPending(Pending &file)
{
    // A file too large, unreadable or malformed holds no events; the calendar's other files still
    // count.
    QFile device(file.path);
    if (!device.open(QIODevice::ReadOnly)) {
        file.item.unreadable = u"파일을 열 수 없습니다"_s;
        return;
    }
    // One byte more than the listing said shows a file still being written: it is read again. Of
    // a file past the size bound, no more than shows it.
    const qint64 size = file.item.stamp.size;
    const QByteArray bytes = device.read(qMin(size, IcsItem::maxBytes) + 1);
    file.read = true;
    if (size <= IcsItem::maxBytes && bytes.size() != size) {
        file.item.stamp.size = -1;
        return;
    }
    if (std::optional<IcsItem> read = IcsItem::read(bytes, &file.item.unreadable)) {
        file.item.calendarName = read->calendarName;
        file.item.series = std::move(read->series);
        file.item.readOnly = read->textGuessed;
    }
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
    const QString calendar = m_calendarOfPath.value(path);
    const auto known = m_folders.find(calendar);
    if (!calendar.isEmpty() && known != m_folders.end())
        known->stale = true;
    // The calendars are listed again at the next ask: a replaced lone file is watched anew, and a
    // synchroniser may have given a folder its name or colour (or a new one) since it appeared.
    m_listStale = true;
    m_announce.start();
}

VdirCalendarStore::Folder *VdirCalendarStore::folder(const QString &identifier)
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

QString VdirCalendarStore::itemPath(const Folder &folder, const QString &item) const
{
    return folder.lone ? folder.path : folder.path + u'/' + item;
}

CalendarInfo VdirCalendarStore::calendarOf(const Folder &folder, const Item &item)
{
    CalendarInfo calendar = folder.info;
    if (item.readOnly)
        calendar.allowsContentModifications = false;
    return calendar;
}

std::optional<CalendarEvent> VdirCalendarStore::stored(const CalendarEvent &event)
{
    if (authorizationStatus() != Status::fullAccess)
        return std::nullopt;
    const Folder *found = folder(event.origin.calendarIdentifier);
    if (!found)
        return std::nullopt;
    const auto item = found->items.constFind(event.origin.item);
    if (item == found->items.cend())
        return std::nullopt;
    for (const IcsItem::Series &series : item->series) {
        if (series.master.eventIdentifier != event.eventIdentifier)
            continue;
        std::optional<CalendarEvent> now = IcsItem::occurrenceAt(series, event.origin.occurrenceDate);
        if (now)
            now->calendar = calendarOf(*found, *item);
        return now;
    }
    return std::nullopt;
}

std::optional<CalendarError> VdirCalendarStore::save(
    CalendarEvent &event, CalendarSpan span, EventFields changed)
{
    const bool isNew = event.eventIdentifier.isEmpty();
    Folder *target = event.calendar ? folder(event.calendar->calendarIdentifier) : nullptr;
    Folder *stored = isNew ? nullptr : folder(event.origin.calendarIdentifier);
    if (!isNew && !stored)
        return gone();
    if (auto refusal = writeRefusal(
            authorizationStatus(), target ? &target->info : nullptr, stored ? &stored->info : nullptr))
        return refusal;
    if (auto refusal = timesRefusal(event))
        return refusal;
    CalendarEvent saved = event;
    makeWholeDays(saved);
    saved.calendar = target->info;
    const QDateTime now = m_clock.now();
    std::optional<CalendarError> error
        = isNew ? create(saved, *target, now) : change(saved, span, changed, *stored, *target, now);
    if (!error)
        event = saved;
    return error;
}

std::optional<CalendarError> VdirCalendarStore::create(
    CalendarEvent &event, Folder &target, const QDateTime &now)
{
    IcsDocument document = IcsDocument::create();
    const QString uid = IcsDocument::newUid();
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
    event.eventIdentifier = identifierOf(target.info.calendarIdentifier, item, uid);
    event.origin
        = {target.info.calendarIdentifier, item, event.hasRecurrenceRules() ? event.startDate : QDateTime()};
    return std::nullopt;
}

std::optional<CalendarError> VdirCalendarStore::load(const Folder &folder, const CalendarEvent &event,
    QByteArray *bytes, IcsItem::Series *series, QString *uid) const
{
    const QString prefix = identifierOf(event.origin.calendarIdentifier, event.origin.item, QString());
    if (!folder.items.contains(event.origin.item) || !event.eventIdentifier.startsWith(prefix))
        return gone();
    *uid = event.eventIdentifier.mid(prefix.size());
    QFile file(itemPath(folder, event.origin.item));
    if (!file.open(QIODevice::ReadOnly) || file.size() > IcsItem::maxBytes)
        return gone();
    *bytes = file.readAll();
    const std::optional<IcsItem> item = IcsItem::read(*bytes);
    // Written back, a guessed text would lose the bytes it guessed at.
    if (item && item->textGuessed)
        return CalendarError::of(CalendarError::calendarReadOnly);
    const IcsItem::Series *found = item ? seriesOf(item->series, *uid) : nullptr;
    if (!found)
        return gone();
    *series = *found;
    return std::nullopt;
}

std::optional<CalendarError> VdirCalendarStore::change(CalendarEvent &event, CalendarSpan span,
    EventFields changed, Folder &stored, Folder &target, const QDateTime &now)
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
    const std::optional<CalendarEvent> current = span == CalendarSpan::futureEvents && fromFirst
        ? series.master
        : IcsItem::occurrenceAt(series, occurrence);
    if (!current)
        return gone();
    event.take(*current, allEventFields & ~changed);
    IcsDocument document = IcsDocument::parse(bytes);
    icalcomponent *master = document.master(uid);
    const QString item = event.origin.item;
    const bool otherCalendar = target.info.calendarIdentifier != stored.info.calendarIdentifier;
    // A changed occurrence without its series keeps its own zone.
    icalcomponent *alone = master ? nullptr : document.changedOccurrence(uid, occurrence);
    const IcsTime basis = master ? document.basisOf(master)
        : alone                  ? document.basisOf(alone)
                                 : IcsTime::userZone();
    // Timed times keep the zone they were written in; a day turned into a timed event takes the user's.
    const IcsTime timed = basis.kind == IcsTime::Kind::date ? IcsTime::userZone() : basis;
    const IcsTime basisAfter = event.isAllDay ? IcsTime::date() : timed;
    if (!event.isAllDay)
        document.addZone(timed);
    const bool rulesKept = event.recurrenceRules == series.master.recurrenceRules;
    const bool dayKindChanged = event.isAllDay != series.master.isAllDay;

    if (!series.repeats() || !master) {
        icalcomponent *component = master ? master : alone;
        if (!component)
            return gone();
        IcsDocument::setFields(component, event, timed);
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
        icalcomponent *changed = document.changedOccurrence(uid, occurrence);
        if (changed && IcsDocument::changesLater(changed))
            passOnward(document, series, changed, timed, now);
        if (!changed)
            changed = document.addChangedOccurrence(master, occurrence, basis);
        IcsDocument::setFields(changed, event, timed);
        IcsDocument::stamp(changed, now, false);
        event.recurrenceRules = series.master.recurrenceRules;
        return write(stored, item, document.text(), false);
    }

    if (fromFirst) {
        // This and every later occurrence, from the first: the whole series.
        IcsDocument::setFields(master, event, timed);
        if (!rulesKept)
            IcsDocument::setRules(master, event.recurrenceRules, basisAfter);
        const QList<icalcomponent *> changed = document.changedOccurrences(uid);
        if (dayKindChanged || !event.hasRecurrenceRules()) {
            // Exceptions written for the old kind of day, or for a rule now gone, mean nothing.
            document.dropExceptions(master, QDateTime(), true);
            for (icalcomponent *component : changed)
                document.discard(component);
        } else {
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
    for (qsizetype i = 0; i < series.rules.size(); ++i)
        startsBefore.append(IcsItem::startsBefore(series, i, occurrence));
    IcsDocument later = IcsDocument::create();
    later.addZonesOf(document);
    const QString laterUid = IcsDocument::newUid();
    const QString laterItem = laterUid + u".ics"_s;
    icalcomponent *next = icalcomponent_new_clone(master);
    icalcomponent_set_uid(next, laterUid.toUtf8().constData());
    if (rulesKept) {
        qsizetype i = 0;
        for (icalproperty *p = icalcomponent_get_first_property(next, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(next, ICAL_RRULE_PROPERTY), ++i) {
            icalrecurrencetype r = icalproperty_get_rrule(p);
            if (r.count > 0) {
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
    if (auto error = write(target, laterItem, later.text(), true))
        return error;
    if (auto error = write(stored, item, document.text(), false)) {
        erase(target, laterItem);
        return error;
    }
    event.eventIdentifier = identifierOf(target.info.calendarIdentifier, laterItem, laterUid);
    event.origin = {target.info.calendarIdentifier, laterItem,
        event.hasRecurrenceRules() ? event.startDate : QDateTime()};
    return std::nullopt;
}

std::optional<CalendarError> VdirCalendarStore::moveSeries(
    IcsDocument &document, const QString &uid, Folder &stored, Folder &target, CalendarEvent &event)
{
    QList<icalcomponent *> components = document.changedOccurrences(uid);
    if (icalcomponent *master = document.master(uid))
        components.prepend(master);
    return moveComponents(document, components, uid, stored, target, event);
}

std::optional<CalendarError> VdirCalendarStore::moveComponents(IcsDocument &document,
    const QList<icalcomponent *> &components, const QString &uid, Folder &stored, Folder &target,
    CalendarEvent &event)
{
    IcsDocument moved = IcsDocument::create();
    moved.addZonesOf(document);
    for (icalcomponent *component : components) {
        moved.add(icalcomponent_new_clone(component));
        document.discard(component);
    }
    const QString item = event.origin.item;
    const QString movedItem
        = QFileInfo::exists(itemPath(target, item)) ? IcsDocument::newUid() + u".ics"_s : item;
    if (auto error = write(target, movedItem, moved.text(), true))
        return error;
    const std::optional<CalendarError> left
        = document.hasItems() ? write(stored, item, document.text(), false) : erase(stored, item);
    if (left) {
        erase(target, movedItem);
        return left;
    }
    event.eventIdentifier = identifierOf(target.info.calendarIdentifier, movedItem, uid);
    event.origin.calendarIdentifier = target.info.calendarIdentifier;
    event.origin.item = movedItem;
    return std::nullopt;
}

std::optional<CalendarError> VdirCalendarStore::remove(const CalendarEvent &event, CalendarSpan span)
{
    Folder *stored = folder(event.origin.calendarIdentifier);
    if (!stored)
        return authorizationStatus() == Status::fullAccess ? gone()
                                                           : CalendarError::of(CalendarError::notAuthorized);
    if (auto refusal = writeRefusal(authorizationStatus(), &stored->info, &stored->info))
        return refusal;
    QByteArray bytes;
    IcsItem::Series series;
    QString uid;
    if (auto error = load(*stored, event, &bytes, &series, &uid))
        return error;
    IcsDocument document = IcsDocument::parse(bytes);
    icalcomponent *master = document.master(uid);
    const QDateTime occurrence = event.origin.occurrenceDate;
    const QString item = event.origin.item;
    const bool fromFirst = !occurrence.isValid() || occurrence == series.master.startDate;
    if (!series.repeats() || !master || (span == CalendarSpan::futureEvents && fromFirst)) {
        QList<icalcomponent *> components;
        if (master) {
            components = document.changedOccurrences(uid);
            components.prepend(master);
        } else if (icalcomponent *alone = document.changedOccurrence(uid, occurrence)) {
            // The others the file holds of the same series stay.
            components.append(alone);
        } else {
            return gone();
        }
        for (icalcomponent *component : components)
            document.discard(component);
        return document.hasItems() ? write(*stored, item, document.text(), false) : erase(*stored, item);
    }
    const IcsTime basis = document.basisOf(master);
    const QDateTime now = m_clock.now();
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
        for (icalcomponent *changed : document.changedOccurrences(uid)) {
            if (document.replacedMoment(changed) >= occurrence)
                document.discard(changed);
        }
        document.endBefore(master, occurrence, basis, startsBefore);
    }
    IcsDocument::stamp(master, now, false);
    return write(*stored, item, document.text(), false);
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

std::optional<CalendarError> VdirCalendarStore::write(
    Folder &folder, const QString &item, const QByteArray &bytes, bool isNew)
{
    const QString path = itemPath(folder, item);
    if (isNew && QFileInfo::exists(path))
        return CalendarError::of(CalendarError::storeFailure);
    QString reason;
    if (!PrivateFiles::writeAtomically(path, bytes, &reason))
        return CalendarError::of(CalendarError::storeFailure, reason);
    // Read again at the next ask, whatever the file's times say.
    folder.items.remove(item);
    folder.stale = true;
    folder.listed = ++m_listings;
    folder.spans.clear();
    return std::nullopt;
}

std::optional<CalendarError> VdirCalendarStore::erase(Folder &folder, const QString &item)
{
    const QString path = itemPath(folder, item);
    if (!QFile::remove(path) && QFileInfo::exists(path))
        return CalendarError::of(CalendarError::storeFailure);
    folder.items.remove(item);
    folder.stale = true;
    folder.listed = ++m_listings;
    folder.spans.clear();
    return std::nullopt;
}
