#pragma once

#include "platform/api/calendar_event.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

class PomodoroSession;
class RangeData;
class TaskItem;

// One timed item of the hour grid. The records it names belong to the store's context; the event
// is a copy of the calendar's.
struct GridEntry
{
    enum class Source { event, task, focus, study };

    // "e-<event id>-<start seconds>", "t-<uid>", "t-<uid>-<copy start seconds>", "f-<uid>" or
    // "s-<project uid>-<block start seconds>": unique among the entries of one day.
    QString id;
    Source source = Source::event;
    CalendarEvent event; // source event
    TaskItem *task = nullptr; // source task; the project of a study block
    PomodoroSession *session = nullptr; // source focus
    QDateTime start;
    QDateTime end;
    // A later repetition of a repeating task, not the task on its own due day.
    bool repeatCopy = false;

    // A timed event, with its own start and end on every day it is shown.
    static GridEntry ofEvent(const CalendarEvent &event);
    // A focus session, at least one minute long.
    static GridEntry ofSession(PomodoroSession &session);

    // Whether the grid lets the user move or resize it: an event of a calendar that takes
    // changes, a task on its own due day; never a focus session or a study block.
    bool isEditable() const;

    bool operator==(const GridEntry &) const = default;
};

// An entry with its column in the cluster of entries it overlaps.
struct PlacedEntry
{
    GridEntry entry;
    int column = 0;
    // The columns of its cluster, at least 1; the same for every member of a cluster.
    int columnCount = 1;

    bool operator==(const PlacedEntry &) const = default;
};

namespace GridItemLayout {

// Sorted by start, equal starts longest first (a stable sort), and packed into the first free
// column; a cluster is a chain of entries each starting before the latest end seen in it, and
// all its members share its column count. An entry starting exactly at the cluster's end starts
// a new one. The true times count, not the drawn minimum height.
QList<PlacedEntry> columns(const QList<GridEntry> &entries);

} // namespace GridItemLayout

// The geometry of one drawing of the grid: hour rows from startHour below a strip of `top`, the
// gutter of hour labels on the left, then one column per day. In logical pixels.
struct GridMetrics
{
    int startHour = 0;
    double top = 0; // above the first hour line
    double hourHeight = 44;
    double gutter = 56;
    double columnWidth = 0;
    QList<QDateTime> days;

    struct Spot
    {
        int day = 0; // index into days
        int minute = 0; // after midnight, a quarter hour
        bool operator==(const Spot &) const = default;
    };
    // The day and the quarter hour (floored, at most 23:45) under a point; none in the gutter or
    // outside the day columns.
    std::optional<Spot> locate(const QPointF &point) const;
    // The quarter-hour minute nearest to a height (halves away from zero), within 0 ... 1440.
    int minute(double y) const;
    // The height of a minute of a day.
    double y(int minute) const;
    // The left edge of a day column.
    double x(int day) const { return gutter + day * columnWidth; }
};

namespace TimeGridItems {

// The entries of one grid day from the range's data: its timed events, its time-blocked tasks
// (on other days than their own, the repetition's block: a repeat copy), its focus sessions and
// its study blocks, in that order.
QList<GridEntry> gridItems(const RangeData &data, const QDateTime &day);
// The minutes from the start of `day` to `moment`, fraction dropped: 0 before the day, 1440 from
// its end on.
int minutes(const QDateTime &moment, const QDateTime &day);

} // namespace TimeGridItems
