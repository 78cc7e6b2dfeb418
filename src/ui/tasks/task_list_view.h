#pragma once

#include <QListView>
#include <QPersistentModelIndex>

class TaskItem;
class TaskListModel;

// The scrolling list of a TaskListModel, painted by TaskRowDelegate. A click on a row's check box
// asks to tick it, a click elsewhere on the row (or moving to it with the arrow keys) selects it,
// dragging a row carries its payload text, and a right-click asks for its menu. Captions take no
// clicks and no keyboard focus.
class TaskListView : public QListView
{
    Q_OBJECT

public:
    explicit TaskListView(TaskListModel *model, QWidget *parent = nullptr);

    TaskListModel *taskModel() const { return m_model; }
    // The drag picture of a task: its title as stored on `sel`, rounded.
    QPixmap dragPicture(const TaskItem &task) const;

Q_SIGNALS:
    void toggleRequested(TaskItem *task);
    void selectRequested(TaskItem *task);
    void menuRequested(TaskItem *task, const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TaskItem *taskAt(const QPoint &pos) const;

    TaskListModel *m_model;
    QPersistentModelIndex m_pressed;
    bool m_pressedOnBox = false;
};
