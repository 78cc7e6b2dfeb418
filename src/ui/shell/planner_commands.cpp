#include "ui/shell/planner_commands.h"

#include "core/store/dates.h"
#include "ui/state/app_state.h"
#include "ui/state/shortcuts.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

using namespace Qt::StringLiterals;

PlannerCommands::PlannerCommands(AppState *appState, ModelContext *context, QWidget *window)
    : QObject(window)
    , m_appState(appState)
    , m_context(context)
    , m_window(window)
    , m_go(new QMenu(u"이동"_s, window))
{
    QAction *newTask = add(u"새 할 일"_s, Shortcuts::newTask());
    connect(newTask, &QAction::triggered, this, [this] {
        m_appState->setTab(MainTab::tasks);
        m_appState->requestQuickAdd();
    });
    QAction *newNote = add(u"새 노트"_s, Shortcuts::newNote());
    connect(newNote, &QAction::triggered, this, [this] { m_appState->newNote(*m_context); });
    QAction *newEvent = add(u"새 일정"_s, Shortcuts::newEvent());
    connect(newEvent, &QAction::triggered, this, [this] { m_appState->newEvent(); });
    m_creation = {newTask, newNote, newEvent};

    QAction *palette = add(u"검색 또는 명령…"_s, Shortcuts::palette());
    connect(palette, &QAction::triggered, this,
        [this] { m_appState->setShowPalette(!m_appState->showPalette()); });
    m_go->addAction(palette);
    m_go->addSeparator();
    for (MainTab tab : MainTabs::all) {
        QAction *action = add(MainTabs::label(tab), Shortcuts::tab(tab));
        connect(action, &QAction::triggered, this, [this, tab] { m_appState->setTab(tab); });
        m_go->addAction(action);
    }
    m_go->addSeparator();
    QAction *today = add(u"오늘로 이동"_s, Shortcuts::today());
    connect(today, &QAction::triggered, this, [this] {
        m_appState->setSelectedDate(Dates::startOfDay(QDateTime::currentDateTime()));
        showCalendar();
    });
    QAction *previous = add(u"이전"_s, Shortcuts::previous());
    connect(previous, &QAction::triggered, this, [this] { m_appState->step(-1); });
    QAction *next = add(u"다음"_s, Shortcuts::next());
    connect(next, &QAction::triggered, this, [this] { m_appState->step(1); });
    m_go->addActions({today, previous, next});
    m_go->addSeparator();
    for (CalendarMode mode : CalendarModes::all) {
        QAction *action = add(u"캘린더 · "_s + CalendarModes::label(mode), {});
        connect(action, &QAction::triggered, this, [this, mode] {
            m_appState->setCalendarMode(mode);
            showCalendar();
        });
        m_go->addAction(action);
    }
    QCoreApplication::instance()->installEventFilter(this);
}

bool PlannerCommands::eventFilter(QObject *watched, QEvent *event)
{
    // Text fields of Linux desktops claim Ctrl+K for deleting to the end of the line; inside this
    // window the palette key opens and closes the palette all the same.
    if (event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->keyCombination() == Shortcuts::palette()[0]) {
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == m_window) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QAction *PlannerCommands::add(const QString &title, const QKeySequence &shortcut)
{
    auto *action = new QAction(title, m_window);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    m_window->addAction(action);
    return action;
}

void PlannerCommands::showCalendar()
{
    m_appState->setTab(MainTab::calendar);
}
