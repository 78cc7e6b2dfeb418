#pragma once

#include "core/store/task_codes.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// The orders the task list offers. The codes are stored in the "taskSort" setting.
enum class TaskSort { priority = 0, due = 1, created = 2 };

namespace TaskSorts {

inline constexpr std::array all{TaskSort::priority, TaskSort::due, TaskSort::created};

// The order of a stored code; nothing for any other number.
constexpr std::optional<TaskSort> fromCode(qint64 code)
{
    // Codes far out of range must not wrap into range on the way to int.
    return TaskCodes::caseOf(all, int(qBound<qint64>(-1, code, qint64(all.size()))));
}

// What the task list shows for the order: "PRIORITY", "DUE", "CREATED".
inline QString label(TaskSort sort)
{
    switch (sort) {
    case TaskSort::priority:
        return QStringLiteral("PRIORITY");
    case TaskSort::due:
        return QStringLiteral("DUE");
    case TaskSort::created:
        return QStringLiteral("CREATED");
    }
    return {};
}

} // namespace TaskSorts
