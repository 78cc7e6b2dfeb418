/*
 * Fetches the planner's actions from the command registry by id, attaches each to the window and
 * sorts them into the creation list or the menu. The registry must already hold every id when the
 * constructor runs. An application-wide event filter then keeps the palette key from focused text
 * fields.
 */
#include "ui/shell/planner_commands.h"

#include "ui/state/calendar_mode.h"
#include "ui/state/command_registry.h"
#include "ui/state/main_tab.h"
#include "ui/state/shortcuts.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

using namespace Qt::StringLiterals;

PlannerCommands::PlannerCommands(CommandRegistry *commands, QWidget *window)
    : QObject(window)
    , m_commands(commands)
    , m_window(window)
    , m_go(new QMenu(u"이동"_s, window))
{
    m_creation = {take(u"cmd-new-task"_s), take(u"cmd-new-note"_s), take(u"cmd-new-event"_s)};

    m_go->addAction(take(u"cmd-palette"_s));
    m_go->addSeparator();
    // The ids are built from raw values, so a tab added to the list needs a registered command of
    // the matching id.
    for (const MainTab tab : MainTabs::all)
        m_go->addAction(take(u"cmd-tab-"_s + MainTabs::rawValue(tab)));
    m_go->addSeparator();
    m_go->addActions({take(u"cmd-today"_s), take(u"cmd-previous"_s), take(u"cmd-next"_s)});
    m_go->addSeparator();
    for (const CalendarMode mode : CalendarModes::all)
        m_go->addAction(take(u"cmd-cal-"_s + CalendarModes::rawValue(mode)));
    QCoreApplication::instance()->installEventFilter(this);
}

bool PlannerCommands::eventFilter(QObject *watched, QEvent *event)
{
    // Text fields of Linux desktops claim Ctrl+K for deleting to the end of the line; inside this
    // window the palette key opens and closes the palette all the same.
    if (event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->keyCombination() == Shortcuts::palette()[0]) {
        const auto *widget = qobject_cast<QWidget *>(watched);
        // Fields in a separate dialog keep the key: their window() is the dialog.
        if (widget && widget->window() == m_window) {
            // Accepting would hand the key to the field as typing; ignored, it goes on to shortcut
            // matching. Returning true stops the field from seeing the event and accepting it.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QAction *PlannerCommands::take(const QString &id)
{
    QAction *action = m_commands->action(id);
    Q_ASSERT(action);
    m_window->addAction(action);
    return action;
}
