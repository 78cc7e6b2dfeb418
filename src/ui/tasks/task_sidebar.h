#pragma once

#include "ui/state/shell_environment.h"
#include "ui/tasks/task_sidebar_model.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class GhostButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class SectionLabel;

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
    QString trailingText() const;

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
// shortcut hint stands fixed under it. The rows are reused as the lists change.
class TaskSidebar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 200;

    TaskSidebar(const ShellEnvironment &environment, TaskSidebarModel *model, QWidget *parent = nullptr);

    QList<TaskSidebarRow *> rows() const;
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

    ShellEnvironment m_env;
    TaskSidebarModel *m_model;
    QVBoxLayout *m_smartRows;
    QVBoxLayout *m_projectRows;
    QList<TaskSidebarRow *> m_pool;
    GhostButton *m_addButton;
    QLineEdit *m_field;
    QLabel *m_hint;
};
