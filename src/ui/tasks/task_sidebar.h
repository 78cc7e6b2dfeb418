#pragma once

#include "ui/state/shell_environment.h"
#include "ui/tasks/task_sidebar_model.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class GhostButton;
class QLabel;
class QLineEdit;
class QListView;
class QPainter;
class QVBoxLayout;
class SectionLabel;
struct Theme;

// One row of the task sidebar: a project's dot, the label, and the count or the project's text,
// on `sel` while its list is shown.
class TaskSidebarRow : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TaskSidebarRow(QWidget *parent = nullptr);

    const TaskSidebarModel::Item &item() const { return m_item; }
    void setItem(const TaskSidebarModel::Item &item, bool selected);
    bool isSelected() const { return m_selected; }
    // The count or the project's text, as drawn.
    QString trailingText() const { return trailingText(m_item); }
    static QString trailingText(const TaskSidebarModel::Item &item);
    // Draws `item` as a row filling `rect`: the project list draws its rows so, without a widget
    // for each.
    static void paint(QPainter &p, const QRect &rect, const TaskSidebarModel::Item &item, bool selected,
        const Theme &theme);
    static int rowHeight();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TaskSidebarModel::Item m_item;
    bool m_selected = false;
};

// The left column of the tasks tab: the smart lists with their counts, the projects with their
// colour, progress and menu, and the control that adds a project; a click shows that list. The
// shortcut hint stands fixed under it. The smart lists' rows are reused as the lists change; the
// projects are one list that draws only the rows in view and follows the model row by row, so a
// store of thousands of projects costs the tab and every recount no more than a few.
class TaskSidebar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 200;
    // What the project list's rows give besides their label (Qt::DisplayRole).
    enum Role {
        trailingRole = Qt::UserRole + 1, // the progress or exam-date text, as drawn
        selectedRole, // whether the project's list is shown
    };

    TaskSidebar(const ShellEnvironment &environment, TaskSidebarModel *model, QWidget *parent = nullptr);

    // The smart lists' rows.
    QList<TaskSidebarRow *> rows() const;
    QListView *projectList() const { return m_projectList; }
    GhostButton *addButton() const { return m_addButton; }
    QLineEdit *projectField() const { return m_field; }
    // The shortcut hint in full; the label under the lists shows as much of it as fits one line.
    static QString hint();
    QLabel *hintLabel() const { return m_hint; }
    // Opens the add-project field with the focus, as "+ 프로젝트" does.
    void beginAddingProject();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void commitProject();
    void endAddingProject();
    void openProjectMenu(const QPoint &pos);

    ShellEnvironment m_env;
    TaskSidebarModel *m_model;
    QVBoxLayout *m_smartRows;
    QList<TaskSidebarRow *> m_pool;
    class ProjectRows;
    ProjectRows *m_projects; // child
    QListView *m_projectList;
    GhostButton *m_addButton;
    QLineEdit *m_field;
    QLabel *m_hint;
};
