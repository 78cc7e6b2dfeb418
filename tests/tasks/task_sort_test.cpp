/*
 * Checks that sort codes 0, 1 and 2 map to their orders and labels, and that codes on either side
 * give no order.
 */
#include "core/tasks/task_sort.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TaskSort, EachOrderHasItsCodeAndLabel)
{
    const struct
    {
        qint64 code;
        std::optional<TaskSort> sort;
        QString label;
    } cases[] = {
        {0, TaskSort::priority, u"PRIORITY"_s},
        {1, TaskSort::due, u"DUE"_s},
        {2, TaskSort::created, u"CREATED"_s},
        {3, std::nullopt, {}},
        {-1, std::nullopt, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(TaskSorts::fromCode(c.code), c.sort);
        // An unknown code has no label to check, and dereferencing an empty optional would be
        // undefined.
        if (c.sort) {
            EXPECT_EQ(TaskSorts::label(*c.sort), c.label);
        }
    }
}
