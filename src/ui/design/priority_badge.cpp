/*
 * Draws a task's priority as an outlined tag, either as a widget or straight onto an item
 * delegate's painter. Both ways go through the static paint and sizeFor, so a badge in a list row
 * and one in a layout look and measure the same. The widget adds a stored priority and its own
 * visibility, which is worked out again on construction, on a new priority and on a new parent.
 */
#include "ui/design/priority_badge.h"

#include "ui/design/design_font.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"

#include <QEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int insetX = 5;
constexpr int insetY = 1;
constexpr qreal radius = 3;

} // namespace

PriorityBadge::PriorityBadge(TaskPriority priority, QWidget *parent)
    : QWidget(parent)
    , m_priority(priority)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    applyVisibility();
}

void PriorityBadge::setPriority(TaskPriority priority)
{
    if (priority == m_priority)
        return;
    m_priority = priority;
    applyVisibility();
    // Different tags can differ in width, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

QString PriorityBadge::text(TaskPriority priority)
{
    switch (priority) {
    case TaskPriority::none:
        return {};
    case TaskPriority::low:
        return u"P3"_s;
    case TaskPriority::medium:
        return u"P2"_s;
    case TaskPriority::high:
        return u"P1"_s;
    }
    return {};
}

QFont PriorityBadge::textFont()
{
    return DesignFont::mono(10);
}

QSize PriorityBadge::sizeFor(TaskPriority priority)
{
    if (priority == TaskPriority::none)
        return {0, 0};
    const QFont f = textFont();
    // The insets count on both sides: text 12 wide and 14 high gives a badge of 22 by 16.
    return {DesignFont::textWidth(f, text(priority)) + 2 * insetX, DesignFont::lineHeight(f) + 2 * insetY};
}

void PriorityBadge::paint(QPainter &painter, const QPoint &topLeft, TaskPriority priority, const Theme &theme)
{
    if (priority == TaskPriority::none)
        return;
    const QColor color = priority == TaskPriority::high ? theme.danger : theme.muted;
    const QRect box(topLeft, sizeFor(priority));
    Squircle::strokeInside(painter, box, radius, color);
    painter.save();
    painter.setFont(textFont());
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, text(priority));
    painter.restore();
}

void PriorityBadge::changeEvent(QEvent *event)
{
    // A badge put into a layout after it was made must still keep its place empty.
    if (event->type() == QEvent::ParentChange)
        applyVisibility();
    QWidget::changeEvent(event);
}

void PriorityBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Centres the badge when the widget is taller than its hint: height 24 with a hint of 16
    // starts it at y 4.
    paint(p, QPoint(0, (height() - sizeHint().height()) / 2), m_priority, ThemeScope::of(this));
}

void PriorityBadge::applyVisibility()
{
    // A window of its own is never shown from here.
    if (!isWindow())
        setVisible(m_priority != TaskPriority::none);
}
