/*
 * Sets up a scroll area as a see-through column.
 */
#include "ui/design/clear_scroll.h"

#include <QScrollArea>

namespace ClearScroll {

void hold(QScrollArea *scroll, QWidget *content)
{
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setWidget turns this fill on, so it is cleared only afterwards.
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
}

} // namespace ClearScroll
