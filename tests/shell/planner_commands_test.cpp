/*
 * Triggers the planner's commands and reads the application state that results. The actions hang
 * on a bare window, so a test finds one by its visible title, triggers it and compares the tab,
 * date, calendar mode, sheet or notes. Two tests compare lists instead: the menu with its shortcut
 * hints, and the menu against the registry and palette. The last one sends real key events to see
 * whether the shortcut or the focused text field gets Ctrl+K.
 */
#include "core/store/dates.h"
#include "fixtures/shell_fixture.h"
#include "ui/shell/planner_commands.h"
#include "ui/state/command_palette.h"
#include "ui/state/command_registry.h"
#include "ui/state/palette_search_index.h"
#include "ui/state/shortcuts.h"

#include <QAction>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

class PlannerCommandsTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, since m_environment is filled there and the commands are built from
        // it.
        ShellFixture::SetUp();
        m_planner = new PlannerCommands(m_environment.commands, &m_window);
    }

    QAction *action(const QString &title) const
    {
        for (QAction *a : m_window.actions()) {
            if (a->text() == title)
                return a;
        }
        ADD_FAILURE() << "no command " << title.toStdString();
        return nullptr;
    }

    QWidget m_window;
    PlannerCommands *m_planner = nullptr;
};

} // namespace

TEST_F(PlannerCommandsTest, TheMenuHoldsItsItemsWithLinuxShortcuts)
{
    QStringList items;
    // Separators become a dash so that the grouping is compared too. An item without a shortcut
    // has an empty hint, which leaves the trailing space in the last three expected strings.
    for (QAction *a : m_planner->goMenu()->actions())
        items.append(a->isSeparator() ? u"—"_s : a->text() + u' ' + Shortcuts::hint(a->shortcut()));
    EXPECT_EQ(items,
        (QStringList{u"검색 또는 명령… Ctrl+K"_s, u"—"_s, u"캘린더 Ctrl+1"_s, u"할 일 Ctrl+2"_s,
            u"노트 Ctrl+3"_s, u"집중 Ctrl+4"_s, u"식단 Ctrl+5"_s, u"—"_s, u"오늘로 이동 Ctrl+T"_s,
            u"이전 Ctrl+["_s, u"다음 Ctrl+]"_s, u"—"_s, u"캘린더 · 일 "_s, u"캘린더 · 주 "_s,
            u"캘린더 · 월 "_s}));
    QStringList creation;
    for (QAction *a : m_planner->creationActions())
        creation.append(a->text() + u' ' + Shortcuts::hint(a->shortcut()));
    EXPECT_EQ(
        creation, (QStringList{u"새 할 일 Ctrl+N"_s, u"새 노트 Ctrl+Shift+N"_s, u"새 일정 Ctrl+Shift+E"_s}));
}

TEST_F(PlannerCommandsTest, TheMenusAndThePaletteListTheSameCommands)
{
    // Every menu item is a command of the registry, the same action object.
    QList<QAction *> menuActions = m_planner->creationActions();
    for (QAction *a : m_planner->goMenu()->actions()) {
        if (!a->isSeparator())
            menuActions.append(a);
    }
    QHash<QString, QAction *> menuByID;
    for (QAction *a : std::as_const(menuActions)) {
        QString id;
        // Matched by pointer, not by text, so a second action with the same title would not count.
        // The id stays empty when nothing matches.
        for (const CommandRegistry::Command &command : m_commands->commands()) {
            if (command.action == a)
                id = command.id;
        }
        EXPECT_FALSE(id.isEmpty()) << a->text().toStdString() << " is not a command of the registry";
        menuByID.insert(id, a);
    }

    // Where both list a command, they show its one text and its one shortcut.
    PaletteSearchIndex index(m_context.get());
    CommandPalette palette(m_environment, &index);
    QStringList shared;
    for (const CommandPalette::Item &item : palette.commands()) {
        // Null for a command that only the palette lists, which is then skipped.
        QAction *a = menuByID.value(item.id);
        if (!a)
            continue;
        SCOPED_TRACE(item.id.toStdString());
        shared << item.id;
        // The palette may add a suffix to the menu's text, as in 캘린더 탭 for the menu's 캘린더.
        EXPECT_TRUE(item.title == a->text() || item.title == a->text() + u" 탭"_s)
            << item.title.toStdString();
        EXPECT_EQ(item.detail, Shortcuts::hint(a->shortcut()));
    }
    // The order is the palette's. Of the 15 menu and creation actions 12 are shared; search,
    // previous and next are not.
    EXPECT_EQ(shared,
        (QStringList{u"cmd-new-task"_s, u"cmd-new-note"_s, u"cmd-new-event"_s, u"cmd-today"_s,
            u"cmd-cal-day"_s, u"cmd-cal-week"_s, u"cmd-cal-month"_s, u"cmd-tab-calendar"_s,
            u"cmd-tab-tasks"_s, u"cmd-tab-notes"_s, u"cmd-tab-focus"_s, u"cmd-tab-diet"_s}));
}

TEST_F(PlannerCommandsTest, NewTaskSwitchesToTasksAndRaisesTheRequestOnce)
{
    m_state->setTab(MainTab::calendar);
    action(u"새 할 일"_s)->trigger();
    EXPECT_EQ(m_state->tab(), MainTab::tasks);
    EXPECT_EQ(m_state->quickAddRequest(), 1);
    // Made after the first trigger, so it counts only the second. The tab is tasks already and
    // stays silent, yet the request counter still goes from 1 to 2.
    QSignalSpy tabs(m_state.get(), &AppState::tabChanged);
    action(u"새 할 일"_s)->trigger();
    EXPECT_EQ(tabs.count(), 0);
    EXPECT_EQ(m_state->quickAddRequest(), 2);
}

TEST_F(PlannerCommandsTest, PaletteTogglesAndTodayKeepsTheView)
{
    action(u"검색 또는 명령…"_s)->trigger();
    EXPECT_TRUE(m_state->showPalette());
    action(u"검색 또는 명령…"_s)->trigger();
    EXPECT_FALSE(m_state->showPalette());

    // Tab and date start away from what the command sets, and week is not the initial mode, so a
    // reset of the view would show.
    m_state->setTab(MainTab::notes);
    m_state->setCalendarMode(CalendarMode::week);
    m_state->setSelectedDate(Dates::make(2020, 1, 1));
    action(u"오늘로 이동"_s)->trigger();
    EXPECT_EQ(m_state->tab(), MainTab::calendar);
    EXPECT_EQ(m_state->selectedDate(), Dates::startOfDay(m_clock.now()));
    EXPECT_EQ(m_state->calendarMode(), CalendarMode::week);
}

TEST_F(PlannerCommandsTest, ViewsAndStepsMoveTheCalendar)
{
    m_state->setTab(MainTab::calendar);
    m_state->setCalendarMode(CalendarMode::week);
    QSignalSpy tabs(m_state.get(), &AppState::tabChanged);
    QSignalSpy modes(m_state.get(), &AppState::calendarModeChanged);
    action(u"캘린더 · 주"_s)->trigger();
    EXPECT_EQ(tabs.count() + modes.count(), 0) << "already there: nothing changes";

    m_state->setSelectedDate(Dates::make(2025, 3, 31));
    m_state->setTab(MainTab::focus);
    // Steps by the current mode although the focus tab is showing: a week back from 31 March is 24
    // March.
    action(u"이전"_s)->trigger();
    EXPECT_EQ(m_state->selectedDate(), Dates::make(2025, 3, 24));
    action(u"캘린더 · 월"_s)->trigger();
    EXPECT_EQ(m_state->tab(), MainTab::calendar);
    // The mode is month now, so 24 March goes to 24 April; a week's step would give 31 March.
    action(u"다음"_s)->trigger();
    EXPECT_EQ(m_state->selectedDate(), Dates::make(2025, 4, 24));
    action(u"식단"_s)->trigger();
    EXPECT_EQ(m_state->tab(), MainTab::diet);
}

TEST_F(PlannerCommandsTest, NewNoteCreatesAnEmptyNoteOfToday)
{
    m_state->setTab(MainTab::focus);
    action(u"새 노트"_s)->trigger();
    const QList<Note *> notes = m_context->fetch<Note>();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0]->date(), Dates::startOfDay(m_clock.now()));
    EXPECT_EQ(m_state->tab(), MainTab::notes);
    EXPECT_EQ(m_state->selectedNoteID(), notes[0]->uid());
}

TEST_F(PlannerCommandsTest, NewEventOpensTheSheet)
{
    action(u"새 일정"_s)->trigger();
    ASSERT_TRUE(m_state->sheet());
    EXPECT_TRUE(std::holds_alternative<SheetKind::NewEvent>(m_state->sheet()->value));
}

namespace {

// A text field as Linux desktops set it up: it claims Ctrl+K, deleting to the end of the line.
class LineDeletingField : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    // Qt asks the focused widget with ShortcutOverride before it matches shortcuts. Accepting it
    // normally turns the key into a plain key press for the field, and the palette's shortcut has
    // to win against that claim.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride
            && static_cast<QKeyEvent *>(event)->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_K)) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_K))
            setText(text().left(cursorPosition()));
        else
            QLineEdit::keyPressEvent(event);
    }
};

} // namespace

TEST_F(PlannerCommandsTest, PaletteKeyWinsOverATextFieldsLineDeletion)
{
    auto *field = new LineDeletingField(u"할 일 제목"_s, &m_window);
    m_window.show();
    m_window.activateWindow();
    // Window shortcuts need an active window, so without one the key press would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    field->setFocus();
    // With the cursor at 0 the field's own handling would keep left(0), an empty text, so a lost
    // shortcut shows in the text as well as in the palette.
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(m_state->showPalette());
    EXPECT_EQ(field->text(), u"할 일 제목"_s);
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(m_state->showPalette());
}
