#pragma once

#include <QAbstractItemView>
#include <QList>
#include <QPersistentModelIndex>

class TaskItem;
class TaskListModel;

// The scrolling list of a TaskListModel, painted by TaskRowDelegate. A click on a row's check box
// asks to tick it, a click elsewhere on the row (or moving to it with the arrow keys) selects it,
// dragging a row carries its payload text, and a right-click asks for its menu. Captions take no
// clicks and no keyboard focus.
//
// Rows have one height per kind, so the list lays itself out from the rows its captions stand at:
// a row's top is its number of task rows and captions above it times their heights. A change of
// the model moves only the captions after it; no row is asked its size, and the cost of a change
// does not grow with the length of the list.
class TaskListView : public QAbstractItemView
{
    Q_OBJECT

public:
    explicit TaskListView(TaskListModel *model, QWidget *parent = nullptr);

    TaskListModel *taskModel() const { return m_model; }
    // The drag picture of a task: its title as stored on `sel`, rounded.
    QPixmap dragPicture(const TaskItem &task) const;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void reset() override;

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
    bool viewportEvent(QEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void paintEvent(QPaintEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int first, int last) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int first, int last) override;
    void updateGeometries() override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

private:
    TaskItem *taskAt(const QPoint &pos) const;
    // The top of `row` and its height, in the coordinates of the whole list.
    int rowTop(int row) const;
    int rowHeight(int row) const;
    // The row at `y` of the whole list; -1 above the first row or below the last.
    int rowAtY(int y) const;
    int contentHeight() const;
    // The captions' rows follow a change of the model: rows [first, last] came in, or leave.
    void noteInserted(int first, int last);
    void noteRemoved(int first, int last);
    void onRowsMoved(int first, int last, int destination);
    void findCaptions();
    // Sets the scroll range and repaints the rows in view from `row` down.
    void relayoutFrom(int row);

    TaskListModel *m_model;
    int m_taskHeight;
    int m_captionHeight;
    // The rows that are captions, in order; a list has a handful of them.
    QList<int> m_captions;
    QPersistentModelIndex m_hovered;
    QPersistentModelIndex m_pressed;
    bool m_pressedOnBox = false;
};
