/*
 * Paints a row's backdrop from two flags, one set by the owner and one by the enter and leave
 * events. A change of either only schedules a repaint. The colour is picked during painting by the
 * static color, so delegates that call it follow the same precedence.
 */
#include "ui/design/row_background.h"

#include "ui/design/theme_scope.h"

#include <QPainter>

RowBackground::RowBackground(QWidget *parent)
    : QWidget(parent)
{ }

void RowBackground::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

std::optional<QColor> RowBackground::color(const Theme &theme, bool selected, bool hovering)
{
    if (selected)
        return theme.sel;
    if (hovering)
        return theme.hover;
    return std::nullopt;
}

void RowBackground::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void RowBackground::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QWidget::leaveEvent(event);
}

void RowBackground::paintEvent(QPaintEvent *)
{
    if (const auto fill = color(ThemeScope::of(this), m_selected, m_hovering))
        QPainter(this).fillRect(rect(), *fill);
}
