/*
 * Lays items out in wrapping rows. arrange only turns sizes into frames; heightForWidth and
 * setGeometry both call it with the margins taken off, so the height reported for a width matches
 * the rows placed at that width. The layout owns its items and deletes them at its end, except
 * those handed back by takeAt.
 */
#include "ui/design/flow_layout.h"

#include <QWidget>
#include <algorithm>

FlowLayout::Arrangement FlowLayout::arrange(const QList<QSize> &sizes, int spacing, int width)
{
    Arrangement result;
    // 64-bit, so adding an item's width cannot overflow when the limit is the largest int.
    qint64 x = 0;
    qint64 y = 0;
    int rowHeight = 0;
    qint64 widest = 0;
    for (const QSize &size : sizes) {
        // The x > 0 test keeps an over-wide first item from leaving an empty row above it. With
        // three items 40 wide, spacing 10 and width 100, the second ends at 90 and stays; the
        // third would end at 140 and wraps.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + spacing;
            rowHeight = 0;
        }
        result.frames.append(QRect(QPoint(int(x), int(y)), size));
        widest = std::max(widest, x + size.width());
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    result.size = QSize(int(widest), int(y + rowHeight));
    return result;
}

FlowLayout::FlowLayout(int spacing, QWidget *parent)
    : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    qDeleteAll(m_items);
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

QList<QSize> FlowLayout::itemSizes() const
{
    QList<QSize> sizes;
    sizes.reserve(m_items.size());
    // An empty item, such as a hidden widget, still gets an entry, because setGeometry matches
    // frames to items by index.
    for (const QLayoutItem *item : m_items)
        sizes.append(item->isEmpty() ? QSize(0, 0) : item->sizeHint());
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return arrange(itemSizes(), spacing(), width - margins.left() - margins.right()).size.height()
        + margins.top() + margins.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return arrange(itemSizes(), spacing()).size.grownBy(margins);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest item: every other one can go to a row of its own.
    int widest = 0;
    for (const QSize &size : itemSizes())
        widest = std::max(widest, size.width());
    const QMargins margins = contentsMargins();
    // Only the margins count towards the height here; the rows' height depends on the width and
    // comes from heightForWidth.
    return QSize(widest + margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const Arrangement arrangement = arrange(itemSizes(), spacing(), inner.width());
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_items[i]->setGeometry(arrangement.frames[i].translated(inner.topLeft()));
}
