#pragma once

#include "core/store/task_codes.h"

#include <QDateTime>
#include <QString>

class TaskItem;

// The texts of one task row: its title and the short meta text after it.
namespace TaskRowText {

// The title, or "제목 없음" for an empty one.
QString title(const TaskItem &task);
// "DAILY", "WEEKLY", "MONTHLY" (the three monthly rules) or "YEARLY"; empty for none.
QString repeatLabel(RepeatType type);

// Where the row stands and what it may show.
struct Place
{
    // The id of the section the row stands in ("today", "overdue", ...).
    QString groupID;
    bool showProject = false;
    // The condensed row outside the task list.
    bool compact = false;
    // The window is in the phone width class.
    bool phone = false;
};

// The due part, the subtask progress "d/t", the project's title and, only when none of these is
// there, the repeat label, joined with " · "; empty when there is nothing to say.
QString meta(const TaskItem &task, const Place &place);
// The meta text is drawn in the danger colour: an overdue task in the "overdue" section, on the day
// that starts at `dayStart`.
bool metaIsDanger(const TaskItem &task, const QString &groupID, const QDateTime &dayStart);

} // namespace TaskRowText
