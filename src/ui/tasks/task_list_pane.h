#pragma once

#include "core/store/record_list_model.h"
#include "core/tasks/task_filter.h"
#include "ui/state/shell_environment.h"

#include <QList>
#include <QTimer>
#include <QWidget>
#include <optional>

class FilterChipStrip;
class MonoEmptyState;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class SidewaysScroll;
class QToolButton;
class ProjectNotesSection;
class QuickAddRow;
class StudyPanel;
class TaskItem;
class TaskListModel;
class TaskListView;
class TaskSidebarModel;

// The middle column of the tasks tab: in the narrow layout a row of filter chips, the header with
// the list's title, the open and done counts and the sort menu, the quick-add line (not in the
// completed list) and the grouped list of the filter AppState shows, with an empty state over it
// when no section holds a task.
class TaskListPane : public QWidget
{
    Q_OBJECT

public:
    // `projects` lists the store's projects in order; `sidebar` gives the chips their items.
    TaskListPane(const ShellEnvironment &environment, TaskSidebarModel *sidebar,
        RecordList<TaskItem> *projects, QWidget *parent = nullptr);
    ~TaskListPane() override;

    void setShowFilterChips(bool show);

    // "수신함", "오늘", ... ; a project's title, or "프로젝트" for one that is gone.
    static QString title(const TaskFilter &filter, const QList<TaskItem *> &projects);
    // "SORT: PRIORITY" and the like, for a stored "taskSort" value.
    static QString sortLabel(qint64 stored);
    // "NOTHING TODAY", "NOTHING DONE YET", "NOTHING OVERDUE" or "NO TASKS".
    static QString emptyLabel(const TaskFilter &filter);
    static const QString emptyMessage;

    TaskListModel *model() const { return m_model; }
    TaskListView *view() const { return m_view; }
    QuickAddRow *quickAdd() const { return m_quickAdd; }
    MonoEmptyState *emptyState() const { return m_empty; }
    QToolButton *sortButton() const { return m_sort; }
    QMenu *sortMenu() const { return m_sortMenu; }
    QString titleText() const;
    QString dateText() const;
    QString countsText() const;
    QWidget *chipRow() const { return m_chipRow; }
    // The study panel and notes of the project shown; hidden in other lists.
    StudyPanel *studyPanel() const { return m_studyPanel; }
    ProjectNotesSection *projectNotes() const { return m_projectNotes; }
    // Study panel, notes, quick-add line and list, scrolling together in a window too short for them.
    QScrollArea *body() const { return m_body; }
    // The chips of the smart lists and projects, in the chip row.
    FilterChipStrip *chipStrip() const { return m_chipStrip; }
    QLineEdit *chipProjectField() const { return m_chipField; }
    QAbstractButton *addProjectChip() const { return m_addChip; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showFilter();
    void refreshHeader();
    void showProject();
    // Also at a new day: the counts of the store, asked on another day, count anew and so refresh
    // the sidebar's badges too.
    void recountDone();
    // The project whose list is shown; null for a smart list or a project that is gone.
    TaskItem *projectShown() const;
    void refreshChips();
    void openChipMenu(const TaskFilter &filter, const QPoint &globalPos);
    void refreshEmptyState();
    void placeEmptyState();
    void scheduleCounts();
    void openMenu(TaskItem *task, const QPoint &globalPos);
    void commitChipProject();

    ShellEnvironment m_env;
    TaskSidebarModel *m_sidebar;
    RecordList<TaskItem> *m_projects;
    TaskListModel *m_model;
    QWidget *m_chipRow;
    SidewaysScroll *m_chipScroll;
    FilterChipStrip *m_chipStrip;
    std::optional<TaskFilter> m_revealedChip; // the filter whose chip the row last scrolled to
    QAbstractButton *m_addChip;
    QLineEdit *m_chipField;
    QLabel *m_title;
    QLabel *m_date;
    QLabel *m_counts;
    QToolButton *m_sort;
    QMenu *m_sortMenu;
    QuickAddRow *m_quickAdd;
    QWidget *m_quickAddRule;
    StudyPanel *m_studyPanel;
    QWidget *m_studyRule;
    ProjectNotesSection *m_projectNotes;
    QWidget *m_notesRule;
    QScrollArea *m_body;
    TaskListView *m_view;
    MonoEmptyState *m_empty;
    // None while the store's counts are still being made.
    std::optional<int> m_doneToday;
    QTimer m_countLater;
};
