/*
 * Empties a layout from the front, item by item, and hands each widget to the chosen disposal.
 */
#include "ui/design/layout_items.h"

#include <QLayout>
#include <QWidget>
#include <memory>

namespace LayoutItems {

void clear(QLayout *layout, Disposal disposal, const std::function<bool(const QWidget *)> &keep)
{
    while (layout->count() > 0) {
        // takeAt() passes on the item but not its widget, so the item is freed even when the
        // widget is kept.
        const std::unique_ptr<QLayoutItem> item(layout->takeAt(0));
        QWidget *widget = item->widget();
        if (!widget || (keep && keep(widget)))
            continue;
        if (disposal == Disposal::now) {
            delete widget;
        } else {
            widget->hide();
            widget->deleteLater();
        }
    }
}

} // namespace LayoutItems
