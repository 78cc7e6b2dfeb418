#pragma once

#include <QList>
#include <QObject>

class AppState;
class ModelContext;
class QAction;
class QMenu;
class QWidget;

// The planner's own menu commands: the three creation commands of the file menu and the menu
// "이동" (palette, tabs, today, previous and next, calendar views). Every command only changes
// AppState or calls one of its operations.
class PlannerCommands : public QObject
{
    Q_OBJECT

public:
    // The actions belong to `window`, so their shortcuts work wherever focus is inside it.
    PlannerCommands(AppState *appState, ModelContext *context, QWidget *window);

    // "새 할 일", "새 노트", "새 일정".
    const QList<QAction *> &creationActions() const { return m_creation; }
    // The menu "이동", owned by the window.
    QMenu *goMenu() const { return m_go; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *add(const QString &title, const QKeySequence &shortcut);
    void showCalendar();

    AppState *m_appState;
    ModelContext *m_context;
    QWidget *m_window;
    QList<QAction *> m_creation;
    QMenu *m_go;
};
