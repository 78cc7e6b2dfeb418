/*
 * Types queries into a CommandPalette and compares the rows it lists (commands, tasks, notes,
 * events and create rows) with expected ids, titles, details and order. The fixture puts a fixed
 * clock, a test calendar and one search index behind the palette, and the dates the tests expect
 * are counted from that clock. search() sets the line and hands back the rows; runRow() highlights
 * one of them and runs it, and its action takes effect only once the event loop turns. After
 * changing the store a test either turns the event loop or empties the query before it looks
 * again. Several tests set a long-lived palette against a new one, so that narrowing an earlier
 * search must give what a full search gives.
 */
#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/settings_table.h"
#include "core/store/uuid_text.h"
#include "core/sync/memory_token_store.h"
#include "fixtures/shell_fixture.h"
#include "fixtures/test_calendar.h"
#include "ui/state/command_palette.h"
#include "ui/state/command_registry.h"
#include "ui/state/palette_search_index.h"

#include <QCoreApplication>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the rows, so comparing two id lists checks the order as well as the
// membership.
QStringList idsOf(const QList<CommandPalette::Item> &items)
{
    QStringList ids;
    for (const CommandPalette::Item &item : items)
        ids << item.id;
    return ids;
}

// The pointer points into the list passed in and is good only as long as that list. With a
// temporary, such as the result of commands(), it may be used only within the same full
// expression. A missing id gives null.
const CommandPalette::Item *find(const QList<CommandPalette::Item> &items, const QString &id)
{
    for (const CommandPalette::Item &item : items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

// The titles of the task and note rows, in their order.
QStringList recordTitles(const QList<CommandPalette::Item> &items)
{
    QStringList titles;
    for (const CommandPalette::Item &item : items) {
        // Commands and create rows stay out: the titles of create rows repeat the typed line, so
        // they would change with each query and say nothing of the records found.
        if (item.section == u"Tasks" || item.section == u"Notes")
            titles << item.title;
    }
    return titles;
}

} // namespace

// Each test starts with a new palette whose line is empty and whose highlight is at the first row.
class CommandPaletteTest : public ShellFixture
{
protected:
    // The base set-up comes first because the later steps use its clock, environment and context.
    // The calendar goes into the environment before the palette is built from it.
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_clock.setNow(m_now);
        m_environment.calendar = &m_events;
        m_index = std::make_unique<PaletteSearchIndex>(m_context.get());
        m_palette = std::make_unique<CommandPalette>(m_environment, m_index.get());
    }

    // The context takes ownership of the task; the raw pointer returned is for changing it
    // afterwards, until the task is removed. The creation time comes from the test clock, not from
    // the system.
    TaskItem *addTask(const QString &title, double sortOrder, TaskPriority priority = TaskPriority::none)
    {
        auto task = std::make_unique<TaskItem>(title, QDateTime(), priority, false, m_clock.now());
        task->setSortOrder(sortOrder);
        return m_context->insert(std::move(task));
    }

    // A project is a task with a flag set, stored beside the others, so a fetch of all tasks
    // returns projects too.
    TaskItem *addProject(const QString &title, double sortOrder)
    {
        TaskItem *project = addTask(title, sortOrder);
        project->setIsProject(true);
        return project;
    }

    // The reference is to the palette's own list, which a later query can change. Tests that go on
    // to search or run a row copy the list first.
    const QList<CommandPalette::Item> &search(const QString &query)
    {
        m_palette->setQuery(query);
        return m_palette->results();
    }

    // Runs the highlighted row as the palette does: hidden first, the action on the next turn.
    void runRow(const QString &id)
    {
        const QList<CommandPalette::Item> &items = m_palette->results();
        // A missing row gives -1. The assertion then leaves this helper, but not the test that
        // called it.
        const qsizetype at = idsOf(items).indexOf(id);
        ASSERT_GE(at, 0) << id.toStdString();
        m_palette->setHighlighted(int(at));
        // Shown by hand, since run() hides the palette and a caller can check that only if it was
        // visible before.
        m_state->setShowPalette(true);
        m_palette->run();
        // run() leaves the action to the event loop; without this turn the caller would still see
        // the old state.
        QCoreApplication::processEvents();
    }

    // Today for all tests here. A line with 내일 (tomorrow) therefore means 2025-03-06, and the
    // daily note row shows 2025-03-05.
    QDateTime m_now = Dates::make(2025, 3, 5, 10, 0);
    TestCalendar m_events;
    // Declared before the palette, which holds a plain pointer to it: members are destroyed in
    // reverse order, so the index outlives its user.
    std::unique_ptr<PaletteSearchIndex> m_index;
    std::unique_ptr<CommandPalette> m_palette;
};

TEST_F(CommandPaletteTest, AnEmptyLineListsTheFirstEightCommands)
{
    const QStringList first8{u"cmd-new-task"_s, u"cmd-new-note"_s, u"cmd-new-event"_s, u"cmd-today"_s,
        u"cmd-focus"_s, u"cmd-theme"_s, u"cmd-daily"_s, u"cmd-cal-day"_s};
    // A stored task shows that an empty line lists commands alone. Lines of spaces and tabs count
    // as empty too.
    addTask(u"장보기"_s, 1);
    for (const QString &line : {u""_s, u"   "_s, u" \t "_s}) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(idsOf(search(line)), first8);
    }
}

TEST_F(CommandPaletteTest, TheCommandTableReadsTheStateOfTheMoment)
{
    const QList<CommandPalette::Item> commands = m_palette->commands();
    const QStringList ids{u"cmd-new-task"_s, u"cmd-new-note"_s, u"cmd-new-event"_s, u"cmd-today"_s,
        u"cmd-focus"_s, u"cmd-theme"_s, u"cmd-daily"_s, u"cmd-cal-day"_s, u"cmd-cal-week"_s,
        u"cmd-cal-month"_s, u"cmd-tab-calendar"_s, u"cmd-tab-tasks"_s, u"cmd-tab-notes"_s, u"cmd-tab-focus"_s,
        u"cmd-tab-diet"_s, u"cmd-settings"_s};
    EXPECT_EQ(idsOf(commands), ids) << "signed out: no sync row";

    // A sample of the table. The theme row's detail names the current appearance and the daily
    // row's detail is the date of the test clock, so both depend on the state when commands() is
    // called.
    const struct
    {
        const char *id;
        QString title;
        QString detail;
        QString glyph;
    } rows[] = {
        {"cmd-new-task", u"새 할 일"_s, u"Ctrl+N"_s, u"+"_s},
        {"cmd-new-note", u"새 노트"_s, u"Ctrl+Shift+N"_s, u"+"_s},
        {"cmd-today", u"오늘로 이동"_s, u"Ctrl+T"_s, u"→"_s},
        {"cmd-focus", u"집중 시작"_s, u"␣"_s, u"◷"_s},
        {"cmd-theme", u"테마 전환"_s, u"시스템"_s, u"◐"_s},
        {"cmd-daily", u"오늘의 데일리 노트"_s, u"2025-03-05"_s, u"▤"_s},
        {"cmd-cal-week", u"캘린더 · 주"_s, QString(), u"▦"_s},
        {"cmd-tab-diet", u"식단 탭"_s, u"Ctrl+5"_s, u"→"_s},
        {"cmd-settings", u"설정"_s, u"Ctrl+,"_s, u"⚙"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.id);
        const CommandPalette::Item *item = find(commands, QString::fromLatin1(row.id));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->title, row.title);
        EXPECT_EQ(item->detail, row.detail);
        EXPECT_EQ(item->glyph, row.glyph);
    }

    // With the timer running the same id gets another title. The table is fetched again because
    // the copy taken above keeps the old one. The second toggle stops the timer again.
    m_pomodoro->toggle();
    EXPECT_EQ(find(m_palette->commands(), u"cmd-focus"_s)->title, u"집중 일시정지"_s);
    m_pomodoro->toggle();
}

TEST_F(CommandPaletteTest, CommandsMatchTitleOrDetail)
{
    const struct
    {
        // The command ids that must come first, in table order. Other kinds of row may follow
        // them.
        QString query;
        QStringList leading;
    } cases[] = {
        {u"캘린더"_s, {u"cmd-cal-day"_s, u"cmd-cal-week"_s, u"cmd-cal-month"_s, u"cmd-tab-calendar"_s}},
        // Ten commands carry a Ctrl shortcut; the first six are listed.
        {u"ctrl"_s,
            {u"cmd-new-task"_s, u"cmd-new-note"_s, u"cmd-new-event"_s, u"cmd-today"_s, u"cmd-tab-calendar"_s,
                u"cmd-tab-tasks"_s}},
        {u"  탭 "_s,
            {u"cmd-tab-calendar"_s, u"cmd-tab-tasks"_s, u"cmd-tab-notes"_s, u"cmd-tab-focus"_s,
                u"cmd-tab-diet"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        const QStringList ids = idsOf(search(c.query));
        // Together the two checks fix the command rows exactly: the expected ones lead and no
        // further cmd- id comes after them. For "ctrl" that proves both that case is ignored and
        // that the list stops at six; the line with 탭 shows that outer spaces are dropped.
        EXPECT_EQ(ids.mid(0, c.leading.size()), c.leading);
        EXPECT_FALSE(ids.mid(c.leading.size()).join(u' ').contains(u"cmd-"_s))
            << ids.join(u' ').toStdString();
    }
}

TEST_F(CommandPaletteTest, CalendarLineEndsWithTheCreateRows)
{
    const QList<CommandPalette::Item> items = search(u"캘린더"_s);
    // Four calendar commands take positions 0 to 3, then the task row is at 4 and the note row at
    // 5. The size is asserted because the at() calls below need it. With no date or project in the
    // line, the detail names the inbox, 수신함.
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items.at(4).id, u"quick-add"_s);
    EXPECT_EQ(items.at(4).section, u"Create"_s);
    EXPECT_EQ(items.at(4).title, u"할 일 추가: 캘린더"_s);
    EXPECT_EQ(items.at(4).detail, u"수신함"_s);
    EXPECT_EQ(items.at(5).id, u"quick-note"_s);
    EXPECT_EQ(items.at(5).title, u"노트 만들기: 캘린더"_s);
    EXPECT_EQ(items.at(5).detail, QString());
}

TEST_F(CommandPaletteTest, QuickAddLineWithAProjectCreatesThatTask)
{
    addProject(u"다른 일"_s, 1);
    // The two projects of the same name are added in the reverse of their sort order, 9 before 5,
    // so picking the first one added would give the wrong project.
    TaskItem *later = addProject(u"개인금융부"_s, 9);
    TaskItem *first = addProject(u"개인금융부"_s, 5);
    // Parsed into a date (내일, 03-06), a time (14시, 14:00), a project after # and a priority after
    // !. What remains, 출시 일정 회의, is the task's title, while the note row keeps the whole line
    // without its outer spaces.
    const QString line = u"  내일 14시 출시 일정 회의 #개인금융부 !p1 "_s;
    const QDateTime due = Dates::make(2025, 3, 6, 14, 0);

    const QList<CommandPalette::Item> items = search(line);
    const CommandPalette::Item *add = find(items, u"quick-add"_s);
    ASSERT_TRUE(add);
    EXPECT_EQ(add->title, u"할 일 추가: 출시 일정 회의"_s);
    EXPECT_EQ(add->detail, Fmt::mmddTime(due));
    EXPECT_EQ(add->detail, u"03-06 14:00"_s);
    ASSERT_TRUE(find(items, u"quick-note"_s));
    EXPECT_EQ(
        find(items, u"quick-note"_s)->title, u"노트 만들기: 내일 14시 출시 일정 회의 #개인금융부 !p1"_s);

    // Moves the clock between listing and choosing. A task made while the rows were built would
    // carry 10:00; one made on running carries 10:01.
    m_clock.advance(std::chrono::minutes(1));
    runRow(u"quick-add"_s);
    // Fetched by title, since the store also holds the three projects, which are tasks as well.
    const QList<TaskItem *> made
        = m_context->fetch<TaskItem>([](const TaskItem &t) { return t.title() == u"출시 일정 회의"_s; });
    ASSERT_EQ(made.size(), 1);
    TaskItem *task = made.first();
    EXPECT_EQ(task->createdAt(), m_now.addSecs(60)) << "made when chosen, on the program's clock";
    EXPECT_EQ(task->dueDate(), due);
    EXPECT_TRUE(task->hasDueTime());
    EXPECT_EQ(task->priority(), TaskPriority::high);
    EXPECT_EQ(task->project(), first) << "of two projects with the name, the first by sort order";
    EXPECT_NE(task->project(), later);
    EXPECT_FALSE(task->alertDate().isValid());
    EXPECT_FALSE(m_context->hasChanges()) << "saved";
    EXPECT_FALSE(m_state->showPalette());
    EXPECT_EQ(m_state->tab(), MainTab::tasks);
    EXPECT_EQ(m_state->selectedTaskID(), task->uid());

    search(line);
    runRow(u"quick-note"_s);
    const QList<Note *> notes = m_context->fetch<Note>();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first()->title(), u"내일 14시 출시 일정 회의 #개인금융부 !p1"_s);
    EXPECT_EQ(notes.first()->date(), Dates::startOfDay(m_now)) << "today, not the day the line names";
    EXPECT_EQ(m_state->tab(), MainTab::notes);
}

TEST_F(CommandPaletteTest, CreateRowsFollowTheParse)
{
    // The create rows need a title: 내일 14시 is used up by the date and the time, leaves nothing to
    // name a task and so gives neither row. A date without a time shows as 03-06 alone, and 오후 3시
    // (3 in the afternoon) becomes 15:00.
    const struct
    {
        QString line;
        bool rows;
        QString detail;
    } cases[] = {
        {u"장보기"_s, true, u"수신함"_s},
        {u"내일 장보기"_s, true, u"03-06"_s},
        {u"내일 14시"_s, false, {}},
        {u"내일 오후 3시에 회의 있어. 1시간 전에 알려줘."_s, true, u"03-06 15:00"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QList<CommandPalette::Item> items = search(c.line);
        EXPECT_EQ(find(items, u"quick-add"_s) != nullptr, c.rows);
        EXPECT_EQ(find(items, u"quick-note"_s) != nullptr, c.rows);
        if (c.rows) {
            EXPECT_EQ(find(items, u"quick-add"_s)->detail, c.detail);
        }
    }
    // Works on the rows of the last case, which are still listed after the loop. No other task was
    // added in this test, so the fetch finds just the new one.
    runRow(u"quick-add"_s);
    const QList<TaskItem *> made = m_context->fetch<TaskItem>();
    ASSERT_EQ(made.size(), 1);
    EXPECT_FALSE(made.first()->alertDate().isValid()) << "a reminder phrase sets no alert here";
}

TEST_F(CommandPaletteTest, TaskRowsSkipProjectsAndMarkDoneTasks)
{
    // Its title holds the word and its sort order is the lowest, so it would head the list if
    // projects were not left out.
    TaskItem *project = addProject(u"회의 준비"_s, 0);
    // By sort order alone this one would stand before the other two tasks; its status moves it
    // behind them.
    TaskItem *done = addTask(u"회의록 정리"_s, 1);
    done->setStatus(TaskStatus::done, m_now);
    TaskItem *urgent = addTask(u"회의실 예약"_s, 2, TaskPriority::high);
    urgent->setDueDate(Dates::make(2025, 3, 7, 9, 0));
    urgent->setHasDueTime(true);
    urgent->setProject(project);
    // The title lacks the word and only the note has it, which makes this the row that proves
    // notes are searched.
    TaskItem *byNote = addTask(u"메일 답장"_s, 3);
    byNote->setNote(u"회의 일정 물어보기"_s);

    const QList<CommandPalette::Item> items = search(u"회의"_s);
    QList<CommandPalette::Item> tasks;
    for (const CommandPalette::Item &item : items) {
        if (item.section == u"Tasks")
            tasks << item;
    }
    ASSERT_EQ(tasks.size(), 3);
    EXPECT_EQ(tasks.at(0).id, u"task-"_s + UuidText::format(urgent->uid()));
    EXPECT_EQ(tasks.at(0).detail, u"03-07 · 회의 준비"_s) << "the day only, then the project";
    EXPECT_EQ(tasks.at(0).glyph, u"☐"_s);
    EXPECT_EQ(tasks.at(1).title, u"메일 답장"_s) << "found through its note";
    EXPECT_EQ(tasks.at(1).detail, QString());
    EXPECT_EQ(tasks.at(2).title, u"회의록 정리"_s) << "done tasks last";
    EXPECT_EQ(tasks.at(2).detail, u"DONE"_s);
    EXPECT_EQ(tasks.at(2).glyph, u"☑"_s);
}

TEST_F(CommandPaletteTest, TaskRowsStopAtSixInTaskOrder)
{
    // The sort order falls as the number grows: 보고서 9 gets 1 and 보고서 0 gets 10, so ascending order
    // runs from 9 down. Number 7 goes ahead of them through its priority, leaving 9, 8, 6, 5 and 4
    // for the other five places.
    for (int i = 0; i < 10; ++i)
        addTask(u"보고서 %1"_s.arg(i), 10 - i, i == 7 ? TaskPriority::medium : TaskPriority::none);
    QStringList titles;
    for (const CommandPalette::Item &item : search(u"보고서"_s)) {
        if (item.section == u"Tasks")
            titles << item.title;
    }
    EXPECT_EQ(titles,
        (QStringList{
            u"보고서 7"_s, u"보고서 9"_s, u"보고서 8"_s, u"보고서 6"_s, u"보고서 5"_s, u"보고서 4"_s}));
}

// Each keystroke of a line narrows what the one before found; the rows equal those of a palette
// that searches the same line from scratch, past the rows the shorter line stopped at, after a
// change of the store and when the line shrinks.
TEST_F(CommandPaletteTest, AGrowingLineListsWhatASearchFromScratchLists)
{
    // Tasks 3, 7 and 11 and notes 4 and 9 carry 초안, which makes five records for the longer lines.
    // All twelve tasks and twelve notes hold 보고서, more than the rows can show, so a longer line
    // must also find records that the shorter one had no room for.
    for (int i = 0; i < 12; ++i) {
        addTask(i % 4 == 3 ? u"보고서 초안 %1"_s.arg(i) : u"보고서 %1"_s.arg(i), i);
        m_context->insert(
            std::make_unique<Note>(i % 5 == 4 ? u"보고서 초안 메모 %1"_s.arg(i) : u"보고서 메모 %1"_s.arg(i),
                QString(), Dates::make(2025, 3, 1 + i), m_clock.now()));
    }
    // Twelve rows are six tasks and six notes, the most that are listed. The added task raises
    // five to six under an unchanged line. After the line that finds nothing, the shorter one must
    // bring back all six, so an empty result may not be narrowed further. The last line fits only
    // task 11.
    const struct
    {
        QString line;
        std::function<void()> before;
        qsizetype rows;
    } steps[] = {
        {u"보"_s, {}, 12},
        {u"보고서"_s, {}, 12},
        {u"보고서 초"_s, {}, 5},
        {u"보고서 초"_s, [this] { addTask(u"보고서 초안 새로"_s, -1); }, 6},
        {u"보고서 초안"_s, {}, 6},
        {u"보고서 초안 없음"_s, {}, 0},
        {u"보고서 초"_s, {}, 6},
        {u"보고서 초안 1"_s, {}, 1},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.line.toStdString());
        // An empty std::function tests false; most steps change nothing in the store.
        if (step.before)
            step.before();
        // The palette rebuilds its list on the turn after a change of the store.
        QCoreApplication::processEvents();
        const QStringList narrowed = recordTitles(search(step.line));
        // Shares the environment and the index but has no earlier search to start from, so its
        // rows come from a full search.
        CommandPalette fresh(m_environment, m_index.get());
        fresh.setQuery(step.line);
        EXPECT_EQ(narrowed, recordTitles(fresh.results()));
        // The count catches the case where both palettes agree on a wrong list, such as an empty
        // one.
        EXPECT_EQ(narrowed.size(), step.rows);
    }
}

// A line typed, corrected and typed on narrows the nearest earlier search of it; the rows equal
// those of a palette that searches each line from scratch, also past a change of the store and
// after more corrections than the palette keeps searches of.
// Tasks and notes are found whatever the case and the Unicode form of the text and of the line,
// as a case-insensitive test of both in NFC finds them, and only where the whole line stands.
TEST_F(CommandPaletteTest, RecordsMatchTheLineWhateverItsCaseAndForm)
{
    // Looks the same as the composed text, but each Hangul syllable is split into its letters, so
    // a plain comparison of code units would not match.
    const QString decomposed = u"회의 메모"_s.normalized(QString::NormalizationForm_D);
    // Case is matched letter by letter: ß does not stand for ss, while the two small forms of
    // sigma and the capital are one letter. Letters beyond the basic plane take two code units
    // each. In 출출출시 the match starts at the third character, so a search that fails on an early
    // start must try the next. A text ending in 출 holds just the beginning of 출시 and must not
    // match.
    const struct
    {
        const char *name;
        QString text; // a task's note and a note's body
        QString line;
        bool found;
    } cases[] = {
        {"Latin, other case", u"ÉCOLE Straße"_s, u"école"_s, true},
        {"sharp s is not ss", u"ÉCOLE Straße"_s, u"STRASSE"_s, false},
        {"final sigma", u"σοφίας"_s, u"ΣΟΦΊΑΣ"_s, true},
        {"full width", u"ＮＯＴＥ 정리"_s, u"ｎｏｔｅ"_s, true},
        {"beyond the basic plane", u"𐐀𐐁 기록"_s, u"𐐨𐐩"_s, true},
        {"decomposed Hangul", decomposed, u"회의"_s, true},
        {"decomposed line", u"회의 메모"_s, decomposed, true},
        {"first character again and again", u"출출출시"_s, u"출시"_s, true},
        {"the line runs past the end", u"계획 출"_s, u"출시"_s, false},
        {"one character", u"q"_s, u"Q"_s, true},
        {"no such character", u"출시 일정"_s, u"출시q"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The text sits in a different field of each of the three records, next to a neutral title
        // where it is not the title itself, so every case tests three places at once.
        TaskItem *task = addTask(u"할 일"_s, 0);
        task->setNote(c.text);
        Note *note = m_context->insert(std::make_unique<Note>(c.text, QString(), m_now, m_clock.now()));
        Note *body = m_context->insert(std::make_unique<Note>(u"본문"_s, c.text, m_now, m_clock.now()));
        QCoreApplication::processEvents();
        const QStringList ids = idsOf(search(c.line));
        // In the title, in a task's note and in a note's body.
        for (const QString &id : {u"task-"_s + UuidText::format(task->uid()),
                 u"note-"_s + UuidText::format(note->uid()), u"note-"_s + UuidText::format(body->uid())})
            EXPECT_EQ(ids.contains(id), c.found) << id.toStdString();
        // Clears the store for the next case. Several texts share words, and leftover records
        // could take up the limited rows.
        m_context->remove(task);
        m_context->remove(note);
        m_context->remove(body);
        QCoreApplication::processEvents();
    }
}

TEST_F(CommandPaletteTest, ACorrectedLineListsWhatASearchFromScratchLists)
{
    QList<TaskItem *> tasks;
    // Seven tasks (0, 3, up to 18) and five note bodies (0, 4, up to 16) hold 출시 계획, while 출시 is
    // in every record. The short line thus matches far more than fits, and the longer ones pick
    // from records it did not list.
    for (int i = 0; i < 20; ++i) {
        tasks.append(addTask(i % 3 == 0 ? u"출시 계획 %1"_s.arg(i) : u"출시 %1"_s.arg(i), i));
        m_context->insert(std::make_unique<Note>(u"메모 %1"_s.arg(i),
            i % 4 == 0 ? u"출시 계획 검토"_s : u"출시 일정"_s, Dates::make(2025, 3, 1 + i), m_clock.now()));
    }
    QStringList lines{
        u"출시 계획"_s, u"출시 계"_s, u"출시"_s, u"출시 계획 1"_s, u"출시 계"_s, u"출시 계획"_s};
    // Each round types a longer line and then goes back to 출시, which gives the palette many
    // different searches to remember. The last line returns to one searched long before.
    for (int i = 0; i < 2 * CommandPalette::taskLimit + 8; ++i)
        lines << u"출시 %1"_s.arg(i) << u"출시"_s;
    lines << u"출시 계"_s;
    for (qsizetype step = 0; step < lines.size(); ++step) {
        SCOPED_TRACE(step);
        const QString &line = lines[step];
        // Step 4 repeats the line of step 1. Task 1 now matches and comes second by sort order,
        // and the new note has the latest date and heads the notes, so rows kept from step 1 would
        // lack both.
        if (step == 4) {
            // Two rows that the earlier searches of these lines did not find.
            tasks[1]->setTitle(u"출시 계획 새로"_s);
            m_context->insert(std::make_unique<Note>(
                u"출시 계획 맨 앞"_s, QString(), Dates::make(2025, 4, 1), m_clock.now()));
        }
        QCoreApplication::processEvents();
        const QStringList narrowed = recordTitles(search(line));
        CommandPalette fresh(m_environment, m_index.get());
        fresh.setQuery(line);
        EXPECT_EQ(narrowed, recordTitles(fresh.results())) << line.toStdString();
    }
}

// Past the first few hundred rows the palette looks only at the records that one pass over every
// text found; it lists what a look at each row lists, before the index has taken the records in
// and after.
TEST_F(CommandPaletteTest, RecordsFarDownTheListsAreFoundByTheirTexts)
{
    // Records 399, 799 and 1199 hold the line, deep in both lists. Sort orders rise and note dates
    // fall with the number, so list order is the order of creation. Three tasks and three notes
    // fit within the limits, and none is cut off.
    constexpr int count = 1200;
    QStringList tasks, notes; // those holding the line, in list order
    for (int i = 0; i < count; ++i) {
        const bool holds = i % 400 == 399;
        // Every pair of the line, not the line.
        const QString text = holds ? u"다음 주 출시 일정 %1"_s.arg(i) : u"출시 가자 일정 %1"_s.arg(i);
        addTask(u"할 일 %1"_s.arg(i), i)->setNote(text);
        m_context->insert(
            std::make_unique<Note>(u"노트 %1"_s.arg(i), text, m_now.addDays(-i), m_clock.now()));
        if (holds) {
            tasks << u"할 일 %1"_s.arg(i);
            notes << u"노트 %1"_s.arg(i);
        }
    }
    ASSERT_TRUE(m_context->save());
    const QStringList expected = tasks + notes;
    EXPECT_EQ(recordTitles(search(u"출시 일정"_s)), expected) << "each row looked at";
    // Ends the first search, so the lines below do not continue from it. The turns that follow
    // give the index the chance to take in the records.
    m_palette->setQuery(QString());
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    // The second line fits only number 1199, as its text goes on with 1 after 일정, and the third
    // fits nothing. The first line then returns to check that the empty result does not stick.
    for (const QString &line : {u"출시 일정"_s, u"출시 일정 1"_s, u"출시 일정 없음"_s, u"출시 일정"_s}) {
        SCOPED_TRACE(line.toStdString());
        QStringList titles;
        for (const QString &title : expected) {
            // The expected rows come from a plain test of the stored texts, without palette or
            // index. A title belongs to a single task or a single note, so the sum is 0 or 1.
            if (m_context
                    ->fetch<TaskItem>(
                        [&](const TaskItem &t) { return t.title() == title && t.note().contains(line); })
                    .size()
                + m_context
                      ->fetch<Note>(
                          [&](const Note &n) { return n.title() == title && n.content().contains(line); })
                      .size())
                titles << title;
        }
        EXPECT_EQ(recordTitles(search(line)), titles);
    }
}

TEST_F(CommandPaletteTest, NoteRowsShowDisplayTitlesInPartOrder)
{
    auto addNote = [this](const QString &title, const QString &content, int day) {
        return m_context->insert(
            std::make_unique<Note>(title, content, Dates::make(2025, 3, day), m_clock.now()));
    };
    // This note and the next have no title and are found by their content. The row shows 제목 없음 (no
    // title) for the one and, for the daily note, its date.
    Note *untitled = addNote(QString(), u"예산 초안"_s, 4);
    Note *daily = addNote(QString(), u"예산 회의"_s, 3);
    daily->setIsDaily(true);
    // The second part is the newer of the two, yet the rows show part 1 first: parts of one set
    // follow their numbers, not their dates.
    addNote(u"예산 (2/2)"_s, QString(), 2);
    addNote(u"예산 (1/2)"_s, QString(), 1);
    // The newest note, but without the word; it must not appear.
    addNote(u"다른 메모"_s, QString(), 5);

    QStringList titles;
    QString untitledDetail;
    for (const CommandPalette::Item &item : search(u"예산"_s)) {
        if (item.section != u"Notes")
            continue;
        titles << item.title;
        if (item.id == u"note-"_s + UuidText::format(untitled->uid()))
            untitledDetail = item.detail;
    }
    EXPECT_EQ(
        titles, (QStringList{u"제목 없음"_s, u"2025-03-03 데일리"_s, u"예산 (1/2)"_s, u"예산 (2/2)"_s}));
    EXPECT_EQ(untitledDetail, u"03-04"_s);
}

TEST_F(CommandPaletteTest, NoteRowsFollowNewDatesTitlesAndRemovals)
{
    auto addNote = [this](const QString &title, int day) {
        return m_context->insert(
            std::make_unique<Note>(title, QString(), Dates::make(2025, 3, day), m_clock.now()));
    };
    Note *first = addNote(u"회의 (1/2)"_s, 1);
    addNote(u"회의록"_s, 3);
    Note *old = addNote(u"회의 메모"_s, 2);
    // Looks at the rows and then empties the line, so that the next step starts its search from an
    // empty one.
    const auto noteTitles = [this] {
        QStringList titles;
        for (const CommandPalette::Item &item : search(u"회의"_s)) {
            if (item.section == u"Notes")
                titles << item.title;
        }
        m_palette->setQuery(QString());
        return titles;
    };
    // The steps build on each other. A set of parts stands where its newest part belongs: once 2/2
    // is dated the 8th, 1/2 moves up with it, ahead of the note of the 3rd. Renamed to 1/3 it no
    // longer shares the total, leaves the set and falls back to its own date, the 1st.
    const struct
    {
        const char *name;
        std::function<void()> change;
        QStringList titles;
    } steps[] = {
        {"by date", [] {}, {u"회의록"_s, u"회의 메모"_s, u"회의 (1/2)"_s}},
        {"a newer date", [&] { old->setDate(Dates::make(2025, 3, 9)); },
            {u"회의 메모"_s, u"회의록"_s, u"회의 (1/2)"_s}},
        {"a second part joins the first",
            [&] {
                m_context->insert(std::make_unique<Note>(
                    u"회의 (2/2)"_s, QString(), Dates::make(2025, 3, 8), m_clock.now()));
            },
            {u"회의 메모"_s, u"회의 (1/2)"_s, u"회의 (2/2)"_s, u"회의록"_s}},
        {"a title leaves the set", [&] { first->setTitle(u"회의 (1/3)"_s); },
            {u"회의 메모"_s, u"회의 (2/2)"_s, u"회의록"_s, u"회의 (1/3)"_s}},
        {"removed", [&] { m_context->remove(old); }, {u"회의 (2/2)"_s, u"회의록"_s, u"회의 (1/3)"_s}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(noteTitles(), step.titles);
    }
}

TEST_F(CommandPaletteTest, EditedRecordsAreSearchedAnew)
{
    TaskItem *task = addTask(u"우유 사기"_s, 1);
    Note *note = m_context->insert(std::make_unique<Note>(u"목록"_s, u"우유"_s, m_now, m_clock.now()));
    ASSERT_EQ(search(u"우유"_s).size(), 4); // task, note, two create rows
    task->setTitle(u"빵 사기"_s);
    note->setContent(u"빵"_s);
    m_palette->setQuery(QString());
    // Only the two create rows remain, as neither record holds the old word any more. A palette
    // that kept the earlier texts would still list four.
    EXPECT_EQ(search(u"우유"_s).size(), 2);
    EXPECT_EQ(search(u"빵"_s).size(), 4);
    m_context->remove(task);
    m_palette->setQuery(QString());
    // The note and the two create rows are left once the task is gone.
    EXPECT_EQ(search(u"빵"_s).size(), 3);
}

TEST_F(CommandPaletteTest, EventRowsOpenTheirDay)
{
    m_events.setStatus(CalendarService::Status::fullAccess);
    const QDateTime start = Dates::make(2025, 3, 12, 15, 30);
    // The second event matches by its location and starts a week before the first, so it must come
    // out ahead although it was given later. The third matches by title but lies more than a year
    // ahead.
    m_events.setEvents({
        {u"ev-1"_s, u"치과 예약"_s, QString(), start, start.addSecs(3600), false},
        {u"ev-2"_s, u"저녁"_s, u"치과 옆 식당"_s, Dates::make(2025, 3, 5, 19, 0), {}, false},
        {u"ev-3"_s, u"치과"_s, QString(), Dates::make(2026, 6, 1, 9, 0), {}, false}, // too far ahead
    });
    QList<CommandPalette::Item> events;
    for (const CommandPalette::Item &item : search(u"치과"_s)) {
        if (item.section == u"Events")
            events << item;
    }
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events.at(0).title, u"저녁"_s) << "nearest first, found by its location";
    // The id joins the event's own id and its start in seconds. 1741761000 is 06:30 UTC, which is
    // 15:30 at nine hours ahead, so the expected value holds only where Dates::make works in such
    // a time zone.
    EXPECT_EQ(events.at(1).id, u"event-ev-1-1741761000.0"_s);
    EXPECT_EQ(events.at(1).detail, u"03-12 15:30"_s);
    EXPECT_EQ(events.at(1).glyph, u"▦"_s);

    // The event list is a copy, so this id stays valid whatever happens to the palette's rows
    // while it runs.
    runRow(events.at(1).id);
    EXPECT_EQ(m_state->selectedDate(), Dates::make(2025, 3, 12));
    EXPECT_EQ(m_state->calendarMode(), CalendarMode::day);
    EXPECT_EQ(m_state->tab(), MainTab::calendar);
}

TEST_F(CommandPaletteTest, EventRowIdsWriteTheStartInSecondsWithAFraction)
{
    // Whole seconds keep one decimal, .0, and half a second gives .5. The second value is one that
    // a shortest number format could write with an exponent, as 1.75e+09, which would change the
    // id.
    const struct
    {
        qint64 msecs;
        QString id;
    } cases[] = {
        {1741761000000, u"event-ev-1741761000.0"_s},
        {1750000000000, u"event-ev-1750000000.0"_s}, // few significant digits, still positional
        {1741761000500, u"event-ev-1741761000.5"_s},
    };
    m_events.setStatus(CalendarService::Status::fullAccess);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(c.msecs);
        m_events.setEvents({{u"ev"_s, u"치과"_s, QString(), start, start.addSecs(3600), false}});
        // Without this the next round would set the line it already has, though the calendar now
        // holds another event.
        m_palette->setQuery(QString());
        const QList<CommandPalette::Item> &items = search(u"치과"_s);
        ASSERT_TRUE(find(items, c.id)) << idsOf(items).join(u' ').toStdString();
    }
}

TEST_F(CommandPaletteTest, ThemeCommandStepsTheAppearance)
{
    // The detail is read before each run, so step i shows the name in force at that moment.
    // Running it stores 1, then 2, then 0 again.
    const QString steps[] = {u"시스템"_s, u"라이트"_s, u"다크"_s, u"시스템"_s};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        search(u"테마"_s);
        EXPECT_EQ(find(m_palette->results(), u"cmd-theme"_s)->detail, steps[i]);
        runRow(u"cmd-theme"_s);
        // The fallback of -1 is none of the expected values, so a setting that was never written
        // fails the check.
        EXPECT_EQ(m_defaults.integer(Settings::appearance.key, -1), (i + 1) % 3);
        m_palette->setQuery(QString());
    }
}

TEST_F(CommandPaletteTest, RunningHidesFirstAndActsLater)
{
    // No line is set, so the eight commands of the empty line are listed, with positions 0 to 7.
    m_state->setShowPalette(true);
    m_palette->setHighlighted(7); // "캘린더 · 일"
    m_palette->run();
    EXPECT_FALSE(m_state->showPalette());
    EXPECT_EQ(m_state->tab(), MainTab::tasks) << "not yet";
    QCoreApplication::processEvents();
    EXPECT_EQ(m_state->tab(), MainTab::calendar);
    EXPECT_EQ(m_state->calendarMode(), CalendarMode::day);

    m_state->setShowPalette(true);
    // An index equal to the number of rows. run() must check the range before it hides anything,
    // so the palette stays open.
    m_palette->setHighlighted(8); // past the end of the list
    m_palette->run();
    EXPECT_TRUE(m_state->showPalette()) << "nothing happens";
}

TEST_F(CommandPaletteTest, ArrowsStayInsideTheList)
{
    m_palette->moveUp();
    EXPECT_EQ(m_palette->highlighted(), 0);
    // Twelve steps are more than the eight rows need; the highlight has to stop at 7 and not wrap
    // round to the top.
    for (int i = 0; i < 12; ++i)
        m_palette->moveDown();
    EXPECT_EQ(m_palette->highlighted(), 7);
    // The new line also has to take the highlight from 7 back to 0, as the old position no longer
    // exists.
    m_palette->setQuery(u"내일 14시"_s); // keywords only: no rows at all
    EXPECT_EQ(m_palette->highlighted(), 0);
    ASSERT_TRUE(m_palette->results().isEmpty());
    // With no rows the last position would be -1; the highlight must stay at 0 instead.
    m_palette->moveDown();
    EXPECT_EQ(m_palette->highlighted(), 0);
}

TEST_F(CommandPaletteTest, SyncNowRunsASyncAtOnceWhileSignedIn)
{
    EXPECT_EQ(find(m_palette->commands(), u"cmd-sync"_s), nullptr) << "signed out: no row";

    // An account of a server on this machine that takes no connection.
    MemoryTokenStore tokens;
    // Saved before the engine is built from the same token store, so that the engine is signed in
    // from the start.
    tokens.save(StoredAccount{u"t"_s, u"mina"_s, 1, u"http://127.0.0.1:9"_s, std::nullopt});
    SyncEngine sync(m_context.get(), tokens, m_dir.filePath(u"signed-in.json"_s), m_reminders, m_clock,
        {.serverOverride = u"http://127.0.0.1:9"_s});
    ASSERT_TRUE(sync.isSignedIn());
    m_environment.sync = &sync;
    // Built after the engine is in the environment, and the palette after both, so that the sync
    // row can come from a signed-in state. The palette of SetUp was made without them.
    CommandRegistry commands(m_environment);
    m_environment.commands = &commands;
    m_palette = std::make_unique<CommandPalette>(m_environment, m_index.get());
    // commands() gives a copy: keep it while the row points into it.
    const QList<CommandPalette::Item> rows = m_palette->commands();
    const CommandPalette::Item *row = find(rows, u"cmd-sync"_s);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->title, u"지금 동기화"_s);
    QList<SyncEngine::Phase> phases;
    // Collects the phase at each change, since the sync may already have moved on when the test
    // looks. The first entry shows what running the row set off.
    QObject::connect(&sync, &SyncEngine::phaseChanged, &sync, [&] { phases.append(sync.phase()); });
    search(u"동기화"_s);
    runRow(u"cmd-sync"_s);
    ASSERT_FALSE(phases.isEmpty()) << "started at once, not after a delay";
    EXPECT_EQ(phases[0], SyncEngine::Phase::syncing());
    // The engine and the registry are locals and end with this test body, while the palette
    // belongs to the fixture and would outlive them. Dropping it here keeps it from using either
    // after that.
    m_palette.reset();
}
