#include "linux/vdir_calendar_folder.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrentMap>
#include <cstdio>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

void giveIdentity(IcsItem::Series &series, const QString &calendar, const QString &item)
{
    const QString identifier = VdirCalendarFolder::identifierOf(calendar, item, series.uid);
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

// Reads and parses one file; touches nothing else, so files are read on any thread.
void readPending(VdirCalendarFolder::Pending &file)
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

} // namespace

QString VdirCalendarFolder::identifierOf(const QString &calendar, const QString &item, const QString &uid)
{
    return calendar + u'/' + item + u'#' + uid;
}

VdirCalendarFolder::Listing VdirCalendarFolder::list(qint64 listing)
{
    stale = false;
    listed = listing;
    Listing files{info.calendarIdentifier, listed, {}, {}};
    QFileInfoList entries;
    if (lone) {
        entries.append(QFileInfo(path));
    } else {
        // Unsorted: the items are kept by name anyway.
        QDirIterator it(path, itemFilter, QDir::Files);
        while (it.hasNext()) {
            it.next();
            entries.append(it.fileInfo());
        }
    }
    for (const QFileInfo &entry : std::as_const(entries)) {
        Pending file{entry.fileName(), entry.absoluteFilePath(), {}, false};
        // Followed through links, as the file is read.
        struct stat status;
        if (::stat(QFile::encodeName(file.path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        file.item.stamp = {qint64(status.st_size), nanoseconds(status.st_mtim), nanoseconds(status.st_ctim),
            quint64(status.st_dev), quint64(status.st_ino)};
        const auto old = items.constFind(file.name);
        if (old != items.constEnd() && old->stamp == file.item.stamp)
            files.kept.insert(file.name, *old);
        else
            files.pending.append(std::move(file));
    }
    return files;
}

void VdirCalendarFolder::read(Listing &listing)
{
    // Files are read apart from each other: many of them (a first start, a synchroniser's run)
    // are read on the thread pool.
    if (listing.pending.size() >= readInParallelFrom)
        QtConcurrent::blockingMap(listing.pending, &readPending);
    else
        std::for_each(listing.pending.begin(), listing.pending.end(), &readPending);
}

qint64 VdirCalendarFolder::take(Listing &listing)
{
    qint64 filesRead = 0;
    QMap<QString, Item> next = std::move(listing.kept);
    for (Pending &file : listing.pending) {
        filesRead += file.read;
        if (!file.item.unreadable.isEmpty()) {
            const QString line = u"캘린더 파일을 읽지 못했습니다: "_s + file.path + u" ("_s
                + file.item.unreadable + u")\n"_s;
            std::fputs(line.toUtf8().constData(), stderr);
        }
        for (IcsItem::Series &series : file.item.series)
            giveIdentity(series, info.calendarIdentifier, file.name);
        next.insert(file.name, std::move(file.item));
    }
    const bool changed = !listing.pending.isEmpty() || next.size() != items.size();
    items = std::move(next);
    if (!changed)
        return filesRead;
    spans.clear();
    info.unreadableFiles = int(std::count_if(
        items.cbegin(), items.cend(), [](const Item &item) { return !item.unreadable.isEmpty(); }));
    if (lone)
        info.title = loneTitle();
    return filesRead;
}

void VdirCalendarFolder::forget(const QString &item, qint64 listing)
{
    items.remove(item);
    stale = true;
    listed = listing;
    spans.clear();
}

QString VdirCalendarFolder::itemPath(const QString &item) const
{
    return lone ? path : path + u'/' + item;
}

CalendarInfo VdirCalendarFolder::calendarOf(const Item &item) const
{
    CalendarInfo calendar = info;
    if (item.readOnly)
        calendar.allowsContentModifications = false;
    return calendar;
}

QString VdirCalendarFolder::loneTitle() const
{
    // A subscribed file names itself inside.
    const QString name = items.isEmpty() ? QString() : items.first().calendarName;
    return name.isEmpty() ? QFileInfo(path).completeBaseName() : name;
}
