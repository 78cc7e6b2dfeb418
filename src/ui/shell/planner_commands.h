#pragma once

#include <QList>
#include <QObject>

class CommandRegistry;
class QAction;
class QMenu;
class QWidget;

// The planner's own menu commands, taken from the command registry: the three creation commands
// of the file menu and the menu "이동" (palette, tabs, today, previous and next, calendar views).
class PlannerCommands : public QObject
{
    Q_OBJECT

public:
    // The actions are added to `window`, so their shortcuts work wherever focus is inside it.
    PlannerCommands(CommandRegistry *commands, QWidget *window);

    // "새 할 일", "새 노트", "새 일정".
    const QList<QAction *> &creationActions() const { return m_creation; }
    // The menu "이동", owned by the window.
    QMenu *goMenu() const { return m_go; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *take(const QString &id);

    CommandRegistry *m_commands;
    QWidget *m_window;
    QList<QAction *> m_creation;
    QMenu *m_go;
};
