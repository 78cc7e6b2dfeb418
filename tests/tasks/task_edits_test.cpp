/*
 * Checks the edits offered by a task's detail view: status, project, title and note, due date,
 * reminder, repeat, time block, subtasks and linked note, with the texts shown for them. Each edit
 * is given the current time and stamps the task with it when something really changes, which the
 * tests compare with an old creation time. Edits that touch reminders get a recorder instead of
 * the real service. Every task is saved when it is made, so unsaved changes found later come from
 * the edit being tested.
 */
#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/pomodoro_session.h"
#include "core/store/task_item.h"
#include "core/store/uuid_text.h"
#include "core/tasks/task_edits.h"
#include "fixtures/recording_reminders.h"
#include "transfer/qstring_printing.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

// 5 March 2026 is a Thursday.
QDateTime day(int d, int hour = 0, int minute = 0, int second = 0)
{
    return Dates::make(2026, 3, d, hour, minute, second);
}

// Holds a store in a temporary directory and the reminder recorder. The context is declared after
// the directory and so closes before the files are deleted.
class TaskEditsTest : public ::testing::Test
{
protected:
    const QDateTime now = day(5, 10, 0);
    // Four days before now, so a task that was not stamped cannot be mistaken for one that was.
    const QDateTime created = day(1, 8, 0);

    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
    }

    TaskItem *task(const QString &title, const QDateTime &due = {}, bool hasTime = false)
    {
        TaskItem *t = m_context->insert(
            std::make_unique<TaskItem>(title, due, TaskPriority::none, false, created.toUTC()));
        t->setHasDueTime(hasTime);
        // Leaves the context without pending changes, which the later checks of hasChanges()
        // depend on.
        m_context->save();
        return t;
    }
    // True only for the exact moment now. An edit made with another time, such as now plus 60
    // seconds, does not count, and some tests use that to show that a later call changed nothing.
    bool stamped(const TaskItem &t) const { return t.updatedAt() == now.toUTC(); }

    QTemporaryDir m_dir;
    std::unique_ptr<ModelContext> m_context;
    RecordingReminders m_reminders;
};

TEST_F(TaskEditsTest, StatusControlTicksReopensAndSaves)
{
    // The line is ticked although the task is still open. Marking the task done agrees with it;
    // reopening the task later has to untick it.
    Note *list
        = m_context->insert(std::make_unique<Note>(u"할 일"_s, u"- [x] [[보고서]]\n"_s, created, madeAt));

    TaskItem *report = task(u"보고서"_s, day(5, 14, 0), true);
    TaskEdits::setStatus(*report, TaskStatus::done, m_reminders, now);
    EXPECT_EQ(report->status(), TaskStatus::done);
    EXPECT_EQ(report->completedAt(), now.toUTC());
    EXPECT_FALSE(m_context->hasChanges()) << "the status change is saved";

    // Reopening through the control brings the reminder back and unticks the linked line.
    m_reminders.synced.clear();
    TaskEdits::setStatus(*report, TaskStatus::inProgress, m_reminders, now.addSecs(60));
    EXPECT_EQ(report->status(), TaskStatus::inProgress);
    // Every status but done has to drop the completion time, in progress included.
    EXPECT_FALSE(report->completedAt().isValid());
    EXPECT_EQ(report->updatedAt(), now.addSecs(60).toUTC());
    EXPECT_EQ(m_reminders.synced, QStringList{u"보고서"_s});
    EXPECT_EQ(list->content(), u"- [ ] [[보고서]]\n"_s);
    EXPECT_FALSE(m_context->hasChanges());

    // Choosing the status it already has stamps nothing.
    TaskEdits::setStatus(*report, TaskStatus::inProgress, m_reminders, now.addSecs(120));
    EXPECT_EQ(report->updatedAt(), now.addSecs(60).toUTC());

    // Done again on a done task moves its completion time.
    TaskEdits::setStatus(*report, TaskStatus::done, m_reminders, now);
    TaskEdits::setStatus(*report, TaskStatus::done, m_reminders, now.addSecs(300));
    EXPECT_EQ(report->completedAt(), now.addSecs(300).toUTC());
}

TEST_F(TaskEditsTest, DoneOnARepeatingTaskMovesItOn)
{
    // Choosing done on a repeating task does not finish it. The date moves a week, from the 5th to
    // the 12th, the alert keeps its 30 minutes of lead, and the subtasks are unticked for the next
    // round.
    TaskItem *weekly = task(u"주간 회의"_s, day(5, 9, 0), true);
    weekly->setRepeatType(RepeatType::weekly);
    weekly->setAlertDate(day(5, 8, 30));
    weekly->setSubtasks({Subtask{QUuid::createUuid(), u"안건"_s, true}});
    TaskEdits::setStatus(*weekly, TaskStatus::done, m_reminders, now);
    EXPECT_EQ(weekly->status(), TaskStatus::open);
    EXPECT_EQ(weekly->dueDate(), day(12, 9, 0));
    EXPECT_EQ(weekly->alertDate(), day(12, 8, 30));
    EXPECT_FALSE(weekly->subtasks().first().done);
}

TEST_F(TaskEditsTest, ControlLabels)
{
    // The labels are collected in the order of the code lists, so a status or priority that is
    // added or moved there has to be matched here.
    QStringList status;
    for (const TaskStatus s : TaskCodes::allStatuses)
        status << TaskEdits::statusLabel(s);
    EXPECT_EQ(status, (QStringList{u"시작 전"_s, u"진행 중"_s, u"완료"_s}));
    QStringList priority;
    for (const TaskPriority p : TaskCodes::allPriorities)
        priority << TaskEdits::priorityLabel(p);
    EXPECT_EQ(priority, (QStringList{u"—"_s, u"P3"_s, u"P2"_s, u"P1"_s}));
}

TEST_F(TaskEditsTest, ProjectMenuMovesTheTaskAndStampsRealChangesOnly)
{
    TaskItem *project = task(u"출시"_s);
    project->setIsProject(true);
    TaskItem *t = task(u"문서"_s);
    // The task has no project yet, so taking it out of one is no change and must not stamp it.
    TaskEdits::setProject(*t, nullptr, now);
    EXPECT_EQ(t->updatedAt(), created.toUTC());
    TaskEdits::setProject(*t, project, now);
    EXPECT_EQ(t->project(), project);
    EXPECT_TRUE(stamped(*t));
    // A project put into itself is ignored; otherwise it would be its own parent.
    TaskEdits::setProject(*project, project, now);
    EXPECT_EQ(project->project(), nullptr);
    TaskItem *plain = task(u"평범"_s);
    // The target is an ordinary task, so the earlier project is kept instead of being cleared.
    TaskEdits::setProject(*t, plain, now);
    EXPECT_EQ(t->project(), project) << "only a project holds tasks";
}

TEST_F(TaskEditsTest, TitleAndNoteStampOnlyRealChanges)
{
    TaskItem *t = task(u"회의"_s);
    t->setNote(u"메모"_s);
    // The same Hangul in decomposed form differs in its code units but is the same text to the
    // reader. It counts as unchanged, and the stored title keeps its composed form, which the
    // plain comparison below would otherwise reject.
    TaskEdits::setTitle(*t, u"회의"_s.normalized(QString::NormalizationForm_D), now);
    TaskEdits::setNote(*t, u"메모"_s.normalized(QString::NormalizationForm_D), now);
    EXPECT_EQ(t->updatedAt(), created.toUTC());
    EXPECT_EQ(t->title(), u"회의"_s);
    TaskEdits::setTitle(*t, u"회의록"_s, now);
    EXPECT_EQ(t->title(), u"회의록"_s);
    EXPECT_TRUE(stamped(*t));
    TaskEdits::setNote(*t, u"[[회의록]]"_s, now.addSecs(60));
    EXPECT_EQ(t->note(), u"[[회의록]]"_s);
    EXPECT_EQ(t->updatedAt(), now.addSecs(60).toUTC());
}

TEST_F(TaskEditsTest, DueText)
{
    TaskItem *none = task(u"a"_s);
    // The clock time is shown only when the task says it has one; the same day without that flag
    // reads as a bare date.
    TaskItem *timed = task(u"b"_s, day(4, 14, 5), true);
    TaskItem *allDay = task(u"c"_s, day(4));
    EXPECT_EQ(TaskEdits::dueText(*none), u"없음"_s);
    EXPECT_EQ(TaskEdits::dueText(*timed), u"2026-03-04 14:05"_s);
    EXPECT_EQ(TaskEdits::dueText(*allDay), u"2026-03-04"_s);
}

TEST_F(TaskEditsTest, ReminderChoicesAndLabels)
{
    // Fixes the wording and the order of the menu: none, on time, then growing lead times.
    QStringList labels;
    for (const TaskEdits::ReminderChoice &choice : TaskEdits::reminderChoices())
        labels << choice.label;
    EXPECT_EQ(labels,
        (QStringList{u"없음"_s, u"정시"_s, u"-5m"_s, u"-10m"_s, u"-15m"_s, u"-30m"_s, u"-1h"_s, u"-1d"_s}));

    // The alert is the due moment less the minutes. An all-day task counts from 9:00 instead of
    // midnight, so 1440 minutes before the 5th is 9:00 on the 4th. Zero minutes means on time,
    // while no value means no reminder. Without a due date there is nothing to count from, and no
    // alert is set.
    const struct
    {
        const char *name;
        QDateTime due;
        bool hasTime;
        std::optional<int> minutes;
        QDateTime alert;
        QString label;
    } cases[] = {
        {"30 minutes before a timed task", day(5, 14, 0), true, 30, day(5, 13, 30), u"-30m"_s},
        {"a day before an all-day task's 09:00", day(5), false, 1440, day(4, 9, 0), u"-1d"_s},
        {"on time", day(5, 14, 0), true, 0, day(5, 14, 0), u"정시"_s},
        {"an hour", day(5, 14, 0), true, 60, day(5, 13, 0), u"-1h"_s},
        {"none", day(5, 14, 0), true, std::nullopt, {}, u"없음"_s},
        {"no due date gives no alert", {}, false, 30, {}, u"없음"_s},
    };
    for (const auto &c : cases) {
        TaskItem *t = task(QString::fromUtf8(c.name), c.due, c.hasTime);
        m_reminders.synced.clear();
        TaskEdits::setReminder(*t, c.minutes, m_reminders, now);
        EXPECT_EQ(t->alertDate(), c.alert) << c.name;
        EXPECT_EQ(TaskEdits::reminderLabel(*t), c.label) << c.name;
        // The reminder service is told each time, even if no alert results.
        EXPECT_EQ(m_reminders.synced.size(), 1) << c.name;
        // These tasks start without an alert, so the stamp is expected exactly where one was
        // added.
        EXPECT_EQ(stamped(*t), c.alert.isValid()) << c.name;
    }

    // Alerts set elsewhere.
    const struct
    {
        // A lead time is shown in the largest unit that divides it evenly: 120 minutes is -2h, but
        // 90 stays -90m. Parts of a minute are dropped, so 30 seconds early reads as on time. An
        // alert after the due time, or without one, has no lead and is shown as its own date and
        // time.
        const char *name;
        QDateTime due;
        QDateTime alert;
        QString label;
    } shown[] = {
        {"90 minutes", day(5, 14, 0), day(5, 12, 30), u"-90m"_s},
        {"two hours", day(5, 14, 0), day(5, 12, 0), u"-2h"_s},
        {"two days", day(5, 14, 0), day(3, 14, 0), u"-2d"_s},
        {"30 seconds early reads on time", day(5, 14, 0), day(5, 13, 59, 30), u"정시"_s},
        {"after the due time", day(5, 14, 0), day(5, 15, 0), u"03-05 15:00"_s},
        {"without a due date", {}, day(6, 8, 15), u"03-06 08:15"_s},
    };
    for (const auto &c : shown) {
        TaskItem *t = task(QString::fromUtf8(c.name), c.due, c.due.isValid());
        t->setAlertDate(c.alert);
        EXPECT_EQ(TaskEdits::reminderLabel(*t), c.label) << c.name;
    }
}

TEST_F(TaskEditsTest, RepeatItemsAndLabels)
{
    // Due on Tuesday 3 March.
    const QDateTime tuesday = day(3, 9, 0);
    QStringList items;
    // The bar marks an entry that has a divider above it, so the grouping of the menu is checked
    // in the same comparison as its texts.
    for (const TaskEdits::RepeatChoice &choice : TaskEdits::repeatChoices())
        items << (choice.dividerBefore ? u"| "_s : QString())
                + TaskEdits::repeatChoiceText(choice.type, choice.interval, tuesday, now);
    EXPECT_EQ(items,
        (QStringList{u"없음"_s, u"매일"_s, u"매주"_s, u"2주마다"_s, u"3주마다"_s, u"매월 (같은 날짜)"_s,
            u"| 매월 첫째 주 화요일"_s, u"매월 둘째 주 화요일"_s, u"매월 셋째 주 화요일"_s,
            u"매월 넷째 주 화요일"_s, u"매월 마지막 주 화요일"_s, u"| 매년"_s}));
    // Without a due date the weekday is today's (a Thursday).
    EXPECT_EQ(TaskEdits::repeatChoiceText(RepeatType::monthlyWeekday, 1, {}, now), u"매월 첫째 주 목요일"_s);

    TaskItem *t = task(u"반복"_s, tuesday, true);
    EXPECT_EQ(TaskEdits::repeatLabel(*t), u"없음"_s);
    t->setRepeatType(RepeatType::monthly);
    // The menu offers a monthly repeat only with interval 1. Type and interval both have to match
    // for a tick, so this rule ticks nothing.
    t->setRepeatInterval(2);
    // Every two months checks no item.
    for (const TaskEdits::RepeatChoice &choice : TaskEdits::repeatChoices())
        EXPECT_FALSE(TaskEdits::isCurrentRepeat(*t, choice));
    // A stored code outside the known repeats counts as no repeat: the first entry is ticked and
    // the label says none.
    t->setRepeatRaw(42);
    EXPECT_TRUE(TaskEdits::isCurrentRepeat(*t, TaskEdits::repeatChoices().first()));
    EXPECT_EQ(TaskEdits::repeatLabel(*t), u"없음"_s);
    TaskItem *undated = task(u"날짜 없음"_s);
    // The label is not given the current time, unlike the menu texts, so without a due date it has
    // no weekday to name and falls back to a general wording.
    undated->setRepeatType(RepeatType::monthlyWeekday);
    undated->setRepeatInterval(2);
    EXPECT_EQ(TaskEdits::repeatLabel(*undated), u"매월 N째 주"_s);
}

TEST_F(TaskEditsTest, SetRepeat)
{
    TaskItem *undated = task(u"운동"_s);
    // A repeat needs a date to count from, so an undated task gets the start of today, without a
    // due time.
    TaskEdits::setRepeat(*undated, RepeatType::weekly, 1, m_reminders, now);
    EXPECT_EQ(undated->repeatType(), RepeatType::weekly);
    EXPECT_EQ(undated->dueDate(), day(5)) << "a repeating task gets today as due date";
    EXPECT_FALSE(undated->hasDueTime());
    EXPECT_TRUE(stamped(*undated));
    EXPECT_EQ(m_reminders.synced, QStringList{u"운동"_s});
    EXPECT_FALSE(m_context->hasChanges()) << "the repeat choice saves";
    // Entries 2 and 3 are both weekly and differ only in the interval, 1 and 2 weeks, so this pair
    // shows that the interval takes part in the match.
    EXPECT_TRUE(TaskEdits::isCurrentRepeat(*undated, TaskEdits::repeatChoices()[2]));
    EXPECT_FALSE(TaskEdits::isCurrentRepeat(*undated, TaskEdits::repeatChoices()[3]));

    TaskEdits::setRepeat(*undated, RepeatType::weekly, 3, m_reminders, now);
    EXPECT_EQ(TaskEdits::repeatLabel(*undated), u"3주마다"_s);
    // Going back to no repeat also puts the interval back from 3 to 1, while the date set earlier
    // stays.
    TaskEdits::setRepeat(*undated, RepeatType::none, 1, m_reminders, now);
    EXPECT_EQ(undated->repeatInterval(), 1);
    EXPECT_EQ(undated->dueDate(), day(5)) << "no repeat keeps the due date";

    TaskItem *plain = task(u"그대로"_s);
    // No repeat on a task that has none changes nothing, so it neither gets a due date nor a
    // stamp.
    TaskEdits::setRepeat(*plain, RepeatType::none, 1, m_reminders, now);
    EXPECT_FALSE(plain->dueDate().isValid());
    EXPECT_FALSE(stamped(*plain)) << "the rule it already had";
}

TEST_F(TaskEditsTest, TimeBlockTexts)
{
    QStringList items;
    // The texts come from the minutes alone: hours first, then what is left, so 90 reads 1h 30m
    // and 120 just 2h.
    for (const int minutes : TaskEdits::blockChoices())
        items << TaskEdits::blockChoiceText(minutes);
    EXPECT_EQ(items, (QStringList{u"없음"_s, u"15m"_s, u"30m"_s, u"45m"_s, u"1h"_s, u"1h 30m"_s, u"2h"_s}));
    // Besides the length, the label says whether the block shows in the calendar; with no block it
    // tells the user to drag the task there.
    EXPECT_EQ(TaskEdits::blockLabel(90), u"1h 30m · 캘린더 표시"_s);
    EXPECT_EQ(TaskEdits::blockLabel(0), u"없음 · 캘린더에 끌어다 놓기"_s);
    TaskItem *t = task(u"블록"_s, day(5, 14, 0), true);
    TaskEdits::setBlock(*t, 90, now);
    EXPECT_EQ(t->blockMinutes(), 90);
    EXPECT_TRUE(stamped(*t));
}

TEST_F(TaskEditsTest, DuePicker)
{
    using TaskEdits::DueDraft;
    // Opening.
    EXPECT_EQ(TaskEdits::openDraft(*task(u"없음"_s), now), (DueDraft{day(5, 9, 0), false}));
    // The picker always needs some clock time. An all-day task opens at 9:00 with the time
    // switched off, and an undated task does the same on today's date.
    EXPECT_EQ(TaskEdits::openDraft(*task(u"종일"_s, day(8)), now), (DueDraft{day(8, 9, 0), false}));
    EXPECT_EQ(
        TaskEdits::openDraft(*task(u"시각"_s, day(8, 14, 30), true), now), (DueDraft{day(8, 14, 30), true}));
    // Quick days keep the time of day.
    EXPECT_EQ(TaskEdits::draftOnDay({day(8, 14, 30), true}, 1, now), (DueDraft{day(6, 14, 30), true}));
    EXPECT_EQ(TaskEdits::draftOnDay({day(8, 14, 30), true}, 7, now), (DueDraft{day(12, 14, 30), true}));

    // An alert moves along with the due moment. Due at 10:00 with an alert at 9:30, moved to 11:00
    // the next day, it rings at 10:30. With the time switched off, the due moment becomes
    // midnight, so the same 30 minutes lead back to 23:30 on the day before. If there was no due
    // date there is no lead to keep, and the alert stays where it was.
    const struct
    {
        const char *name;
        QDateTime due;
        bool hasTime;
        QDateTime alert;
        DueDraft draft;
        QDateTime dueAfter;
        QDateTime alertAfter;
    } cases[] = {
        {"no due date, applied untouched", {}, false, {}, {day(5, 9, 0), false}, day(5), {}},
        {"alert keeps its lead time", day(6, 10, 0), true, day(6, 9, 30), {day(7, 11, 0), true},
            day(7, 11, 0), day(7, 10, 30)},
        {"time switched off moves the alert back", day(6, 10, 0), true, day(6, 9, 30), {day(6, 10, 0), false},
            day(6), day(5, 23, 30)},
        {"an alert without a due date stays", {}, false, day(6, 8, 0), {day(7, 9, 0), false}, day(7),
            day(6, 8, 0)},
    };
    for (const auto &c : cases) {
        TaskItem *t = task(QString::fromUtf8(c.name), c.due, c.hasTime);
        t->setAlertDate(c.alert);
        // Only a timed task is given a block, since a block needs a time to start at; switching
        // the time off has to bring it back to 0.
        t->setBlockMinutes(c.hasTime ? 30 : 0);
        m_reminders.synced.clear();
        TaskEdits::applyDue(*t, c.draft, m_reminders, now);
        EXPECT_EQ(t->dueDate(), c.dueAfter) << c.name;
        EXPECT_EQ(t->hasDueTime(), c.draft.hasTime) << c.name;
        EXPECT_EQ(t->alertDate(), c.alertAfter) << c.name;
        EXPECT_EQ(t->blockMinutes(), c.draft.hasTime ? 30 : 0) << c.name;
        EXPECT_TRUE(stamped(*t)) << c.name;
        EXPECT_EQ(m_reminders.synced.size(), 1) << c.name;
    }

    TaskItem *alerted = task(u"알림"_s, day(6, 10, 0), true);
    alerted->setAlertDate(day(6, 9, 30));
    alerted->setBlockMinutes(60);
    // Unlike moving the date, removing it also removes the alert, and the reminder service is told
    // so.
    TaskEdits::removeDue(*alerted, m_reminders, now);
    EXPECT_FALSE(alerted->dueDate().isValid());
    EXPECT_FALSE(alerted->hasDueTime());
    EXPECT_EQ(alerted->blockMinutes(), 0);
    EXPECT_FALSE(alerted->alertDate().isValid());
    EXPECT_EQ(m_reminders.synced.last(), u"알림"_s);
}

TEST_F(TaskEditsTest, Subtasks)
{
    TaskItem *t = task(u"장보기"_s);
    EXPECT_EQ(TaskEdits::subtasksHeading(*t), u"Subtasks 0/0"_s);
    // Blanks alone make no subtask, including the full-width space. The call reports false and
    // leaves the stamp alone.
    EXPECT_FALSE(TaskEdits::addSubtask(*t, u" \t\u3000"_s, now));
    EXPECT_FALSE(stamped(*t));
    ASSERT_TRUE(TaskEdits::addSubtask(*t, u"  우유 사기  "_s, now));
    ASSERT_TRUE(TaskEdits::addSubtask(*t, u"빵"_s, now));
    // The same title twice is allowed; subtasks are told apart by id, which the removal at the end
    // relies on.
    ASSERT_TRUE(TaskEdits::addSubtask(*t, u"빵"_s, now));
    ASSERT_EQ(t->subtasks().size(), 3);
    EXPECT_EQ(t->subtasks().first().title, u"우유 사기"_s);
    EXPECT_FALSE(t->subtasks().first().done);
    EXPECT_TRUE(stamped(*t));
    EXPECT_EQ(TaskEdits::subtasksHeading(*t), u"Subtasks 0/3"_s);

    // The id is copied from the list, so it stays valid through the edits that follow.
    const QUuid second = t->subtasks()[1].id;
    TaskEdits::toggleSubtask(*t, second, now);
    EXPECT_EQ(TaskEdits::subtasksHeading(*t), u"Subtasks 1/3"_s);
    TaskEdits::toggleSubtask(*t, second, now);
    EXPECT_EQ(TaskEdits::subtasksHeading(*t), u"Subtasks 0/3"_s);

    // An identical title, also in decomposed Hangul, stamps nothing.
    const QDateTime later = now.addSecs(60);
    TaskEdits::renameSubtask(*t, second, u"빵"_s.normalized(QString::NormalizationForm_D), later);
    // The rename was made with the later time, so a stamp that still equals now shows that it was
    // ignored.
    EXPECT_TRUE(stamped(*t));
    TaskEdits::renameSubtask(*t, second, u"식빵"_s, later);
    EXPECT_EQ(t->subtasks()[1].title, u"식빵"_s);
    EXPECT_EQ(t->updatedAt(), later.toUTC());

    // Equal titles are removed one at a time, by id.
    const QUuid third = t->subtasks()[2].id;
    // Brings back two subtasks with the same title, so removing one by title would not be able to
    // tell them apart.
    TaskEdits::renameSubtask(*t, second, u"빵"_s, later);
    TaskEdits::removeSubtask(*t, second, later);
    ASSERT_EQ(t->subtasks().size(), 2);
    EXPECT_EQ(t->subtasks()[0].title, u"우유 사기"_s);
    EXPECT_EQ(t->subtasks()[1].id, third);
}

TEST_F(TaskEditsTest, LinkedNoteLinksTheTask)
{
    TaskItem *report = task(u"보고서"_s, day(5, 14, 0), true);
    Note *note = TaskEdits::createLinkedNote(*report, now);
    // Ends the test on a null result, before the lines below read through the pointer.
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->title(), u"보고서"_s);
    // The note begins with the link back to the task, followed by a blank line to write on.
    EXPECT_EQ(note->content(), u"[[보고서]]\n\n"_s);
    // The note takes the day of the due date and drops its clock time of 14:00.
    EXPECT_EQ(note->date(), day(5));
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_EQ(TaskEdits::linkedNoteLabel(*note), u"[[보고서]] ↗"_s);

    // The empty title goes into the content as it is, as an empty link. Only the label replaces
    // it, with the words for an untitled note.
    TaskItem *untitled = task(QString());
    Note *empty = TaskEdits::createLinkedNote(*untitled, now);
    EXPECT_EQ(empty->content(), u"[[]]\n\n"_s);
    EXPECT_EQ(empty->date(), day(5)) << "today without a due date";
    EXPECT_EQ(TaskEdits::linkedNoteLabel(*empty), u"[[제목 없음]] ↗"_s);
}

TEST_F(TaskEditsTest, FocusSummaryAndFooter)
{
    TaskItem *t = task(u"집중"_s);
    const QString id = UuidText::format(t->uid());
    // Owns the sessions while the list passes plain pointers. When the vector grows it moves the
    // owning pointers and not the sessions, so the addresses in the list stay valid.
    std::vector<std::unique_ptr<PomodoroSession>> owned;
    QList<PomodoroSession *> sessions;
    const auto session = [&](int seconds, bool completed, const QString &taskID) {
        owned.push_back(
            std::make_unique<PomodoroSession>(u"집중"_s, now, now, seconds, completed, taskID, madeAt));
        sessions.append(owned.back().get());
    };
    EXPECT_EQ(TaskEdits::focusSummary(*t, sessions, 25), u"기록 없음"_s);
    // Three sessions carry this task's id. The two completed ones are counted, but the time adds
    // up all three: 1500 + 1500 + 600 = 3600 seconds, shown as 1h. The session without an id and
    // the one whose id has text in front of it are left out, because the id has to match as a
    // whole.
    session(1500, true, id);
    session(1500, true, id);
    session(600, false, id);
    session(1500, true, QString());
    session(1500, true, u"task-"_s + id);
    EXPECT_EQ(TaskEdits::focusSummary(*t, sessions, 25), u"2 × 25m · 1h"_s);
    // The last argument only sets the length shown per session. With 0 the text still says 25m,
    // and with 50 the total stays 1h because it comes from the recorded seconds.
    EXPECT_EQ(TaskEdits::focusSummary(*t, sessions, 0), u"2 × 25m · 1h"_s);
    EXPECT_EQ(TaskEdits::focusSummary(*t, sessions, 50), u"2 × 50m · 1h"_s);

    // Both stamps are stored in UTC and shown as the clock times they were made from: the creation
    // with its day, the change at 16:45 with the time only.
    t->setUpdatedAt(day(5, 16, 45).toUTC());
    EXPECT_EQ(TaskEdits::footerText(*t), u"C 03-01 08:00 · M 16:45"_s);
}

} // namespace
