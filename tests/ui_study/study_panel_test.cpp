/*
 * Drives a project's study panel, its editor sheets and its notes through a real TasksScreen, then
 * checks both the stored project and the texts on show. Each test sets up its data, calls open(),
 * acts by click or key and calls settle() so that queued events run before it looks at the result.
 * The panel's regenerate callback is replaced by a counter, which tells edits that must rebuild
 * the plan from those that must not. The clock stands at 5 March 2026, and the expected dates and
 * day counts follow from it.
 */
#include "core/store/dates.h"
#include "core/store/touchable.h"
#include "core/store/uuid_text.h"
#include "fixtures/shell_fixture.h"
#include "transfer/qstring_printing.h"
#include "ui/design/link_button.h"
#include "ui/design/mono_button.h"
#include "ui/design/tone_label.h"
#include "ui/design/value_button.h"
#include "ui/study/study_editors.h"
#include "ui/study/study_panel.h"
#include "ui/tasks/quick_add_row.h"
#include "ui/tasks/task_list_pane.h"
#include "ui/tasks/task_list_view.h"
#include "ui/tasks/tasks_screen.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeEdit>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Sends one key press per character straight to the field, with the text in the event and no real
// key code. This lets characters such as a full-width digit through, and the field filters them as
// it would typed input, which setText might bypass.
void type(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

} // namespace

// Holds one project and, after open(), a screen filtered to it. The project pointer is borrowed:
// the context takes the object over in insert(). As members of the derived class go first, the
// screen is destroyed before the base fixture's members it works on.
class StudyPanelTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        // The base has to run first, since the lines below use its clock and context.
        ShellFixture::SetUp();
        // Thursday 5 March 2026, 10:00.
        m_clock.setNow(Dates::make(2026, 3, 5, 10, 0));
        // The project is stamped 1 March, four days before the clock, so any write that touches it
        // shows up as a changed update time.
        m_project = m_context->insert(std::make_unique<TaskItem>(
            u"영어"_s, QDateTime(), TaskPriority::none, true, Dates::make(2026, 3, 1).toUTC()));
        m_context->save();
    }
    // The filter is set before the screen is built, so the list comes up on the project with its
    // study panel. An ASSERT in a helper returns from the helper alone: if the window is never
    // exposed, the calling test still goes on, without the counter installed.
    void open()
    {
        m_state->setTaskFilter(TaskFilter::project(m_project->uid()));
        m_screen = std::make_unique<TasksScreen>(m_environment);
        m_themes.install(m_screen.get());
        m_screen->resize(1440, 900);
        m_screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_screen.get()));
        panel().setRegenerate([this](ModelContext &, const QDateTime &) { ++m_regenerated; });
        settle();
    }
    void settle() { QCoreApplication::processEvents(); }
    // Valid only after open(), as m_screen is null until then; the same holds for notes().
    StudyPanel &panel() { return *m_screen->listPane()->studyPanel(); }
    ProjectNotesSection &notes() { return *m_screen->listPane()->projectNotes(); }
    // Saves at once and gives every note the clock's current time as its stamp, so notes made in a
    // row tie on age unless a test sets their update times apart.
    Note *note(const QString &title, const QDateTime &date)
    {
        Note *n = m_context->insert(std::make_unique<Note>(title, QString(), date, m_clock.now()));
        m_context->save();
        return n;
    }

    TaskItem *m_project = nullptr;
    int m_regenerated = 0;
    std::unique_ptr<TasksScreen> m_screen;
};

TEST_F(StudyPanelTest, InvitationOpensThePanelAndSlotsAreAdded)
{
    open();
    EXPECT_TRUE(panel().isVisible());
    EXPECT_FALSE(panel().isOpen());
    EXPECT_TRUE(panel().invitation()->isVisible());
    EXPECT_EQ(panel().invitation()->text(), u"+ 공부 시간표 · 진도 · 시험일"_s);
    QTest::mouseClick(panel().invitation(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(panel().isOpen());
    EXPECT_EQ(panel().examButton()->text(), u"설정 안 함"_s);
    EXPECT_FALSE(panel().clearExamButton()->isVisible());
    EXPECT_TRUE(panel().slotButtons().isEmpty());
    EXPECT_TRUE(panel().setProgressButton()->isVisible());
    EXPECT_EQ(m_project->updatedAt(), Dates::make(2026, 3, 1).toUTC()) << "opening writes nothing";

    QTest::mouseClick(panel().addSlotButton(), Qt::LeftButton);
    StudySlotEditor *editor = panel().slotEditor();
    ASSERT_TRUE(editor);
    // A star marks a checked day. The buttons run from Monday to Sunday, and a new slot starts
    // with the five weekdays chosen.
    QStringList chosen;
    for (const QAbstractButton *day : editor->dayButtons())
        chosen.append(day->text() + (day->isChecked() ? u"*"_s : QString()));
    EXPECT_EQ(chosen, (QStringList{u"월*"_s, u"화*"_s, u"수*"_s, u"목*"_s, u"금*"_s, u"토"_s, u"일"_s}));
    EXPECT_EQ(editor->lengthText(), u"30m"_s);
    EXPECT_EQ(editor->previewText(), u"08:00 – 08:30"_s);
    QTest::mouseClick(editor->longerButton(), Qt::LeftButton);
    EXPECT_EQ(editor->lengthText(), u"40m"_s);
    for (QAbstractButton *day : editor->dayButtons()) {
        // A click toggles, so only checked days are clicked; clicking them all would turn Saturday
        // and Sunday on instead of leaving no day chosen.
        if (day->isChecked())
            QTest::mouseClick(day, Qt::LeftButton);
    }
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // With no day chosen a slot cannot be saved. The second preset fills in the weekend and makes
    // saving possible again.
    QTest::mouseClick(editor->presetButtons().at(1), Qt::LeftButton);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(m_project->studySlots().size(), 1);
    // Stored days count from Sunday as 1, so the weekend is 1 and 7 although the buttons start on
    // Monday. The slot text below still puts Saturday first.
    EXPECT_EQ(m_project->studySlots().first().days, (QList<int>{1, 7}));
    EXPECT_EQ(m_project->studySlots().first().minutes, 40);
    // A new slot counts from the day it was made, here the clock's date. Its 40 minutes from 08:00
    // give the 08:40 shown in the button text.
    EXPECT_EQ(m_project->studySlots().first().from, u"2026-03-05"_s);
    EXPECT_EQ(m_regenerated, 1);
    EXPECT_FALSE(m_context->hasChanges());
    ASSERT_EQ(panel().slotButtons().size(), 1);
    EXPECT_EQ(panel().slotButtons().first()->text(), u"토·일 08:00–08:40  (40m)"_s);

    // Removing a slot takes effect without an editor or a save button and regenerates once more,
    // bringing the count to 2.
    QTest::mouseClick(panel().slotRemoveButtons().first(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(m_project->studySlots().isEmpty());
    EXPECT_EQ(m_regenerated, 2);
    EXPECT_TRUE(panel().isOpen()) << "stays open while shown";
}

TEST_F(StudyPanelTest, AShortWindowScrollsThePanelWithTheListRatherThanSqueezingIt)
{
    open();
    QTest::mouseClick(panel().invitation(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(panel().isOpen());
    const struct
    {
        const char *name;
        QSize size;
        bool scrolls;
    } cases[] = {
        {"nominal: a tall window holds panel and list", {1440, 900}, false},
        {"edge: a narrow window too short for panel, notes and a few rows", {720, 360}, true},
        {"edge: a medium window just as short", {1000, 360}, true},
    };
    TaskListPane &pane = *m_screen->listPane();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_screen->resize(c.size);
        settle();
        // Neither the panel nor the quick add row may shrink below its minimum size hint, and the
        // list keeps at least 160 pixels. When these do not fit together, the body scrolls.
        EXPECT_GE(panel().height(), panel().minimumSizeHint().height());
        EXPECT_GE(pane.quickAdd()->height(), pane.quickAdd()->minimumSizeHint().height());
        EXPECT_GE(pane.view()->height(), 160);
        // A scroll bar's maximum is above 0 only when the content is taller than the viewport, so
        // this tells whether the pane scrolls at all.
        EXPECT_EQ(pane.body()->verticalScrollBar()->maximum() > 0, c.scrolls);
    }
}

TEST_F(StudyPanelTest, ProgressEditorAndSteps)
{
    open();
    QTest::mouseClick(panel().invitation(), Qt::LeftButton);
    settle();
    QTest::mouseClick(panel().setProgressButton(), Qt::LeftButton);
    StudyProgressEditor *editor = panel().progressEditor();
    ASSERT_TRUE(editor);
    // A project without progress offers an empty total, a default unit and 0 done. There is no
    // clear button, as there is nothing to clear, and saving waits for a total.
    EXPECT_TRUE(editor->totalField()->text().isEmpty());
    EXPECT_EQ(editor->unitField()->text(), u"강"_s);
    EXPECT_EQ(editor->doneField()->text(), u"0"_s);
    EXPECT_EQ(editor->clearButton(), nullptr);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    editor->totalField()->setFocus();
    // The letter and the dash are dropped and the full-width 2 becomes a plain one, leaving 12.
    type(editor->totalField(), u"1a-２"_s);
    EXPECT_EQ(editor->totalField()->text(), u"12"_s);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    QTest::mouseClick(editor->unitButtons().at(4), Qt::LeftButton);
    EXPECT_EQ(editor->unitField()->text(), u"회"_s);
    editor->doneField()->setText(u"11"_s);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(m_project->progressTotal(), 12);
    EXPECT_EQ(m_project->progressDone(), 11);
    EXPECT_EQ(m_project->progressUnit(), u"회"_s);
    EXPECT_EQ(m_regenerated, 1);
    EXPECT_EQ(panel().progressButton()->text(), u"11 / 12 회"_s);
    // The percentage is cut, not rounded: 11 of 12 is 91.67, shown as 91.
    EXPECT_EQ(panel().percentLabel()->text(), u"91%"_s);

    // The step takes done from 11 to 12, which equals the total, so the plus button goes off and
    // done cannot pass it.
    QTest::mouseClick(panel().plusButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(m_project->progressDone(), 12);
    EXPECT_FALSE(panel().plusButton()->isEnabled());
    EXPECT_EQ(m_regenerated, 1) << "the steps do not regenerate";
    EXPECT_DOUBLE_EQ(panel().bar()->fraction(), 1.0);

    QTest::mouseClick(panel().progressButton(), Qt::LeftButton);
    // The pointer is fetched again because the first editor was finished by its save. This one
    // opens on stored progress and therefore has a clear button.
    editor = panel().progressEditor();
    ASSERT_TRUE(editor && editor->clearButton());
    EXPECT_EQ(editor->totalField()->text(), u"12"_s);
    QTest::mouseClick(editor->clearButton(), Qt::LeftButton);
    settle();
    // A total of 0 is how a project without progress is stored. The unit is emptied too, and the
    // panel offers to set progress again.
    EXPECT_EQ(m_project->progressTotal(), 0);
    EXPECT_TRUE(m_project->progressUnit().isEmpty());
    EXPECT_TRUE(panel().setProgressButton()->isVisible());
}

TEST_F(StudyPanelTest, ExamDateIsPickedAndCleared)
{
    open();
    QTest::mouseClick(panel().invitation(), Qt::LeftButton);
    settle();
    QCalendarWidget *calendar = panel().openExamPicker();
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 4, 5)) << "a month from now";
    calendar->setSelectedDate(QDate(2026, 3, 12));
    // Choosing a day in the calendar writes nothing by itself. After a cancel the due date is
    // still invalid; only confirmExam() stores it.
    panel().cancelExam();
    settle();
    EXPECT_FALSE(m_project->dueDate().isValid());

    calendar = panel().openExamPicker();
    calendar->setSelectedDate(QDate(2026, 3, 12));
    panel().confirmExam();
    settle();
    // The exam date is the project's due date, kept at the start of the day with no due time. From
    // 5 to 12 March is seven days, hence D-7, which is already shown in the danger tone.
    EXPECT_EQ(m_project->dueDate(), Dates::make(2026, 3, 12));
    EXPECT_FALSE(m_project->hasDueTime());
    EXPECT_EQ(panel().examButton()->text(), u"2026-03-12 · D-7"_s);
    EXPECT_EQ(panel().examButton()->tone(), ToneLabel::Tone::danger);
    EXPECT_EQ(m_regenerated, 1);
    QTest::mouseClick(panel().clearExamButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(m_project->dueDate().isValid());
    EXPECT_EQ(m_regenerated, 2);
}

TEST_F(StudyPanelTest, TheExamPickerIsWorkedFromTheKeyboard)
{
    open();
    QTest::mouseClick(panel().invitation(), Qt::LeftButton);
    settle();
    m_screen->activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so the key
    // clicks below need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_screen.get()));
    QTest::mouseClick(panel().examButton(), Qt::LeftButton);
    settle();
    QCalendarWidget *calendar = panel().openExamPicker();
    ASSERT_TRUE(calendar);
    // The keyboard is on the days as the picker opens: arrows move the day, Return takes it.
    ASSERT_TRUE(calendar->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    // The picker opens on 5 April, a month after the clock's date, and one step to the right gives
    // 6 April.
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 4, 6));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(m_project->dueDate(), Dates::make(2026, 4, 6));
    EXPECT_EQ(m_regenerated, 1);
}

TEST_F(StudyPanelTest, ProjectNotesLinkUnlinkAndNew)
{
    Note *b = note(u"B"_s, Dates::make(2026, 3, 2));
    Note *a = note(u"A"_s, Dates::make(2026, 3, 3));
    note(u"C 메모"_s, Dates::make(2026, 3, 4));
    open();
    EXPECT_TRUE(notes().isVisible());
    EXPECT_EQ(notes().captionText(), u"노트 0"_s);
    NotePickerSheet *picker = notes().openPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->offered().size(), 3);
    EXPECT_FALSE(picker->linkButton()->isEnabled());
    // The search ignores case and surrounding spaces, so this finds the note titled B and neither
    // of the others.
    picker->searchField()->setText(u"  b "_s);
    ASSERT_EQ(picker->offered(), QList<Note *>{b});
    // Toggle takes an index into the notes offered at that moment. Once the search is cleared the
    // indexes shift, so the row of A is looked up afresh, while B stays picked.
    picker->toggle(0);
    picker->searchField()->clear();
    picker->toggle(picker->offered().indexOf(a));
    EXPECT_EQ(picker->linkButton()->text(), u"연결 2"_s);
    QTest::mouseClick(picker->linkButton(), Qt::LeftButton);
    settle();
    // Links are kept in the order of picking, B then A, and the section lists them in that same
    // order.
    EXPECT_EQ(m_project->noteIDs(), (QStringList{UuidText::format(b->uid()), UuidText::format(a->uid())}));
    EXPECT_EQ(notes().captionText(), u"노트 2"_s);
    EXPECT_EQ(notes().notes(), (QList<Note *>{b, a}));

    picker = notes().openPicker();
    EXPECT_EQ(picker->offered().size(), 1) << "linked notes are not offered";
    picker->reject();

    // The first button belongs to B. Unlinking takes its id off the project but leaves the note
    // itself in the store.
    QTest::mouseClick(notes().unlinkButtons().first(), Qt::LeftButton);
    settle();
    EXPECT_EQ(notes().notes(), QList<Note *>{a});
    EXPECT_FALSE(b->isDeleted());

    QTest::mouseClick(notes().newNoteButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(m_state->tab(), MainTab::notes);
    // One link was left after the unlinking, so a size of 2 shows that the new note was linked to
    // the project as it was made.
    EXPECT_EQ(m_project->noteIDs().size(), 2);
}

TEST_F(StudyPanelTest, ThePickerLetsGoOfNotesDeletedWhileItIsOpen)
{
    const struct
    {
        const char *name;
        QString search; // typed before the deletion, cleared after it
        QStringList picked;
        QStringList deleted;
        QStringList offeredAfter; // by title, newest change first
        QStringList linked;
    } cases[] = {
        {"a picked note", {}, {u"A"_s, u"B"_s}, {u"B"_s}, {u"C"_s, u"A"_s}, {u"A"_s}},
        {"a picked note the search hides", u"a"_s, {u"A"_s, u"B"_s}, {u"B"_s}, {u"C"_s, u"A"_s}, {u"A"_s}},
        {"a note not picked", {}, {u"A"_s}, {u"C"_s}, {u"B"_s, u"A"_s}, {u"A"_s}},
        {"every picked note", {}, {u"B"_s}, {u"B"_s}, {u"C"_s, u"A"_s}, {}},
    };
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one project and one screen, so links from the case before are cleared
        // first.
        m_project->setNoteIDs({});
        m_context->save();
        QHash<QString, Note *> byTitle;
        for (const QString &title : {u"A"_s, u"B"_s, u"C"_s}) {
            Note *made = note(title, Dates::make(2026, 3, 2));
            // The map's size is 0, 1 and 2 in turn, so A is the oldest change and C the newest.
            // The offered order is therefore C, B, A, less whatever the case deletes.
            made->setUpdatedAt(m_clock.now().addSecs(byTitle.size()));
            byTitle.insert(title, made);
        }
        m_context->save();
        // The sheet may be destroyed once it is accepted, so the pointer is a guarded one that can
        // be tested at the end of the case.
        QPointer<NotePickerSheet> picker = notes().openPicker();
        ASSERT_TRUE(picker);
        for (const QString &title : c.picked)
            picker->toggle(picker->offered().indexOf(byTitle[title]));
        // Set after the picking, since toggle needs the row on offer. In the second case the
        // search for "a" hides B, which is then deleted while picked but out of sight.
        picker->searchField()->setText(c.search);
        for (const QString &title : c.deleted)
            m_context->remove(byTitle[title]);
        m_context->save();
        // Clearing the search offers the full list again, which must not bring back the deleted
        // note.
        picker->searchField()->clear();

        QStringList offered;
        for (const Note *shown : picker->offered())
            offered.append(shown->title());
        EXPECT_EQ(offered, c.offeredAfter);
        EXPECT_EQ(picker->list()->count(), c.offeredAfter.size()) << "the list shows what is offered";
        // The button counts only picks that still exist: A and B picked with B deleted gives 1.
        // With none left it shows 0 and is disabled.
        EXPECT_EQ(picker->linkButton()->text(), u"연결 "_s + QString::number(c.linked.size()));
        EXPECT_EQ(picker->linkButton()->isEnabled(), !c.linked.isEmpty());
        QTest::mouseClick(picker->linkButton(), Qt::LeftButton);
        settle();
        QStringList linked;
        for (const QString &title : c.linked)
            linked.append(UuidText::format(byTitle[title]->uid()));
        EXPECT_EQ(m_project->noteIDs(), linked) << "nothing deleted is linked";
        // When every picked note was deleted, the click lands on a disabled button and the sheet
        // stays open, so it is closed here.
        if (picker)
            picker->reject();
        settle();
        // Whatever the case did not delete is removed now, or it would turn up among the notes
        // offered in the next one.
        for (Note *made : std::as_const(byTitle)) {
            if (!made->isDeleted())
                m_context->remove(made);
        }
        m_context->save();
    }
}

TEST_F(StudyPanelTest, StudyNotesOfADay)
{
    // Day 2 is Monday, counted from Sunday as 1, and 480 is the start in minutes after midnight,
    // 08:00. No first date is given.
    m_project->setStudySlots({{{2}, 480, 30, std::nullopt}});
    m_project->setProgressTotal(120);
    m_project->setProgressDone(12);
    m_project->setProgressUnit(u"강"_s);
    Note *a = note(u"단어 (2/2)"_s, Dates::make(2026, 3, 1));
    Note *b = note(u"단어 (1/2)"_s, Dates::make(2026, 3, 1));
    m_project->setNoteIDs({UuidText::format(a->uid()), UuidText::format(b->uid())});
    m_context->save();
    StudyNotesSection section(m_environment);
    m_themes.install(&section);
    section.setDay(Dates::make(2026, 3, 9)); // a Monday
    ASSERT_EQ(section.rows().size(), 2);
    // The note marked 1/2 comes first although the other was both made and linked before it, so
    // the rows follow neither of those orders.
    EXPECT_EQ(section.rows().first().note, b);
    EXPECT_EQ(section.captionText(), u"Study notes 2"_s);
    EXPECT_FALSE(section.isHidden());
    QTest::mouseClick(section.rowButtons().first(), Qt::LeftButton);
    EXPECT_EQ(m_state->selectedNoteID(), b->uid());

    // Inserts without saving, so the section has to cope with changes that are still pending in
    // the context.
    const auto task = [this](const QString &title, bool isProject) {
        return m_context->insert(
            std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, isProject, m_clock.now()));
    };
    // The rows are made again only for what a notes section shows: a note or a project, not an
    // ordinary task that comes or goes.
    const struct
    {
        const char *what;
        std::function<void()> change;
        bool remade;
    } changes[] = {
        {"a task is added", [&] { task(u"할 일"_s, false); }, false},
        {"a task is deleted", [&] { m_context->remove(task(u"지울 일"_s, false)); }, false},
        {"a linked note is typed into, which stamps its update time",
            [&] { Touchable::edit(*a, &Note::setContent, u"단어 외우기"_s, Dates::make(2026, 3, 9)); },
            false},
        {"a note is added", [&] { note(u"새 노트"_s, Dates::make(2026, 3, 2)); }, true},
        {"a project is added", [&] { task(u"새 프로젝트"_s, true); }, true},
        {"the project is renamed", [&] { m_project->setTitle(u"토익"_s); }, true},
    };
    // The changes build on each other and are not undone. None of them gives the day another
    // linked note, so the row count stays at 2 throughout.
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        // Anything queued by the change before has to run first, or its rebuild would be counted
        // against this one.
        settle();
        const QPointer<QAbstractButton> before = section.rowButtons().first();
        c.change();
        settle();
        ASSERT_EQ(section.rows().size(), 2);
        // A replaced button is either destroyed already or still alive but out of the current
        // list, so both are counted as remade.
        EXPECT_EQ(before.isNull() || !section.rowButtons().contains(before.data()), c.remade);
    }

    section.setDay(Dates::make(2026, 3, 10)); // a Tuesday
    EXPECT_TRUE(section.rows().isEmpty());
    // The section hides itself on a day without study notes instead of showing an empty caption.
    EXPECT_TRUE(section.isHidden());
}

// The study sheets answer the keyboard as a dialog does: Return in a field (or anywhere the key is
// not a field's own) presses 저장 or 연결, Esc closes without writing.
TEST_F(StudyPanelTest, ReturnSavesEveryStudySheetAndEscCancelsIt)
{
    Note *linked = note(u"정리"_s, Dates::make(2026, 3, 2));
    open();
    QTest::mouseClick(panel().invitation(), Qt::LeftButton);
    settle();

    // Study time: Esc, then Return on the start field.
    StudySlotEditor *slotEditor = panel().openSlotEditor(-1);
    ASSERT_TRUE(slotEditor && QTest::qWaitForWindowExposed(slotEditor));
    QTest::keyClick(slotEditor->startField(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(panel().slotEditor());
    EXPECT_TRUE(m_project->studySlots().isEmpty());
    slotEditor = panel().openSlotEditor(-1);
    ASSERT_TRUE(slotEditor && QTest::qWaitForWindowExposed(slotEditor));
    slotEditor->startField()->setFocus();
    slotEditor->startField()->setTime(QTime(19, 30));
    QTest::keyClick(slotEditor->startField(), Qt::Key_Return);
    settle();
    ASSERT_EQ(m_project->studySlots().size(), 1);
    // The start is stored in minutes after midnight, so 19:30 becomes 1170.
    EXPECT_EQ(m_project->studySlots().first().start, 19 * 60 + 30);

    // Progress: a total typed, Return in its field.
    StudyProgressEditor *progress = panel().openProgressEditor();
    ASSERT_TRUE(progress && QTest::qWaitForWindowExposed(progress));
    progress->totalField()->setFocus();
    type(progress->totalField(), u"30"_s);
    QTest::keyClick(progress->totalField(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(m_project->progressTotal(), 0);
    // Escape dropped the typed total, so the new editor starts from the stored 0 with an empty
    // field and the number is typed again.
    progress = panel().openProgressEditor();
    ASSERT_TRUE(progress && QTest::qWaitForWindowExposed(progress));
    progress->totalField()->setFocus();
    type(progress->totalField(), u"30"_s);
    QTest::keyClick(progress->totalField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(m_project->progressTotal(), 30);

    // The note picker: Return with nothing picked does nothing; with a note picked it links it.
    NotePickerSheet *picker = notes().openPicker();
    ASSERT_TRUE(picker && QTest::qWaitForWindowExposed(picker));
    picker->searchField()->setFocus();
    QTest::keyClick(picker->searchField(), Qt::Key_Return);
    settle();
    // The sheet must still be open here, as the same picker is used for the second half of the
    // check.
    EXPECT_TRUE(picker->isVisible());
    picker->toggle(picker->offered().indexOf(linked));
    QTest::keyClick(picker->searchField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(m_project->noteIDs(), QStringList{UuidText::format(linked->uid())});
}
