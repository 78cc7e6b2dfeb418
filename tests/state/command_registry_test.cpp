/*
 * Checks a CommandRegistry from two sides: the commands and QActions it holds, and the rows a
 * palette on the same environment makes of them. Titles, shortcuts and the enabled state live in
 * the actions, so a change to an action has to reach the palette's rows, and the commandsChanged
 * signal announces it. Commands can be added by a screen and go away with the actions that screen
 * owns.
 */
#include "fixtures/shell_fixture.h"
#include "ui/state/command_palette.h"
#include "ui/state/command_registry.h"
#include "ui/state/palette_search_index.h"

#include <QAction>
#include <QCoreApplication>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

class CommandRegistryTest : public ShellFixture
{
protected:
    // Builds a new index and palette for each call, so the rows show the registry as it is now and
    // not a list kept from before. Id, title and detail are joined by spaces; an empty detail
    // leaves a space at the end.
    QStringList paletteRows()
    {
        PaletteSearchIndex index(m_context.get());
        CommandPalette palette(m_environment, &index);
        QStringList rows;
        for (const CommandPalette::Item &item : palette.commands())
            rows << item.id + u' ' + item.title + u' ' + item.detail;
        return rows;
    }
};

} // namespace

TEST_F(CommandRegistryTest, EveryCommandHasOneIdAndItsShortcutFromTheTable)
{
    QStringList ids;
    for (const CommandRegistry::Command &command : m_commands->commands()) {
        SCOPED_TRACE(command.id.toStdString());
        EXPECT_FALSE(ids.contains(command.id));
        ids << command.id;
        ASSERT_TRUE(command.action);
        EXPECT_EQ(m_commands->action(command.id), command.action.data());
    }
    // Here the settings action has no shortcut of its own, although its palette row shows one as
    // its detail.
    const struct
    {
        const char *id;
        QString text;
        QString shortcut;
    } cases[] = {
        {"cmd-new-task", u"새 할 일"_s, u"Ctrl+N"_s},
        {"cmd-today", u"오늘로 이동"_s, u"Ctrl+T"_s},
        {"cmd-tab-focus", u"집중"_s, u"Ctrl+4"_s},
        {"cmd-palette", u"검색 또는 명령…"_s, u"Ctrl+K"_s},
        {"cmd-next", u"다음"_s, u"Ctrl+]"_s},
        {"cmd-quit", u"종료"_s, u"Ctrl+Q"_s},
        {"cmd-settings", u"설정"_s, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const QAction *action = m_commands->action(QString::fromLatin1(c.id));
        ASSERT_TRUE(action);
        EXPECT_EQ(action->text(), c.text);
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), c.shortcut);
    }
    EXPECT_EQ(m_commands->action(u"cmd-quit"_s)->shortcutContext(), Qt::ApplicationShortcut);
    EXPECT_EQ(m_commands->action(u"nothing"_s), nullptr);
}

TEST_F(CommandRegistryTest, AScreensCommandsJoinThePaletteWhileTheScreenLives)
{
    QSignalSpy changes(m_commands.get(), &CommandRegistry::commandsChanged);
    const QStringList before = paletteRows();
    {
        // Stands in for a screen and owns both actions. Leaving the block destroys them, and
        // nothing else takes the commands out again.
        QObject screen;
        auto *bold = new QAction(u"굵게"_s, &screen);
        bold->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
        m_commands->add({u"note-bold"_s, bold, u"B"_s, QString(), {}});
        auto *hidden = new QAction(u"숨은 명령"_s, &screen);
        m_commands->add({u"note-hidden"_s, hidden, QString(), QString(), {}});
        EXPECT_EQ(paletteRows(), before + QStringList{u"note-bold 굵게 Ctrl+B"_s})
            << "only commands with a palette symbol are listed";

        // Earlier signals are dropped so that the count covers just the change below. At least one
        // is asked for, since one change may signal more than once.
        changes.clear();
        bold->setEnabled(false);
        EXPECT_GE(changes.count(), 1);
        EXPECT_EQ(paletteRows(), before) << "a disabled command leaves the palette";
        bold->setEnabled(true);
        bold->setText(u"굵은 글씨"_s);
        EXPECT_EQ(paletteRows().last(), u"note-bold 굵은 글씨 Ctrl+B"_s);
        changes.clear();
    }
    EXPECT_GE(changes.count(), 1);
    // The lookup must give null here, not a pointer to the destroyed action.
    EXPECT_EQ(m_commands->action(u"note-bold"_s), nullptr);
    EXPECT_EQ(paletteRows(), before);
}

TEST_F(CommandRegistryTest, TheFocusCommandFollowsTheTimerAndTheThemeCommandTheSetting)
{
    QAction *focus = m_commands->action(u"cmd-focus"_s);
    EXPECT_EQ(focus->text(), u"집중 시작"_s);
    // Starting also brings up the focus tab. The second trigger pauses the timer, and the text
    // returns to the first wording.
    focus->trigger();
    EXPECT_TRUE(m_pomodoro->isRunning());
    EXPECT_EQ(m_state->tab(), MainTab::focus);
    EXPECT_EQ(focus->text(), u"집중 일시정지"_s);
    focus->trigger();
    EXPECT_EQ(focus->text(), u"집중 시작"_s);

    QStringList details;
    // Reads the detail before each trigger. Three settings take turns, so the fourth reading
    // equals the first, and the last trigger leaves the appearance one step on.
    for (int i = 0; i < 4; ++i) {
        for (const CommandRegistry::Command &command : m_commands->commands()) {
            if (command.id == u"cmd-theme")
                details << m_commands->detail(command);
        }
        m_commands->action(u"cmd-theme"_s)->trigger();
    }
    EXPECT_EQ(details, (QStringList{u"시스템"_s, u"라이트"_s, u"다크"_s, u"시스템"_s}));
}
