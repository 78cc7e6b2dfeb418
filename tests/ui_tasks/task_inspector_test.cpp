/*
 * Drives the inspector of the selected task inside a real tasks screen and compares what its
 * widgets show with what the task holds. A test inserts tasks and notes into the fixture's
 * context, opens the screen, selects a task by writing its id to the shared state, and then acts
 * through keys, clicks and menu actions. Changes also go the other way, made straight on the task
 * as a sync would make them, to see that the widgets follow without losing typed text. After most
 * changes settle() runs the queued events before the result is read.
 */
#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/pomodoro_session.h"
#include "core/store/settings_table.h"
#include "core/store/uuid_text.h"
#include "core/tasks/task_edits.h"
#include "fixtures/shell_fixture.h"
#include "transfer/qstring_printing.h"
#include "ui/design/ghost_button.h"
#include "ui/design/link_button.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_empty_state.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/mono_style.h"
#include "ui/design/mono_toggle.h"
#include "ui/design/overlay_panel.h"
#include "ui/design/placeholder_text_editor.h"
#include "ui/design/section_label.h"
#include "ui/design/theme_scope.h"
#include "ui/design/value_button.h"
#include "ui/study/study_task_notes.h"
#include "ui/tasks/due_picker.h"
#include "ui/tasks/task_inspector.h"
#include "ui/tasks/tasks_screen.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace {

// Turns a menu into a list that can be compared in one check, with "|" for a separator, so
// positions in the list match positions in the menu.
QStringList texts(const QMenu *menu)
{
    QStringList items;
    for (const QAction *item : menu->actions())
        items.append(item->isSeparator() ? u"|"_s : item->text());
    return items;
}

// Types `text` a character at a time, as key presses that carry Korean text do.
void type(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        // The text travels in the event under Key_unknown, as a Hangul syllable has no key code of
        // its own. sendEvent() delivers it at once, so the field has handled the character before
        // the next one is made.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

// Finds an entry by its exact text, or null. The callers trigger the result directly, so the text
// must match in full; a repeat rule that is in force, for one, reads "✓ 매주" and no longer "매주".
QAction *item(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

class TaskInspectorTest : public ShellFixture
{
protected:
    // The base fixture is set up first, then its clock is pinned, so "today" is the same on every
    // run: a task due on day(4) is overdue and one on day(5) is not yet.
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Thursday 5 March 2026, 10:00.
        m_clock.setNow(Dates::make(2026, 3, 5, 10, 0));
    }
    // Called after the tasks are added in these tests. The default width is enough for the
    // inspector's own column; at 900 the inspector moves to a panel over the screen.
    void open(int width = 1440)
    {
        m_screen = std::make_unique<TasksScreen>(m_environment);
        m_themes.install(m_screen.get());
        m_screen->resize(width, 900);
        m_screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_screen.get()));
        settle();
    }
    void settle() { QCoreApplication::processEvents(); }
    QDateTime day(int d, int hour = 0, int minute = 0) const { return Dates::make(2026, 3, d, hour, minute); }
    // The context takes ownership and the returned pointer is borrowed. The creation time is
    // always 1 March, 08:00, whatever the clock says, which is where the footer's "C 03-01 08:00"
    // comes from. Whether the due date has a time is a flag of its own, so day(5) alone means the
    // whole day.
    TaskItem *add(const QString &title, const QDateTime &due = {}, bool hasTime = false)
    {
        TaskItem *t = m_context->insert(
            std::make_unique<TaskItem>(title, due, TaskPriority::none, false, day(1, 8, 0).toUTC()));
        t->setHasDueTime(hasTime);
        m_context->save();
        return t;
    }
    Note *note(const QString &title, const QString &content, const QDateTime &date)
    {
        Note *n = m_context->insert(std::make_unique<Note>(title, content, date, m_clock.now()));
        m_context->save();
        return n;
    }
    // Selects through the shared state, not by a click in the list, so the inspector is reached
    // the way any other part of the program would reach it.
    void select(const TaskItem *task)
    {
        m_state->setSelectedTaskID(task->uid());
        settle();
    }
    TaskInspector &inspector() { return *m_screen->inspector(); }

    // Null until open() runs, so inspector() may be called only after it. As a member of the
    // derived class it is destroyed before the base fixture's own members.
    std::unique_ptr<TasksScreen> m_screen;
};

TEST_F(TaskInspectorTest, PlacementFollowsTheWidthAndTheSelection)
{
    TaskItem *task = add(u"보고서"_s, day(5));
    open(1440);
    EXPECT_TRUE(m_screen->inspectorColumn()->isVisible());
    // The inspector's 360 and the scroll bar beside it.
    EXPECT_EQ(m_screen->inspectorColumn()->width(), 360 + MonoStyle::scrollBarExtent);
    EXPECT_TRUE(m_screen->noSelection()->isVisible());
    EXPECT_EQ(m_screen->noSelection()->label(), u"NO SELECTION"_s);
    EXPECT_EQ(m_screen->noSelection()->message(), u"할 일을 선택하면 여기에서 편집합니다."_s);

    select(task);
    EXPECT_FALSE(m_screen->noSelection()->isVisible());
    EXPECT_EQ(inspector().task(), task);
    EXPECT_TRUE(inspector().isVisible());
    EXPECT_EQ(inspector().titleField()->toPlainText(), u"보고서"_s);

    // Narrower: the same task in the panel over the screen.
    m_screen->resize(900, 900);
    settle();
    EXPECT_EQ(m_screen->layoutClass(), LayoutClass::medium);
    EXPECT_FALSE(m_screen->inspectorColumn()->isVisible());
    ASSERT_TRUE(m_screen->inspectorPanel());
    EXPECT_TRUE(m_screen->inspectorPanel()->isVisible());
    EXPECT_EQ(m_screen->inspectorPanel()->panelWidth(), 360 + MonoStyle::scrollBarExtent);
    EXPECT_EQ(inspector().task(), task);
    EXPECT_TRUE(inspector().isVisible());
    // A window too short for the whole inspector scrolls it; the bar never narrows it.
    m_screen->resize(900, 400);
    settle();
    EXPECT_GE(inspector().width(), inspector().minimumSizeHint().width());

    // Closing the panel clears the selection.
    Q_EMIT m_screen->inspectorPanel()->closeRequested();
    settle();
    EXPECT_TRUE(m_state->selectedTaskID().isNull());
    EXPECT_EQ(inspector().task(), nullptr);

    // Deleted elsewhere while shown in the wide column: the empty state, the id stays.
    m_screen->resize(1440, 900);
    // The task has to be selected again, because closing the panel cleared the selection.
    select(task);
    EXPECT_FALSE(m_screen->noSelection()->isVisible());
    m_context->remove(task);
    settle();
    EXPECT_TRUE(m_screen->noSelection()->isVisible());
    // A delete through the inspector itself does clear the selection, as DeleteAsksFirst checks; a
    // removal elsewhere must not touch it.
    EXPECT_EQ(m_state->selectedTaskID(), task->uid());
}

// One task goes through the whole grid, and later steps rest on earlier ones: the reminder and the
// weekday rule are worked out from the due date of 4 March, 14:00, until the end of the test takes
// away first the time and then the date.
TEST_F(TaskInspectorTest, GridShowsAndEditsTheFields)
{
    TaskItem *project = add(u"출시"_s);
    project->setIsProject(true);
    project->setColorHex(u"#2F6FDE"_s);
    m_context->save();
    TaskItem *task = add(u"문서"_s, day(4, 14, 0), true);
    open();
    select(task);
    TaskInspector &ins = inspector();

    EXPECT_EQ(ins.statusControl()->selection().toInt(), 0);
    EXPECT_EQ(ins.dueButton()->text(), u"2026-03-04 14:00"_s);
    EXPECT_EQ(ins.dueButton()->tone(), ToneLabel::Tone::danger) << "overdue";
    EXPECT_TRUE(ins.showsBlockRow());
    EXPECT_EQ(ins.projectButton()->text(), u"없음"_s);
    EXPECT_EQ(ins.projectButton()->tone(), ToneLabel::Tone::muted);
    EXPECT_EQ(ins.reminderButton()->text(), u"없음"_s);
    EXPECT_EQ(ins.repeatButton()->text(), u"없음"_s);
    EXPECT_EQ(ins.blockButton()->text(), u"없음 · 캘린더에 끌어다 놓기"_s);
    EXPECT_EQ(ins.focusText()->text(), u"기록 없음"_s);
    EXPECT_EQ(ins.footer()->text(), u"C 03-01 08:00 · M 08:00"_s);

    // Status: done through the control ticks it and saves; the overdue mark goes.
    ins.statusControl()->setFocus();
    // End moves to the last segment, whose value is 2 for done, and Home to the first, 0 for open.
    QTest::keyClick(ins.statusControl(), Qt::Key_End);
    settle();
    EXPECT_EQ(task->status(), TaskStatus::done);
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_EQ(ins.statusControl()->selection().toInt(), 2);
    EXPECT_EQ(ins.dueButton()->tone(), ToneLabel::Tone::text);
    // Back to open, so the steps below work on a task that is not done.
    QTest::keyClick(ins.statusControl(), Qt::Key_Home);
    settle();
    EXPECT_EQ(task->status(), TaskStatus::open);

    // Priority: the high segment takes the danger colour.
    QTest::keyClick(ins.priorityControl(), Qt::Key_End);
    // Read without settle(): the key press has written the priority by the time it returns.
    EXPECT_EQ(task->priority(), TaskPriority::high);

    // Project menu.
    EXPECT_EQ(texts(ins.projectMenu()), (QStringList{u"없음"_s, u"출시"_s}));
    // The menu offered only "출시", the item marked as a project, and not the task "문서" itself.
    item(ins.projectMenu(), u"출시"_s)->trigger();
    settle();
    EXPECT_EQ(task->project(), project);
    EXPECT_EQ(ins.projectButton()->text(), u"출시"_s);
    EXPECT_EQ(ins.projectButton()->dot(), QColor(u"#2F6FDE"_s));

    // Reminder.
    EXPECT_EQ(texts(ins.reminderMenu()),
        (QStringList{u"없음"_s, u"정시"_s, u"-5m"_s, u"-10m"_s, u"-15m"_s, u"-30m"_s, u"-1h"_s, u"-1d"_s}));
    item(ins.reminderMenu(), u"-30m"_s)->trigger();
    settle();
    // Thirty minutes before 14:00 is 13:30 on the same day. The time is already past by the test's
    // clock, and the choice is still stored.
    EXPECT_EQ(task->alertDate(), day(4, 13, 30));
    EXPECT_EQ(ins.reminderButton()->text(), u"-30m"_s);
    EXPECT_EQ(ins.reminderButton()->tone(), ToneLabel::Tone::text);

    // Repeat: the current rule carries the check mark.
    item(ins.repeatMenu(), u"매주"_s)->trigger();
    settle();
    EXPECT_EQ(task->repeatType(), RepeatType::weekly);
    EXPECT_EQ(ins.repeatButton()->text(), u"매주"_s);
    const QStringList repeat = texts(ins.repeatMenu());
    // The mark is part of the entry's text. Index 2 is the third entry, and the separator at 6
    // parts the plain rules from those worked out from the due date.
    EXPECT_EQ(repeat.at(2), u"✓ 매주"_s);
    EXPECT_EQ(repeat.at(6), u"|"_s);
    // 5 March 2026 is a Thursday, so the due date, the 4th, is a Wednesday and the first one of
    // its month.
    EXPECT_EQ(repeat.at(7), u"매월 첫째 주 수요일"_s) << "the weekday of the due date";

    // Block, and the row goes with the due time.
    item(ins.blockMenu(), u"1h 30m"_s)->trigger();
    settle();
    EXPECT_EQ(ins.blockButton()->text(), u"1h 30m · 캘린더 표시"_s);
    // Set on the task directly and not through the inspector, to see that the row follows the
    // task's data.
    task->setHasDueTime(false);
    settle();
    EXPECT_FALSE(ins.showsBlockRow());

    // Without a due date only "없음" can be chosen.
    task->setDueDate({});
    settle();
    EXPECT_EQ(ins.dueButton()->text(), u"없음"_s);
    EXPECT_EQ(ins.dueButton()->tone(), ToneLabel::Tone::muted);
    // A reminder is counted back from the due date, so without one every offset is disabled and
    // "없음" stays enabled.
    for (const QAction *choice : ins.reminderMenu()->actions())
        EXPECT_EQ(choice->isEnabled(), choice->text() == u"없음"_s) << choice->text().toStdString();
}

TEST_F(TaskInspectorTest, DuePickerAppliesTheScratchChoice)
{
    TaskItem *task = add(u"회의"_s, day(6, 10, 0), true);
    // The reminder stands 30 minutes before the due time; the check after apply looks for that
    // same distance.
    task->setAlertDate(day(6, 9, 30));
    m_context->save();
    open();
    select(task);
    DuePicker *picker = inspector().openDuePicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->draft(), (TaskEdits::DueDraft{day(6, 10, 0), true}));
    EXPECT_TRUE(picker->timeSwitch()->isChecked());
    EXPECT_FALSE(picker->timeField()->isHidden());

    // The third quick day counts from today and not from the task's date: 5 + 7 = 12, where the
    // task's 6 March would give 13. The 10:00 of the draft is kept.
    QTest::mouseClick(picker->quickDays().at(2), Qt::LeftButton);
    EXPECT_EQ(picker->draft().date, day(12, 10, 0)) << "next week from today, same time";
    EXPECT_EQ(task->dueDate(), day(6, 10, 0)) << "nothing written before apply";
    QTest::mouseClick(picker->timeSwitch(), Qt::LeftButton);
    EXPECT_TRUE(picker->timeField()->isHidden());
    QTest::mouseClick(picker->applyButton(), Qt::LeftButton);
    settle();
    // With the time switched off the due date falls to midnight of the 12th, and the reminder
    // keeps its 30 minutes before it, which is 23:30 on the 11th.
    EXPECT_EQ(task->dueDate(), day(12));
    EXPECT_FALSE(task->hasDueTime());
    EXPECT_EQ(task->alertDate(), day(11, 23, 30));
    EXPECT_EQ(inspector().dueButton()->text(), u"2026-03-12"_s);
    // The picker goes away through the event loop, so the test waits until the inspector no longer
    // has one. The old pointer must not be used after this; the next call gives a new picker.
    ASSERT_TRUE(QTest::qWaitFor([this] { return inspector().duePicker() == nullptr; }));

    picker = inspector().openDuePicker();
    // Clearing writes at once, without the apply button, and takes the reminder along with the
    // date it was counted from.
    QTest::mouseClick(picker->clearButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(task->dueDate().isValid());
    EXPECT_FALSE(task->alertDate().isValid());
}

TEST_F(TaskInspectorTest, SubtasksNoteAndLinkedNotes)
{
    TaskItem *task = add(u"보고서"_s, day(5, 14, 0), true);
    Note *minutes = note(u"회의록"_s, u"내용"_s, day(2));
    // A note is linked when its content names the task's title in double brackets, here inside a
    // checklist line. "회의록" does not, so it is missing from the list until the task's own note
    // names it.
    Note *linker = note(u"주간"_s, u"- [ ] [[보고서]]"_s, day(3));
    open();
    select(task);
    TaskInspector &ins = inspector();
    EXPECT_EQ(ins.subtasksHeading()->text(), u"Subtasks 0/0"_s);
    EXPECT_EQ(ins.noteEditor()->placeholderText(), u"메모 — [[노트 제목]]으로 연결"_s);
    EXPECT_EQ(ins.linkedNotes(), QList<Note *>{linker});

    ins.addSubtaskField()->setText(u"  우유 사기  "_s);
    QTest::keyClick(ins.addSubtaskField(), Qt::Key_Return);
    settle();
    ASSERT_EQ(task->subtasks().size(), 1);
    EXPECT_EQ(task->subtasks().first().title, u"우유 사기"_s);
    EXPECT_TRUE(ins.addSubtaskField()->text().isEmpty());
    ASSERT_EQ(ins.subtaskRows().size(), 1);
    EXPECT_EQ(ins.subtasksHeading()->text(), u"Subtasks 0/1"_s);
    // Spaces alone add nothing and stay in the field, while a real title is trimmed and empties
    // it. That no subtask came of them shows further down, where removing the single row leaves
    // the list empty.
    ins.addSubtaskField()->setText(u"  "_s);
    QTest::keyClick(ins.addSubtaskField(), Qt::Key_Return);
    EXPECT_EQ(ins.addSubtaskField()->text(), u"  "_s);

    // The same row is used for the tick, the typing and the removal, so the inspector has to keep
    // the row object while its subtask changes. After the removal the pointer is not used again.
    SubtaskRow *row = ins.subtaskRows().first();
    QTest::mouseClick(row->checkbox(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(task->subtasks().first().done);
    EXPECT_EQ(ins.subtasksHeading()->text(), u"Subtasks 1/1"_s);
    EXPECT_TRUE(row->titleField()->font().strikeOut());
    row->titleField()->setFocus();
    QTest::keyClicks(row->titleField(), u"!"_s);
    // Read with no settle() between: a keystroke in the title is written to the subtask straight
    // away.
    EXPECT_EQ(task->subtasks().first().title, u"우유 사기!"_s);
    QTest::mouseClick(row->removeButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(task->subtasks().isEmpty());
    EXPECT_TRUE(ins.subtaskRows().isEmpty());

    // A link in the task's note lists that note too, in the order of the notes, newest first.
    ins.noteEditor()->setFocus();
    type(ins.noteEditor(), u"[[회의록]]"_s);
    settle();
    EXPECT_EQ(task->note(), u"[[회의록]]"_s);
    // "주간" is dated the 3rd and "회의록" the 2nd, so the note linked last in time still comes second.
    EXPECT_EQ(ins.linkedNotes(), (QList<Note *>{linker, minutes}));
    ASSERT_EQ(ins.linkedButtons().size(), 2);
    EXPECT_EQ(ins.linkedButtons().at(1)->text(), u"[[회의록]] ↗"_s);
    QTest::mouseClick(ins.linkedButtons().at(1), Qt::LeftButton);
    EXPECT_EQ(m_state->tab(), MainTab::notes);
    EXPECT_EQ(m_state->selectedNoteID(), minutes->uid());

    // Back from the notes tab that the link opened; otherwise the check after the next click would
    // hold even if the click did nothing.
    m_state->setTab(MainTab::tasks);
    QTest::mouseClick(ins.createLinkedButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(m_state->tab(), MainTab::notes);
    const QList<Note *> made
        = m_context->fetch<Note>([](const Note &n) { return n.content() == u"[[보고서]]\n\n"_s; });
    ASSERT_EQ(made.size(), 1);
    // Dated 5 March at midnight, with neither the task's 14:00 nor the clock's 10:00 in it.
    EXPECT_EQ(made.first()->date(), day(5));
    EXPECT_TRUE(ins.linkedNotes().contains(made.first()));
}

// A change of the task made elsewhere (a sync) while the user types in a field of the inspector
// leaves the typed text in the field, and the typed text is the task's once the user leaves it.
TEST_F(TaskInspectorTest, WhatIsBeingTypedOutlivesAChangeFromElsewhere)
{
    TaskItem *task = add(u"보고서"_s);
    open();
    // Qt sends focus changes to widgets of the active window, and this test depends on a field
    // gaining and losing focus, so being shown is not enough.
    m_screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_screen.get()));
    select(task);
    TaskInspector &ins = inspector();
    // For each field: how to read what it displays, how to change the task behind its back, and
    // how to read what the task holds.
    const struct
    {
        const char *name;
        QPlainTextEdit *field;
        std::function<QString()> shown;
        std::function<void(const QString &)> changeElsewhere;
        std::function<QString()> stored;
    } fields[] = {
        {"the title", ins.titleField(), [&] { return ins.titleField()->toPlainText(); },
            [&](const QString &text) { task->setTitle(text); }, [&] { return task->title(); }},
        {"the note", ins.noteEditor(), [&] { return ins.noteEditor()->text(); },
            [&](const QString &text) { task->setNote(text); }, [&] { return task->note(); }},
    };
    for (const auto &f : fields) {
        SCOPED_TRACE(f.name);
        f.field->setFocus();
        f.changeElsewhere(u"처음"_s);
        settle();
        EXPECT_EQ(f.shown(), u"처음"_s); // not typed in yet: it follows
        // The new text came from outside, so the cursor is put at its end first; the typed part
        // then follows "처음".
        f.field->moveCursor(QTextCursor::End);
        type(f.field, u" 쓰는 중"_s);
        f.changeElsewhere(u"다른 곳"_s);
        settle();
        EXPECT_EQ(f.shown(), u"처음 쓰는 중"_s);
        // Moving the focus away is what stores the typed text. It wins over "다른 곳", and it is in
        // the task before any queued event runs.
        ins.addSubtaskField()->setFocus();
        EXPECT_EQ(f.stored(), u"처음 쓰는 중"_s);
    }
}

// A subtask's title being typed stays with its subtask while others come and go, and comes back
// with what was typed when its subtask is taken out elsewhere; a subtask typed but not added joins
// the task it was typed for when another task is shown.
TEST_F(TaskInspectorTest, ASubtaskBeingTypedOutlivesAChangeFromElsewhere)
{
    TaskItem *task = add(u"보고서"_s);
    TaskItem *other = add(u"다른 일"_s);
    for (const QString &title : {u"첫째"_s, u"둘째"_s})
        TaskEdits::addSubtask(*task, title, m_clock.now());
    open();
    m_screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_screen.get()));
    select(task);
    TaskInspector &ins = inspector();
    ASSERT_EQ(ins.subtaskRows().size(), 2);
    SubtaskRow *row = ins.subtaskRows().at(1);
    // Kept as a value, since the list it is read from is replaced below.
    const QUuid second = task->subtasks().at(1).id;
    row->titleField()->setFocus();
    row->titleField()->end(false);
    type(row->titleField(), u" 고침"_s);

    // The whole list is copied, cut and set again, as a change from a sync would arrive. Taking
    // out the first subtask moves the typed one from index 1 to 0.
    QList<Subtask> subtasks = task->subtasks();
    subtasks.removeFirst();
    task->setSubtasks(subtasks);
    settle();
    ASSERT_EQ(ins.subtaskRows().size(), 1);
    // Compares pointers: a rebuilt row with the same text would have lost the focus and the
    // cursor.
    EXPECT_EQ(ins.subtaskRows().first(), row);
    EXPECT_EQ(row->id(), second);
    EXPECT_TRUE(row->titleField()->hasFocus());

    // Now the subtask being typed is itself gone from the task. The inspector puts it back with
    // the typed title, in the same row.
    task->setSubtasks({});
    settle();
    ASSERT_EQ(task->subtasks().size(), 1);
    EXPECT_EQ(task->subtasks().first().title, u"둘째 고침"_s);
    EXPECT_EQ(ins.subtaskRows(), QList<SubtaskRow *>{row});
    EXPECT_EQ(row->titleField()->text(), u"둘째 고침"_s);

    ins.addSubtaskField()->setFocus();
    type(ins.addSubtaskField(), u"우유 사기"_s);
    // No Return was pressed. Selecting the other task adds the pending text to the old one, giving
    // it "둘째 고침" and "우유 사기", and empties the field for the new one.
    select(other);
    ASSERT_EQ(task->subtasks().size(), 2);
    EXPECT_EQ(task->subtasks().last().title, u"우유 사기"_s);
    EXPECT_TRUE(other->subtasks().isEmpty());
    EXPECT_TRUE(ins.addSubtaskField()->text().isEmpty());
}

TEST_F(TaskInspectorTest, FocusRowAndStudyNotes)
{
    TaskItem *project = add(u"정보처리기사"_s);
    project->setIsProject(true);
    project->setProgressTotal(120);
    project->setProgressDone(12);
    project->setProgressUnit(u"강"_s);
    Note *part2 = note(u"요약 (2/3)"_s, QString(), day(1));
    Note *part1 = note(u"요약 (1/3)"_s, QString(), day(1));
    Note *part3 = note(u"요약 (3/3)"_s, QString(), day(1));
    // The ids are out of order and one matches no note. The list shown below follows the part
    // numbers in the titles, 1 to 3, and skips the unknown id.
    project->setNoteIDs({UuidText::format(part2->uid()), UuidText::format(QUuid::createUuid()),
        UuidText::format(part1->uid()), UuidText::format(part3->uid())});
    TaskItem *task = add(u"정보처리기사 공부"_s, day(5));
    task->setProject(project);
    const QString id = UuidText::format(task->uid());
    m_context->insert(
        std::make_unique<PomodoroSession>(u"a"_s, day(4), day(4), 1500, true, id, m_clock.now()));
    m_context->insert(
        std::make_unique<PomodoroSession>(u"b"_s, day(4), day(4), 1500, true, id, m_clock.now()));
    m_context->insert(
        std::make_unique<PomodoroSession>(u"c"_s, day(4), day(4), 600, false, id, m_clock.now()));
    m_context->save();
    open();
    select(task);
    TaskInspector &ins = inspector();
    // The two sessions marked true are counted, while the time adds up all three: 1500 + 1500 +
    // 600 = 3600 seconds, one hour.
    EXPECT_EQ(ins.focusText()->text(), u"2 × 25m · 1h"_s);
    EXPECT_EQ(ins.studyNotes()->notes(), (QList<Note *>{part1, part2, part3}));
    EXPECT_EQ(ins.studyNotes()->headingText(), u"정보처리기사 스터디 노트 3"_s);
    EXPECT_EQ(ins.studyNotes()->progressText(), u"12/120강"_s);
    EXPECT_FALSE(ins.studyNotes()->isHidden());

    // A focus length of zero must not turn up in the text, which keeps its 25m.
    m_defaults.set(Settings::focusMinutes, qint64(0));
    settle();
    EXPECT_EQ(ins.focusText()->text(), u"2 × 25m · 1h"_s);

    QTest::mouseClick(ins.focusButton(), Qt::LeftButton);
    // The second click finds the task queued already; the queue still holds it once.
    QTest::mouseClick(ins.focusButton(), Qt::LeftButton);
    EXPECT_EQ(m_pomodoro->queue(), QList<QUuid>{task->uid()});
    EXPECT_EQ(m_state->tab(), MainTab::focus);

    // Only deleted notes left: no block at all.
    project->setNoteIDs({UuidText::format(QUuid::createUuid())});
    settle();
    EXPECT_TRUE(ins.studyNotes()->isHidden());
    EXPECT_TRUE(ins.studyNotes()->headingText().isEmpty());
}

TEST_F(TaskInspectorTest, DeleteAsksFirst)
{
    TaskItem *task = add(u"지울 일"_s, day(5));
    open();
    select(task);
    TaskInspector &ins = inspector();
    EXPECT_EQ(ins.deleteAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    ins.deleteAction()->trigger();
    // The box can be fetched right after the trigger, so asking does not block the caller; the
    // test presses its buttons itself.
    QMessageBox *box = ins.deleteConfirmation();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), u"이 할 일을 삭제할까요?"_s);
    // The buttons are told apart by role, because their order in a message box depends on the
    // platform's style.
    QAbstractButton *cancel = nullptr;
    QAbstractButton *remove = nullptr;
    for (QAbstractButton *button : box->buttons())
        (box->buttonRole(button) == QMessageBox::DestructiveRole ? remove : cancel) = button;
    ASSERT_TRUE(remove && cancel);
    EXPECT_EQ(remove->text(), u"삭제"_s);
    cancel->click();
    settle();
    EXPECT_FALSE(task->isDeleted());
    EXPECT_EQ(m_state->selectedTaskID(), task->uid());

    QTest::mouseClick(ins.deleteButton(), Qt::LeftButton);
    // A new request brings a new box, so the pointer is fetched again and the one cancelled above
    // is left alone.
    box = ins.deleteConfirmation();
    ASSERT_TRUE(box);
    for (QAbstractButton *button : box->buttons()) {
        if (box->buttonRole(button) == QMessageBox::DestructiveRole)
            button->click();
    }
    settle();
    EXPECT_TRUE(task->isDeleted());
    // The delete is saved at once, and the selection is cleared with it.
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_TRUE(m_state->selectedTaskID().isNull());
    EXPECT_TRUE(m_screen->noSelection()->isVisible());
}
