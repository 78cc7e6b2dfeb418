/*
 * Builds the commands once, in the constructor, as actions paired with what the palette shows of
 * them. make() creates and connects an action, then add() appends its entry, so m_commands.last()
 * right after make() is the entry just made. Adding, changing or destroying an action emits
 * commandsChanged, on which the palette rebuilds its list. Titles and details are worked out when
 * asked for, so they show the state of that moment.
 */
#include "ui/state/command_registry.h"

#include "core/focus/pomodoro_timer.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/fmt.h"
#include "core/sync/sync_engine.h"
#include "platform/api/clock.h"
#include "ui/state/app_state.h"
#include "ui/state/shortcuts.h"

#include <QAction>
#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// "시스템", "라이트", "다크" for the stored appearance 0, 1, 2 (any value taken modulo 3).
QString appearanceName(qint64 appearance)
{
    static const QString names[] = {u"시스템"_s, u"라이트"_s, u"다크"_s};
    // In C++ the remainder keeps the sign, hence the added 3: -1 gives -1, then 2, the third name;
    // 4 gives 1, the second.
    return names[((appearance % 3) + 3) % 3];
}

} // namespace

CommandRegistry::CommandRegistry(const ShellEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_env(environment)
{
    // The lambdas below copy these pointers, so the objects must live as long as a command can be
    // triggered.
    AppState *app = m_env.appState;
    ModelContext *context = m_env.context;
    PomodoroTimer *timer = m_env.pomodoro;
    SyncEngine *sync = m_env.sync;
    Defaults *defaults = m_env.defaults;
    Clock *clock = m_env.clock;
    // Works the day out on each call, so a command run after midnight goes to the new day.
    const auto today = [clock] { return Dates::startOfDay(clock->now()); };

    // The palette lists its commands in this order.
    make(u"cmd-new-task"_s, u"새 할 일"_s, Shortcuts::newTask(), u"+"_s, [app] {
        // The tab comes first, so the tasks tab is already current when the request is announced.
        app->setTab(MainTab::tasks);
        app->requestQuickAdd();
    });
    make(u"cmd-new-note"_s, u"새 노트"_s, Shortcuts::newNote(), u"+"_s,
        [app, context] { app->newNote(*context); });
    make(u"cmd-new-event"_s, u"새 일정"_s, Shortcuts::newEvent(), u"+"_s, [app] { app->newEvent(); });
    make(u"cmd-today"_s, u"오늘로 이동"_s, Shortcuts::today(), u"→"_s, [app, today] {
        app->setSelectedDate(today());
        app->setTab(MainTab::calendar);
    });
    QAction *focus = make(u"cmd-focus"_s, QString(), {}, u"◷"_s, [app, timer] {
        timer->toggle();
        app->setTab(MainTab::focus);
    });
    const auto focusText
        = [focus, timer] { focus->setText(timer->isRunning() ? u"집중 일시정지"_s : u"집중 시작"_s); };
    // Fills in the text left empty above, then keeps it in step with the timer. Changing the text
    // makes the action emit changed, which add() passes on as commandsChanged.
    focusText();
    connect(timer, &PomodoroTimer::runningChanged, focus, focusText);
    // Must come before the next make(), which would put another entry last.
    m_commands.last().detail = [] { return u"␣"_s; };
    make(u"cmd-theme"_s, u"테마 전환"_s, {}, u"◐"_s, [defaults] {
        const qint64 now = defaults->value(Settings::appearance);
        // Steps 0, 1, 2 and back to 0, and brings a stored value outside that range back into it:
        // -5 gives -4, then -1, then 2.
        defaults->set(Settings::appearance, (((now + 1) % 3) + 3) % 3);
    });
    m_commands.last().detail = [defaults] { return appearanceName(defaults->value(Settings::appearance)); };
    // Unlike cmd-today, which keeps the calendar's mode, this also switches to the day view.
    make(u"cmd-daily"_s, u"오늘의 데일리 노트"_s, {}, u"▤"_s, [app, today] {
        app->setSelectedDate(today());
        app->setCalendarMode(CalendarMode::day);
        app->setTab(MainTab::calendar);
    });
    m_commands.last().detail = [today] { return Fmt::isoDate(today()); };
    for (const CalendarMode mode : CalendarModes::all) {
        make(u"cmd-cal-"_s + CalendarModes::rawValue(mode), u"캘린더 · "_s + CalendarModes::label(mode), {},
            u"▦"_s, [app, mode] {
                app->setCalendarMode(mode);
                app->setTab(MainTab::calendar);
            });
    }
    for (const MainTab tab : MainTabs::all) {
        make(u"cmd-tab-"_s + MainTabs::rawValue(tab), MainTabs::label(tab), Shortcuts::tab(tab), u"→"_s,
            [app, tab] { app->setTab(tab); });
        // The action keeps the bare label; only the palette's title gets the added word.
        m_commands.last().paletteTitle = MainTabs::label(tab) + u" 탭"_s;
    }
    QAction *syncNow = make(u"cmd-sync"_s, u"지금 동기화"_s, {}, u"↻"_s, [sync] { sync->syncNow(); });
    // The palette leaves out invisible actions, so this is what hides the command while signed
    // out.
    syncNow->setVisible(sync->isSignedIn());
    connect(sync, &SyncEngine::signedInChanged, syncNow,
        [syncNow, sync] { syncNow->setVisible(sync->isSignedIn()); });
    // The settings sheet of the main window; Ctrl+, itself opens the settings window.
    make(u"cmd-settings"_s, u"설정"_s, {}, u"⚙"_s, [app] { app->setSheet(SheetKind::settings()); });
    // The action has no shortcut of its own, so without this detail() would have no key to show.
    m_commands.last().detail = [] { return Shortcuts::hint(Shortcuts::settings()); };

    // The menus' own commands.
    make(u"cmd-palette"_s, u"검색 또는 명령…"_s, Shortcuts::palette(), QString(),
        [app] { app->setShowPalette(!app->showPalette()); });
    // An empty glyph keeps a command out of the palette, while its action and shortcut still work.
    make(u"cmd-previous"_s, u"이전"_s, Shortcuts::previous(), QString(), [app] { app->step(-1); });
    make(u"cmd-next"_s, u"다음"_s, Shortcuts::next(), QString(), [app] { app->step(1); });
    // One quit action in every window, so its shortcut is never ambiguous.
    QAction *quit
        = make(u"cmd-quit"_s, u"종료"_s, Shortcuts::quit(), QString(), [] { QCoreApplication::quit(); });
    quit->setShortcutContext(Qt::ApplicationShortcut);
    quit->setMenuRole(QAction::QuitRole);
}

QAction *CommandRegistry::make(const QString &id, const QString &text, const QKeySequence &shortcut,
    const QString &glyph, std::function<void()> run)
{
    // The registry is the action's parent and so deletes it.
    auto *action = new QAction(text, this);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, std::move(run));
    add({id, action, glyph, QString(), {}});
    return action;
}

void CommandRegistry::add(const Command &command)
{
    if (!command.action)
        return;
    const auto same = [&command](const Command &c) { return c.id == command.id; };
    // An id stays unique: a later command with the same id replaces the earlier one and moves to
    // the end of the order. The replaced action itself is not deleted.
    m_commands.removeIf(same);
    m_commands.append(command);
    QAction *action = command.action;
    // Adding the same action again does not double this signal. The lambda below cannot be made
    // unique that way, but a second call of remove() finds no entry and emits nothing.
    connect(action, &QAction::changed, this, &CommandRegistry::commandsChanged, Qt::UniqueConnection);
    connect(action, &QObject::destroyed, this, [this, action] { remove(action); });
    Q_EMIT commandsChanged();
}

void CommandRegistry::remove(const QAction *action)
{
    // The pointer is only compared, never followed, because the action is already being destroyed.
    // Entries whose action has become null go too.
    if (m_commands.removeIf([action](const Command &c) { return c.action == action || !c.action; }) > 0)
        Q_EMIT commandsChanged();
}

QAction *CommandRegistry::action(const QString &id) const
{
    for (const Command &command : m_commands) {
        if (command.id == id)
            return command.action;
    }
    return nullptr;
}

QString CommandRegistry::paletteTitle(const Command &command) const
{
    // The action's text stands in for an empty palette title, so a command such as cmd-focus
    // follows its changing text.
    return command.paletteTitle.isEmpty() && command.action ? command.action->text() : command.paletteTitle;
}

QString CommandRegistry::detail(const Command &command) const
{
    // A detail function wins over the shortcut, and runs on each call so that a date or setting is
    // current.
    if (command.detail)
        return command.detail();
    return command.action ? Shortcuts::hint(command.action->shortcut()) : QString();
}
