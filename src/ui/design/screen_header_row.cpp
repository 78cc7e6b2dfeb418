/*
 * Stacks an inner row of items over a hairline in a column without margins, so the line spans the
 * full width while the items stay inset.
 */
#include "ui/design/screen_header_row.h"

#include "ui/design/hairline.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ScreenHeaderRow::ScreenHeaderRow(QWidget *parent)
    : QWidget(parent)
{
    auto *items = new QWidget(this);
    // With 12 pixels of margin above and below, 24 remain for the items.
    items->setMinimumHeight(48);
    m_row = new QHBoxLayout(items);
    m_row->setContentsMargins(20, 12, 20, 12);
    m_row->setSpacing(10);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(items);
    column->addWidget(new Hairline(Qt::Horizontal, this));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ScreenHeaderRow::addWidget(QWidget *item, int stretch)
{
    m_row->addWidget(item, stretch, Qt::AlignVCenter);
}

void ScreenHeaderRow::addStretch(int stretch)
{
    m_row->addStretch(stretch);
}
