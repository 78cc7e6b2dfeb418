#pragma once

#include "core/calendar/time_grid_model.h"

#include <QDateTime>
#include <QPointF>
#include <QString>
#include <optional>

class CalendarService;
class ModelContext;
class TaskReminders;

// The mouse on the hour grid, free of drawing: a drag over empty space asks for a new event of the
// dragged span, a drag of a block moves it by quarter hours (and by days in a grid of several), a
// drag of its bottom edge moves its end, and a press released in place is a click. Positions are
// in the grid content's coordinates; the widget reports presses, moves and releases and draws the
// state kept here.
class TimeGridGestures
{
public:
    // How far the pointer must travel before a drag begins, in logical pixels. Not the desktop's
    // drag distance, which is made for dragging out of a window.
    static constexpr double createDistance = 3;
    static constexpr double moveDistance = 4;
    static constexpr double resizeDistance = 1;
    // A created span this short (in minutes) becomes an hour.
    static constexpr int shortestCreated = 14;

    struct Creating
    {
        int day = 0; // index into the grid's days
        int from = 0; // the quarter hour pressed, minutes after midnight
        int to = 0; // the quarter hour under the pointer
        bool operator==(const Creating &) const = default;
    };
    // The block being dragged, by its id and the day column it was taken from (an event over
    // midnight shows one id in two columns; only the one taken moves).
    struct Moving
    {
        QString id;
        int day = 0;
        double dx = 0;
        double dy = 0;
        bool operator==(const Moving &) const = default;
    };
    struct Resizing
    {
        QString id;
        int day = 0;
        double dy = 0;
        bool operator==(const Resizing &) const = default;
    };

    // What a released press asks for.
    struct Outcome
    {
        enum class Kind { nothing, click, newEvent, write };
        Kind kind = Kind::nothing;
        GridEntry entry; // click, write
        QDateTime start; // newEvent, write
        QDateTime end;

        bool operator==(const Outcome &) const = default;
    };

    // A press on empty grid space, on a block (the entry, its day column) or on a block's resize
    // handle. A press outside the day columns is a background press that will create nothing.
    void pressBackground(const QPointF &point);
    void pressBlock(const QPointF &point, const GridEntry &entry, int day);
    void pressHandle(const QPointF &point, const GridEntry &entry, int day);
    // The pointer moved with the button held; true when what is drawn changed.
    bool drag(const QPointF &point, const GridMetrics &metrics);
    // The button came up; the gesture ends in every case.
    Outcome release(const QPointF &point, const GridMetrics &metrics);
    // Forgets the gesture without an outcome.
    void cancel();

    bool isPressed() const { return m_press.has_value(); }
    const std::optional<Creating> &creating() const { return m_creating; }
    const std::optional<Moving> &moving() const { return m_moving; }
    const std::optional<Resizing> &resizing() const { return m_resizing; }

    // The hour asked for by a double click on empty space; none outside the day columns.
    static std::optional<Outcome> doubleClick(const QPointF &point, const GridMetrics &metrics);

    // Writes a moved or resized span back: an event through the calendar service (an error is
    // dropped: the block then shows where the calendar still has it), a task as its due time and
    // block length (at least 15 minutes), stamped, its reminders synced and the store saved (a
    // failed save stays pending for the next one). Focus sessions and study blocks take nothing.
    static void apply(const GridEntry &entry, const QDateTime &start, const QDateTime &end,
        CalendarService &calendar, ModelContext &context, TaskReminders &reminders, const QDateTime &now);

private:
    enum class Target { background, block, handle };
    struct Press
    {
        Target target = Target::background;
        QPointF point;
        GridEntry entry;
        int day = 0;
        bool dragging = false;
    };

    // The quarter-hour steps a vertical drag of `dy` stands for, halves away from zero.
    static int steps(double dy, const GridMetrics &metrics);

    std::optional<Press> m_press;
    std::optional<Creating> m_creating;
    std::optional<Moving> m_moving;
    std::optional<Resizing> m_resizing;
};
