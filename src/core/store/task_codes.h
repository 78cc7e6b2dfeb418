#pragma once

#include <array>
#include <optional>

// The integer codes a task stores. A code is the case's position; it is part of the stored data
// and of the sync payloads, so the numbers never change.

enum class TaskPriority { none = 0, low = 1, medium = 2, high = 3 };
enum class TaskStatus { open = 0, inProgress = 1, done = 2 };
enum class RepeatType {
    none = 0,
    daily = 1,
    weekly = 2,
    monthly = 3,
    yearly = 4,
    monthlyWeekday = 5,
    monthlyLastWeekday = 6
};

namespace TaskCodes {

// Every case in code order.
inline constexpr std::array allPriorities{
    TaskPriority::none, TaskPriority::low, TaskPriority::medium, TaskPriority::high};
inline constexpr std::array allStatuses{TaskStatus::open, TaskStatus::inProgress, TaskStatus::done};
inline constexpr std::array allRepeatTypes{RepeatType::none, RepeatType::daily, RepeatType::weekly,
    RepeatType::monthly, RepeatType::yearly, RepeatType::monthlyWeekday, RepeatType::monthlyLastWeekday};

constexpr int code(TaskPriority p)
{
    return static_cast<int>(p);
}
constexpr int code(TaskStatus s)
{
    return static_cast<int>(s);
}
constexpr int code(RepeatType r)
{
    return static_cast<int>(r);
}

// The case of a code, or nothing for a code out of range (negative ones included).
template <class Enum, std::size_t N>
constexpr std::optional<Enum> caseOf(const std::array<Enum, N> &cases, int code)
{
    if (code < 0 || code >= static_cast<int>(N))
        return std::nullopt;
    return cases[static_cast<std::size_t>(code)];
}

constexpr std::optional<TaskPriority> priority(int code)
{
    return caseOf(allPriorities, code);
}
constexpr std::optional<TaskStatus> status(int code)
{
    return caseOf(allStatuses, code);
}
constexpr std::optional<RepeatType> repeatType(int code)
{
    return caseOf(allRepeatTypes, code);
}

} // namespace TaskCodes
