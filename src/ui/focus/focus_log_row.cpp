/*
 * Shows one log entry as time, title and status in a single line. The time's fixed width makes the
 * titles of stacked rows start at the same place, and the title takes all the width left over.
 */
#include "ui/focus/focus_log_row.h"

#include "ui/design/design_font.h"
#include "ui/design/elided_label.h"
#include "ui/design/plain_label.h"

#include <QBoxLayout>
#include <QLabel>

FocusLogRow::FocusLogRow(QWidget *parent)
    : QWidget(parent)
    , m_time(PlainLabel::make(QString(), DesignFont::mono(11), this))
    , m_title(new ElidedLabel(this))
    , m_status(PlainLabel::make(QString(), DesignFont::mono(10), this))
{
    m_time->setFixedWidth(timeColumn);
    m_time->setForegroundRole(QPalette::PlaceholderText);
    m_title->setFont(DesignFont::body(13));
    auto *row = new QHBoxLayout(this);
    row->setSpacing(8);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_time);
    row->addWidget(m_title, 1);
    row->addWidget(m_status);
}

void FocusLogRow::setRow(const FocusRows::LogRow &row)
{
    // An equal row changes nothing, so repeated refreshes leave the labels untouched. The row is
    // remembered for the next comparison and for row().
    if (row == m_row)
        return;
    m_row = row;
    m_time->setText(row.time);
    m_title->setText(row.title);
    m_status->setText(row.status);
    m_status->setForegroundRole(row.accent ? QPalette::Link : QPalette::PlaceholderText);
}
