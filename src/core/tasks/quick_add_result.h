#pragma once

#include "core/store/task_codes.h"

#include <QDateTime>
#include <QString>
#include <optional>

// What one quick-add line asks for: a title and the task attributes the line named. A plain
// value; an invalid `day` and an empty optional mean the line said nothing about that field.
struct QuickAddResult
{
    // The words no rule consumed, joined with single spaces.
    QString title;
    // The due day, always a start of day in the user's zone.
    QDateTime day;
    // Hour of the due time, 0-23.
    std::optional<int> hour;
    // Minute of the due time; only meaningful with `hour`.
    int minute = 0;
    // The exact name of an existing project that a "#" word matched.
    std::optional<QString> projectName;
    std::optional<TaskPriority> priority;
    RepeatType repeatType = RepeatType::none;
    // Step of the repeat rule, or the week ordinal of a monthly-weekday rule.
    int repeatInterval = 1;
    // Lead time of the reminder before the due time; 0 reminds at the due time.
    std::optional<int> remindMinutes;
    // The moment a span from now ("10분 후") makes the task due, whose wall clock `day`, `hour` and
    // `minute` give; invalid for a line without one. Kept because a wall clock that the end of
    // summer time repeats stands for two moments.
    QDateTime spanDue;

    // The due instant: `spanDue`, else the day and time named. A time without a day falls on the
    // day of `now`, the moment of reading; invalid when the line named neither.
    QDateTime dueDate(const QDateTime &now) const;
    bool hasTime() const { return hour.has_value(); }
    // When to remind: the due time (09:00 of the due day for a task without a time of day) minus
    // the lead time. Invalid without a reminder or a due date.
    QDateTime alertDate(const QDateTime &now) const;

    bool operator==(const QuickAddResult &) const = default;
};
