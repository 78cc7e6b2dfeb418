#pragma once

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
    if (code < 0 || code >= static_cast<qint64>(all.size()))
        return std::nullopt;
    return all[static_cast<std::size_t>(code)];
}

} // namespace TaskSorts
