#pragma once

#include "core/store/task_codes.h"
#include "ui/design/theme.h"

#include <QWidget>

// A task's priority as an outlined tag: "P1" in `danger`, "P2" and "P3" in `muted`. No priority
// shows nothing and takes no room: the widget hides itself, so a layout leaves no gap for it.
class PriorityBadge : public QWidget
{
    Q_OBJECT

public:
    explicit PriorityBadge(TaskPriority priority = TaskPriority::none, QWidget *parent = nullptr);

    TaskPriority priority() const { return m_priority; }
    void setPriority(TaskPriority priority);

    // "P1", "P2", "P3"; empty for none.
    static QString text(TaskPriority priority);
    // The font of the badge's text.
    static QFont textFont();
    // The badge's size; empty for none.
    static QSize sizeFor(TaskPriority priority);
    // Paints the badge with its top-left corner at `topLeft` (for item delegates).
    static void paint(QPainter &painter, const QPoint &topLeft, TaskPriority priority, const Theme &theme);

    QSize sizeHint() const override { return sizeFor(m_priority); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyVisibility();

    TaskPriority m_priority;
};
