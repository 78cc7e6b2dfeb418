/*
 * Sizes the panel first, since its position depends on that, then opens it below the anchor, or
 * above when the space below is too short.
 */
#include "ui/ink/ink_popover.h"

#include <QScreen>
#include <algorithm>

InkPopover::InkPopover(QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_WindowPropagation);
}

void InkPopover::popUp(QWidget *anchor)
{
    adjustSize();
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height() + 4));
    if (const QScreen *screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        // The inner max keeps the clamp's range valid for a panel wider than the screen.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
        if (at.y() + height() > room.bottom())
            at.setY(std::max(room.top(), anchor->mapToGlobal(QPoint(0, 0)).y() - height() - 4));
    }
    move(at);
    show();
}
