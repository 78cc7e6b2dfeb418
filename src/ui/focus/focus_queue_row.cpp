/*
 * Shows one task of the focus queue and reports clicks on it. setTask() sets the labels and the
 * m_current flag, which paintEvent() reads to draw a frame around the current task only. The row
 * changes nothing in the queue itself: clicked() and removeRequested() leave that to whoever
 * listens.
 */
#include "ui/focus/focus_queue_row.h"

#include "ui/design/design_font.h"
#include "ui/design/elided_label.h"
#include "ui/design/plain_label.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal cornerRadius = 5;

} // namespace

FocusQueueRow::FocusQueueRow(QWidget *parent)
    : QWidget(parent)
    , m_dot(PlainLabel::make(QString(), DesignFont::mono(9), this))
    , m_title(new ElidedLabel(this))
    , m_detail(PlainLabel::make(QString(), DesignFont::mono(10), this))
    , m_remove(new QToolButton(this))
{
    m_dot->setText(u"●"_s);
    m_dot->setForegroundRole(QPalette::Link);
    m_detail->setForegroundRole(QPalette::PlaceholderText);
    m_remove->setText(u"✕"_s);
    m_remove->setAutoRaise(true);
    m_remove->setCursor(Qt::PointingHandCursor);
    m_remove->setFont(DesignFont::body(8));
    m_remove->setForegroundRole(QPalette::PlaceholderText);
    setCursor(Qt::PointingHandCursor);

    auto *row = new QHBoxLayout(this);
    row->setSpacing(8);
    row->setContentsMargins(10, 8, 10, 8);
    row->addWidget(m_dot);
    row->addWidget(m_title, 1);
    row->addWidget(m_detail);
    row->addWidget(m_remove);
    connect(m_remove, &QToolButton::clicked, this, &FocusQueueRow::removeRequested);
}

void FocusQueueRow::setTask(const QString &title, bool current, qint64 focusMinutes)
{
    m_current = current;
    // A hidden widget takes no room in the box layout, so without the dot the title starts at the
    // row's left margin.
    m_dot->setVisible(current);
    m_title->setText(title);
    m_title->setFont(DesignFont::body(13, current ? QFont::Medium : QFont::Normal));
    // A waiting task with 25 minutes reads "1 × 25m"; for the current one the minutes are not
    // shown.
    m_detail->setText(current ? u"NOW"_s : u"1 × "_s + QString::number(focusMinutes) + u"m"_s);
    // The frame depends on m_current, which no child label knows about, so the row has to ask for
    // its own repaint.
    update();
}

QString FocusQueueRow::title() const
{
    return m_title->text();
}

QString FocusQueueRow::detail() const
{
    return m_detail->text();
}

void FocusQueueRow::paintEvent(QPaintEvent *)
{
    if (!m_current)
        return;
    const Theme t = ThemeScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Squircle::fill(p, rect(), cornerRadius, t.bg);
    Squircle::strokeInside(p, rect(), cornerRadius, t.text);
}

void FocusQueueRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Counts as a click only if the left button comes up inside the row, so dragging off it before
    // letting go cancels. The remove button handles its own left clicks, so removing a task does
    // not also emit clicked().
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}
