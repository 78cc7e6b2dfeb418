/*
 * Collects the timed entries of a grid day, packs overlapping ones side by side and converts
 * between positions and times. gridItems() gives each entry an id that can be made again at the
 * next drawing, and columns() sorts and places the entries. GridMetrics turns points into minutes
 * for the gestures and minutes into heights for drawing. Entries hold plain pointers to tasks and
 * sessions, so they must not outlive those records.
 */
#include "core/calendar/time_grid_model.h"

#include "core/calendar/range_data.h"
#include "core/store/dates.h"
#include "core/store/pomodoro_session.h"
#include "core/store/task_item.h"
#include "core/store/uuid_text.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// An event without an identifier still needs one that stays the same from drawing to drawing,
// or a drag or an open popover would lose it: one made of what names it.
QString eventIdentity(const CalendarEvent &event)
{
    if (!event.eventIdentifier.isEmpty())
        return event.eventIdentifier;
    const QString calendar = event.calendar ? event.calendar->calendarIdentifier : QString();
    // The line breaks keep neighbouring parts from running together, as "ab" and "c" would with
    // "a" and "bc". A change of title or start gives a new identity.
    const QByteArray name = (calendar + u'\n' + event.origin.item + u'\n' + event.title + u'\n'
        + Dates::secondsText(event.startDate))
                                .toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(32));
}

} // namespace

GridEntry GridEntry::ofEvent(const CalendarEvent &event)
{
    GridEntry entry;
    // The start tells apart the occurrences of a repeating event that share one identifier.
    entry.id = u"e-"_s + eventIdentity(event) + u'-' + Dates::secondsText(event.startDate);
    entry.source = Source::event;
    entry.event = event;
    entry.start = event.startDate;
    entry.end = event.endDate;
    return entry;
}

GridEntry GridEntry::ofSession(PomodoroSession &session)
{
    GridEntry entry;
    entry.id = u"f-"_s + UuidText::format(session.uid());
    entry.source = Source::focus;
    entry.session = &session;
    entry.start = session.startDate();
    // A session of 20 seconds from 9:00 ends at 9:01 here, and an end before the start is lifted
    // the same way.
    entry.end = std::max(session.endDate(), session.startDate().addSecs(60));
    return entry;
}

bool GridEntry::isEditable() const
{
    switch (source) {
    case Source::event:
        return event.calendar && event.calendar->allowsContentModifications;
    case Source::task:
        // A copy points to the same task as the original, and writing a move sets that task's due
        // date, so moving a copy would move the task itself.
        return !repeatCopy;
    case Source::focus:
    case Source::study:
        return false;
    }
    return false;
}

namespace GridItemLayout {

QList<PlacedEntry> columns(const QList<GridEntry> &entries)
{
    QList<GridEntry> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(), [](const GridEntry &a, const GridEntry &b) {
        if (a.start != b.start)
            return a.start < b.start;
        return a.end > b.end;
    });
    QList<PlacedEntry> placed;
    placed.reserve(sorted.size());
    QDateTime clusterEnd;
    QList<QDateTime> columnEnds;
    qsizetype clusterBegin = 0;
    // The column count is known only once a cluster is complete, so its members are placed with 1
    // and get the real count here.
    const auto closeCluster = [&] {
        const int count = std::max<int>(1, int(columnEnds.size()));
        for (qsizetype i = clusterBegin; i < placed.size(); ++i)
            placed[i].columnCount = count;
        columnEnds.clear();
        clusterBegin = placed.size();
    };
    // Take 9:00-11:00, 9:30-10:00, 10:00-10:30 and 11:00-12:00. The first gets column 0, the
    // second column 1, and the third reuses column 1, free from 10:00 on; all three count 2
    // columns. The last starts at the cluster's end and stands alone with 1.
    for (const GridEntry &entry : std::as_const(sorted)) {
        if (!clusterEnd.isValid() || entry.start >= clusterEnd)
            closeCluster();
        const auto free = std::find_if(columnEnds.begin(), columnEnds.end(),
            [&entry](const QDateTime &end) { return end <= entry.start; });
        int column = 0;
        if (free == columnEnds.end()) {
            column = int(columnEnds.size());
            columnEnds.append(entry.end);
        } else {
            column = int(free - columnEnds.begin());
            *free = entry.end;
        }
        placed.append({entry, column, 1});
        // A short entry must not pull the end back. The end is not reset between clusters, since
        // the entry that opens the next one starts at or after it.
        if (!clusterEnd.isValid() || entry.end > clusterEnd)
            clusterEnd = entry.end;
    }
    // No later entry closes the last cluster, so its members would keep a count of 1.
    closeCluster();
    return placed;
}

} // namespace GridItemLayout

std::optional<GridMetrics::Spot> GridMetrics::locate(const QPointF &point) const
{
    // The two size checks also keep the divisions below from dividing by zero.
    if (point.x() < gutter || columnWidth <= 0 || hourHeight <= 0)
        return std::nullopt;
    const double column = (point.x() - gutter) / columnWidth;
    if (column >= double(days.size()))
        return std::nullopt;
    // With startHour 7, no top strip and 44-pixel hours, a height of 110 is 2.5 hours below 7:00,
    // so 38 quarters or minute 570. Heights above midnight give 0 and those past the day give
    // 1425.
    const double quarters = ((point.y() - top) / hourHeight * 60 + startHour * 60) / 15;
    const int minute = std::clamp(int(std::trunc(quarters)) * 15, 0, 1425);
    return Spot{int(column), minute};
}

int GridMetrics::minute(double y) const
{
    if (hourHeight <= 0)
        return 0;
    const double quarters = std::round(((y - top) / hourHeight * 60 + startHour * 60) / 15);
    // Unlike locate(), this reaches 1440, so a dragged span can end at midnight.
    return int(std::clamp(quarters * 15, 0.0, 1440.0));
}

double GridMetrics::y(int minute) const
{
    // Undoes the scaling of minute(): with the same metrics, 570 gives 110. A minute before
    // startHour lies above the first hour line.
    return top + (minute - startHour * 60) / 60.0 * hourHeight;
}

namespace TimeGridItems {

QList<GridEntry> gridItems(const RangeData &data, const QDateTime &day)
{
    const DayData slice = data.dayWithoutNotes(day);
    QList<GridEntry> entries;
    for (const CalendarEvent &event : slice.timedEvents())
        entries.append(GridEntry::ofEvent(event));
    for (TaskItem *task : slice.tasks) {
        const std::optional<DateInterval> block = task->timeBlock();
        if (!block)
            continue;
        DateInterval interval = *block;
        // The block on the task's own day is used as it is. On other days only its start is
        // replaced, before the end is read, and a day without a repetition gets no entry.
        if (!Dates::isSameDay(block->start, day)) {
            const QDateTime repeated = data.repetition(*task, day);
            if (!repeated.isValid())
                continue;
            interval.start = repeated;
        }
        GridEntry entry;
        entry.source = GridEntry::Source::task;
        entry.task = task;
        entry.start = interval.start;
        entry.end = interval.end();
        entry.repeatCopy = !Dates::isSameDay(task->dueDate(), day);
        entry.id = u"t-"_s + UuidText::format(task->uid());
        // Copies on several days share the task's uid, so the start keeps their ids apart.
        if (entry.repeatCopy)
            entry.id += u'-' + Dates::secondsText(entry.start);
        entries.append(entry);
    }
    for (PomodoroSession *session : slice.sessions)
        entries.append(GridEntry::ofSession(*session));
    for (const DayData::StudyBlock &block : slice.study) {
        GridEntry entry;
        // One project can have several study blocks, which only their starts tell apart.
        entry.id = u"s-"_s + UuidText::format(block.project->uid()) + u'-'
            + Dates::secondsText(block.interval.start);
        entry.source = GridEntry::Source::study;
        entry.task = block.project;
        entry.start = block.interval.start;
        entry.end = block.interval.end();
        entries.append(entry);
    }
    return entries;
}

int minutes(const QDateTime &moment, const QDateTime &day)
{
    const QDateTime start = Dates::startOfDay(day);
    const QDateTime end = Dates::addingDays(start, 1);
    // Cuts an event over midnight to the day: 23:00 to 1:00 gives 1380 to 1440 on the first day
    // and 0 to 60 on the second. Within the day, 10:07:59 gives 607 when no clock change comes
    // before it.
    if (moment < start)
        return 0;
    if (moment >= end)
        return 1440;
    return int(start.secsTo(moment) / 60);
}

} // namespace TimeGridItems
