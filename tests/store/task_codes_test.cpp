/*
 * Pins the integer codes of a task's priority, status and repeat type: a code out of range gives
 * no value, and each case list is ordered by code.
 */
#include "core/store/task_codes.h"

#include <gtest/gtest.h>

TEST(TaskCodes, CodesInRangeGiveTheirCase)
{
    EXPECT_EQ(TaskCodes::priority(3), TaskPriority::high);
    EXPECT_EQ(TaskCodes::priority(4), std::nullopt);
    EXPECT_EQ(TaskCodes::priority(-1), std::nullopt);
    EXPECT_EQ(TaskCodes::status(2), TaskStatus::done);
    EXPECT_EQ(TaskCodes::status(3), std::nullopt);
    EXPECT_EQ(TaskCodes::repeatType(6), RepeatType::monthlyLastWeekday);
    EXPECT_EQ(TaskCodes::repeatType(7), std::nullopt);
}

TEST(TaskCodes, CaseListsAreInCodeOrder)
{
    for (std::size_t i = 0; i < TaskCodes::allPriorities.size(); ++i)
        EXPECT_EQ(TaskCodes::code(TaskCodes::allPriorities[i]), int(i));
    for (std::size_t i = 0; i < TaskCodes::allStatuses.size(); ++i)
        EXPECT_EQ(TaskCodes::code(TaskCodes::allStatuses[i]), int(i));
    for (std::size_t i = 0; i < TaskCodes::allRepeatTypes.size(); ++i)
        EXPECT_EQ(TaskCodes::code(TaskCodes::allRepeatTypes[i]), int(i));
    // The loop would also pass for a list cut short, so the last entry, code 6, is named.
    EXPECT_EQ(TaskCodes::allRepeatTypes.back(), RepeatType::monthlyLastWeekday);
}
