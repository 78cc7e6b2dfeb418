/*
 * Checks what happens when dragged task texts are dropped on a calendar day or hour, and how two
 * calendar settings are limited. A drop goes in as a list of texts with a day and optional
 * minutes; the shared registry holds the store, reminders and clock that the drop works with. The
 * fixture must therefore connect the registry before a test and disconnect it afterwards. The
 * settings test stands apart and uses its own Defaults file.
 */
#include "calendar/calendar_fixture.h"
#include "core/calendar/calendar_settings.h"
#include "core/calendar/task_drop_registry.h"
#include "core/store/defaults.h"
#include "core/store/uuid_text.h"
#include "core/tasks/task_drag.h"

using namespace Qt::StringLiterals;

namespace {

class TaskDropTest : public CalendarFixture
{
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        TaskDropRegistry::shared().setContext(m_context.get());
        TaskDropRegistry::shared().setServices(&m_reminders, &m_clock);
    }
    // The registry is shared between tests, but the objects it points to belong to this fixture.
    // Clearing the pointers keeps a later test from reaching objects that are gone.
    void TearDown() override
    {
        TaskDropRegistry::shared().setContext(nullptr);
        TaskDropRegistry::shared().setServices(nullptr, nullptr);
    }
};

} // namespace

TEST_F(TaskDropTest, MovesADroppedTaskToTheDayOrTheQuarterHour)
{
    // Minutes count from midnight, so 570 is 9:30. Without minutes the task keeps its time and
    // block; with them it gets a time, and a block of 0 becomes 30 while 45 stays 45.
    const struct
    {
        const char *name;
        QDateTime due;
        bool hasTime;
        int block;
        std::optional<int> minutes;
        QDateTime newDue;
        bool newHasTime;
        int newBlock;
    } cases[] = {
        {"untimed on a day", at(3, 2), false, 0, std::nullopt, at(3, 14), false, 0},
        {"timed on a day keeps its time", at(3, 2, 15, 45), true, 0, std::nullopt, at(3, 14, 15, 45), true,
            0},
        {"on the hour grid", at(3, 2), false, 0, 570, at(3, 14, 9, 30), true, 30},
        {"a block keeps its length", at(3, 2, 8), true, 45, 570, at(3, 14, 9, 30), true, 45},
        {"a time without a date", QDateTime(), true, 0, std::nullopt, at(3, 14), true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem *task = addTask(QString::fromLatin1(c.name), c.due, c.hasTime, c.block);
        task->setAlertDate(at(3, 2, 9));
        // Saving first and moving the clock on by a minute make the later checks mean something:
        // unsaved changes or a new updatedAt can then come from the drop alone.
        m_context->save();
        m_clock.setNow(m_clock.now().addSecs(60));
        // The drop names 18:00 on the day, but that hour is not used: an untimed task lands at
        // midnight and a timed one keeps 15:45.
        EXPECT_TRUE(dropTasks({TaskDrag::payload(*task)}, at(3, 14, 18), c.minutes));
        EXPECT_EQ(task->dueDate(), c.newDue);
        EXPECT_EQ(task->hasDueTime(), c.newHasTime);
        EXPECT_EQ(task->blockMinutes(), c.newBlock);
        EXPECT_EQ(task->alertDate(), at(3, 2, 9)) << "the reminder keeps its date";
        EXPECT_EQ(task->updatedAt(), m_clock.now());
        EXPECT_EQ(m_reminders.synced.last(), task->title());
        EXPECT_FALSE(m_context->hasChanges()) << "saved";
    }
}

TEST_F(TaskDropTest, SkipsEveryTextThatNamesNoTask)
{
    TaskItem *task = addTask(u"보고서"_s, at(3, 2));
    const QString uid = UuidText::format(task->uid());
    // A payload must match exactly. These have a prefix in capitals, no prefix, a malformed id, a
    // space, braces or a newline around a good id, and a well-formed id that belongs to no task.
    const QStringList foreign{u"BRINDLEWICK-TASK:"_s + uid, u"보고서"_s, u"brindlewick-task:not-a-uuid"_s,
        u"brindlewick-task: "_s + uid, u"brindlewick-task:{"_s + uid + u'}',
        u"brindlewick-task:"_s + uid + u"\n"_s,
        u"brindlewick-task:"_s + UuidText::format(QUuid::createUuid())};
    for (const QString &text : foreign) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(dropTasks({text}, at(3, 14), std::nullopt));
    }
    EXPECT_EQ(task->dueDate(), at(3, 2));
    // The good text comes last, so the seven before it must be skipped without ending the drop.
    EXPECT_TRUE(dropTasks(foreign + QStringList{TaskDrag::payload(*task)}, at(3, 14), std::nullopt))
        << "one good text among others moves its task";
    EXPECT_EQ(task->dueDate(), at(3, 14));

    TaskDropRegistry::shared().setContext(nullptr);
    EXPECT_FALSE(dropTasks({TaskDrag::payload(*task)}, at(3, 20), std::nullopt)) << "no store, no change";
    EXPECT_EQ(task->dueDate(), at(3, 14));
}

TEST(CalendarSettings, ClampsTheWeekStartAndTheOpeningHour)
{
    QTemporaryDir dir;
    Defaults defaults(dir.filePath(u"defaults.json"_s));
    // Each value is stored under both keys. The weekday is held to 1 to 7 and the hour to 0 to 23,
    // so 30 gives 7 and 23, and -3 gives 1 and 0. A missing value, or a text such as "2", gives
    // the defaults 1 and 8.
    const struct
    {
        QVariant stored;
        int firstWeekday;
        int dayStartHour;
    } cases[] = {{{}, 1, 8}, {2, 2, 2}, {0, 1, 0}, {-3, 1, 0}, {9, 7, 9}, {30, 7, 23}, {u"2"_s, 1, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        for (const QString &key :
            {QString(Settings::firstWeekday.key), QString(Settings::dayStartHour.key)}) {
            if (c.stored.isValid())
                defaults.setValue(key, c.stored);
            else
                defaults.remove(key);
        }
        EXPECT_EQ(CalendarSettings::firstWeekday(defaults), c.firstWeekday);
        EXPECT_EQ(CalendarSettings::dayStartHour(defaults), c.dayStartHour);
    }
}
