/*
 * Builds the shared card frame; the Maximum height policy lets a card shrink but not stretch past
 * its content.
 */
#include "ui/diet/diet_card.h"

#include "ui/design/mono_border.h"

#include <QVBoxLayout>

DietCard::DietCard(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    MonoBorder::apply(this, 8);
}
