/*
 * Checks the texts a task row shows: the small line of details beside the title, the title itself
 * and whether the details count as danger. Tasks are inserted into a store in a temporary folder
 * so that they can belong to a real project record. The caller supplies the section and layout,
 * and the expected text follows from those together with the task's own fields.
 */
#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/store/task_item.h"
#include "core/tasks/task_row_text.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

QDateTime day(int d, int hour = 0, int minute = 0)
{
    return Dates::make(2025, 3, d, hour, minute);
}

class TaskRowTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
        m_project = m_context->insert(
            std::make_unique<TaskItem>(u"가족 여행"_s, QDateTime(), TaskPriority::none, true, madeAt));
    }

    // Outlives the context, which is declared after it, so the folder goes away only once the
    // store is closed.
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContext> m_context;
    TaskItem *m_project = nullptr;
};

TEST_F(TaskRowTextTest, MetaTextFollowsTheSectionAndTheRow)
{
    const Subtask open{QUuid::createUuid(), u"a"_s, false};
    const Subtask ticked{QUuid::createUuid(), u"b"_s, true};
    // The section is passed in and not worked out from the date: the same task due on the 2nd at
    // 14:30 reads 03-02 under overdue but 14:30 under today. Parts are joined with a middle dot in
    // the order date, progress, project. Subtask progress displaces the repeat label, so one
    // ticked of three gives 1/3 without DAILY.
    const struct
    {
        const char *name;
        QDateTime due;
        bool hasTime;
        QList<Subtask> subtasks;
        bool inProject;
        RepeatType repeat;
        // After the section come three flags: show the project, compact row, phone layout. Either
        // of the last two hides the project even when the first asks for it.
        TaskRowText::Place place;
        QString meta;
    } cases[] = {
        {"today: the time", day(5, 14, 30), true, {}, false, RepeatType::none, {u"today"_s}, u"14:30"_s},
        {"today without a time: nothing", day(5), false, {}, false, RepeatType::none, {u"today"_s},
            QString()},
        {"tomorrow: the time", day(6, 9, 5), true, {}, false, RepeatType::none, {u"tomorrow"_s}, u"09:05"_s},
        {"overdue: the day only", day(2, 14, 30), true, {}, false, RepeatType::none, {u"overdue"_s},
            u"03-02"_s},
        {"overdue compact: still the day", day(2, 14, 30), true, {}, false, RepeatType::none,
            {u"overdue"_s, true, true}, u"03-02"_s},
        {"compact elsewhere: the time", day(2, 14, 30), true, {}, false, RepeatType::none,
            {u"today"_s, true, true}, u"14:30"_s},
        {"later with a time", day(20, 8, 0), true, {}, false, RepeatType::none, {u"later"_s},
            u"03-20 08:00"_s},
        {"week without a time", day(9), false, {}, false, RepeatType::none, {u"week"_s}, u"03-09"_s},
        {"undated repeat alone", {}, false, {}, false, RepeatType::weekly, {u"nodate"_s}, u"WEEKLY"_s},
        {"repeat hidden by progress", day(5), false, {open, ticked, open}, false, RepeatType::daily,
            {u"today"_s}, u"1/3"_s},
        {"monthly weekday rule", day(5), false, {}, false, RepeatType::monthlyLastWeekday, {u"today"_s},
            u"MONTHLY"_s},
        {"everything", day(9, 7, 0), true, {ticked}, true, RepeatType::yearly, {u"week"_s, true},
            u"03-09 07:00 · 1/1 · 가족 여행"_s},
        {"project hidden when not asked", day(9), false, {}, true, RepeatType::none, {u"week"_s, false},
            u"03-09"_s},
        {"project hidden in a compact row", {}, false, {}, true, RepeatType::none, {u"today"_s, true, true},
            QString()},
        {"project hidden in the phone layout", {}, false, {}, true, RepeatType::none,
            {u"nodate"_s, true, false, true}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem *task
            = m_context->insert(std::make_unique<TaskItem>(u"t"_s, c.due, TaskPriority::none, false, madeAt));
        // Whether a time was chosen is kept apart from the due date, because midnight alone could
        // mean either a whole day or 00:00.
        task->setHasDueTime(c.hasTime);
        task->setSubtasks(c.subtasks);
        task->setRepeatType(c.repeat);
        if (c.inProject)
            task->setProject(m_project);
        EXPECT_EQ(TaskRowText::meta(*task, c.place), c.meta);
    }
}

// Only an empty title gets the placeholder; a single blank is kept as typed. Danger needs both the
// overdue section and an open task, so the same task loses it under today and again once it is
// done.
TEST_F(TaskRowTextTest, TitleAndDangerColour)
{
    const QDateTime now = day(5, 12, 0);
    const QDateTime dayStart = Dates::startOfDay(now);
    TaskItem *task
        = m_context->insert(std::make_unique<TaskItem>(QString(), day(2), TaskPriority::none, false, madeAt));
    EXPECT_EQ(TaskRowText::title(*task), u"제목 없음"_s);
    task->setTitle(u" "_s);
    EXPECT_EQ(TaskRowText::title(*task), u" "_s);
    EXPECT_TRUE(TaskRowText::metaIsDanger(*task, u"overdue"_s, dayStart));
    EXPECT_FALSE(TaskRowText::metaIsDanger(*task, u"today"_s, dayStart));
    task->setStatus(TaskStatus::done, now);
    EXPECT_FALSE(TaskRowText::metaIsDanger(*task, u"overdue"_s, dayStart));
}

} // namespace
