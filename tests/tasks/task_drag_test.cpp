/*
 * Checks the text form in which tasks travel through drag and drop. A task is written as a prefix
 * and its uid, one line is read back strictly, and a dropped text is turned into tasks by looking
 * up each line's uid in a given list. Lines that do not parse or name no listed task are skipped,
 * and a text over the length limit gives nothing at all.
 */
#include "core/store/task_item.h"
#include "core/store/uuid_text.h"
#include "core/tasks/task_drag.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

// The tasks need no store here; each test owns its own, and the lists passed on hold plain
// pointers that must not outlive them.
std::unique_ptr<TaskItem> task(const QString &title)
{
    return std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, false, madeAt);
}

// Comparing titles instead of pointers keeps order and repeats visible and makes a failure
// readable.
QStringList titles(const QList<TaskItem *> &tasks)
{
    QStringList out;
    for (const TaskItem *t : tasks)
        out.append(t->title());
    return out;
}

} // namespace

TEST(TaskDrag, PayloadIsThePrefixAndTheUpperCaseUid)
{
    const auto a = task(u"a"_s);
    // Set from lower-case text, so the expected payload shows that the case is changed on writing.
    a->setUid(QUuid(u"0f8fad5b-d9cb-469f-a165-70867728950e"_s));
    EXPECT_EQ(TaskDrag::payload(*a), u"brindlewick-task:0F8FAD5B-D9CB-469F-A165-70867728950E"_s);
    EXPECT_EQ(TaskDrag::parse(TaskDrag::payload(*a)), a->uid());
}

TEST(TaskDrag, ReadsOnlyTheExactForm)
{
    // The prefix has to match exactly, while the uid may be in either case. QUuid itself also
    // reads a uid in braces, so that row shows that the line format is narrower than what Qt
    // accepts.
    const QString uid = u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s;
    const struct
    {
        const char *name;
        QString line;
        bool parses;
    } cases[] = {
        {"nominal", u"brindlewick-task:"_s + uid, true},
        {"nominal: lower-case uid", u"brindlewick-task:"_s + uid.toLower(), true},
        {"robustness: no prefix", uid, false},
        {"robustness: prefix in another case", u"Brindlewick-Task:"_s + uid, false},
        {"robustness: leading blank", u" brindlewick-task:"_s + uid, false},
        {"robustness: trailing text", u"brindlewick-task:"_s + uid + u"x"_s, false},
        {"robustness: braced uid", u"brindlewick-task:{"_s + uid + u"}"_s, false},
        {"robustness: uid without hyphens", u"brindlewick-task:"_s + QString(uid).remove(u'-'), false},
        {"robustness: short uid", u"brindlewick-task:"_s + uid.chopped(1), false},
        {"robustness: prefix alone", u"brindlewick-task:"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TaskDrag::parse(c.line).has_value(), c.parses);
    }
}

TEST(TaskDrag, DroppedTextNamesLiveTasksInOrder)
{
    const auto a = task(u"a"_s);
    const auto b = task(u"b"_s);
    const auto gone = task(u"gone"_s);
    // The third task exists but is left out, which stands for one that is no longer in the list at
    // the time of the drop.
    const QList<TaskItem *> tasks{a.get(), b.get()};
    const QString pa = TaskDrag::payload(*a);
    const QString pb = TaskDrag::payload(*b);
    // The result follows the order of the text, not of the list, and a line given twice gives its
    // task twice. In the last row the first line is valid, but the blanks alone fill the limit, so
    // the whole text exceeds it and is refused instead of being cut.
    const struct
    {
        const char *name;
        QString text;
        QStringList titles;
    } cases[] = {
        {"nominal: one", pa, {u"a"_s}},
        {"nominal: several in the order dropped", pb + u"\n"_s + pa, {u"b"_s, u"a"_s}},
        {"nominal: carriage returns", pb + u"\r\n"_s + pa + u"\r\n"_s, {u"b"_s, u"a"_s}},
        {"nominal: repeated", pa + u"\n"_s + pa, {u"a"_s, u"a"_s}},
        {"robustness: a task not in the list", TaskDrag::payload(*gone), {}},
        {"robustness: junk lines skipped", u"hello\n"_s + pa + u"\nbrindlewick-task:zz"_s, {u"a"_s}},
        {"robustness: empty", QString(), {}},
        {"robustness: over the cap", pa + u"\n"_s + QString(TaskDrag::maxTextLength, u' '), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titles(TaskDrag::droppedTasks(c.text, tasks)), c.titles);
    }
}
