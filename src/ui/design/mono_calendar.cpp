/*
 * Replaces the month bar of QCalendarWidget with a header of its own and colours the calendar from
 * the theme. The arrow buttons drive the base class's month slots, and the resulting
 * currentPageChanged signal leads to showTitle(), so the title follows the page and not the
 * clicks. applyTheme() runs at construction and again when the palette or the parent changes.
 */
#include "ui/design/mono_calendar.h"

#include "core/store/fmt.h"
#include "ui/design/design_font.h"
#include "ui/design/icon_button.h"
#include "ui/design/theme_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextCharFormat>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MonoCalendar::MonoCalendar(QWidget *parent)
    : QCalendarWidget(parent)
    , m_header(new QWidget(this))
    , m_title(new QLabel(this))
    , m_previous(new IconButton(u"chevron.left"_s, u"이전 달"_s, 24, 14, this))
    , m_next(new IconButton(u"chevron.right"_s, u"다음 달"_s, 24, 14, this))
{
    setLocale(Fmt::locale());
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // The stock month bar stands on the accent; this header takes its place.
    setNavigationBarVisible(false);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(DesignFont::body(13, QFont::DemiBold));
    // Replaces the muted default of IconButton, so the arrows match the colour of the title.
    m_previous->setTone(&Theme::text);
    m_next->setTone(&Theme::text);
    // Adding the label and the buttons to this row makes m_header their parent, so they move and
    // hide with it.
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(8, 6, 4, 6);
    row->setSpacing(2);
    row->addWidget(m_title);
    row->addStretch(1);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    // The calendar stacks its month bar and its days in a column: the header goes on top.
    if (auto *column = qobject_cast<QVBoxLayout *>(layout()))
        column->insertWidget(0, m_header);
    connect(m_previous, &QAbstractButton::clicked, this, &QCalendarWidget::showPreviousMonth);
    connect(m_next, &QAbstractButton::clicked, this, &QCalendarWidget::showNextMonth);
    connect(this, &QCalendarWidget::currentPageChanged, this, &MonoCalendar::showTitle);
    // No page change announces the month shown at the start, so the title is set once by hand.
    showTitle();
    applyTheme();
}

QSize MonoCalendar::sizeHint() const
{
    const QSize days = QCalendarWidget::sizeHint();
    const QSize header = m_header->sizeHint();
    return {std::max(days.width(), header.width()), days.height() + header.height()};
}

QSize MonoCalendar::minimumSizeHint() const
{
    const QSize days = QCalendarWidget::minimumSizeHint();
    const QSize header = m_header->minimumSizeHint();
    // The header stands above the days, so the heights add up while the wider part sets the width:
    // days of 200 by 150 and a header of 180 by 36 need 200 by 186.
    return {std::max(days.width(), header.width()), days.height() + header.height()};
}

QString MonoCalendar::title() const
{
    return m_title->text();
}

void MonoCalendar::changeEvent(QEvent *event)
{
    QCalendarWidget::changeEvent(event);
    // The window's theme arrives as a new palette; a move under another window as a parent change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyTheme();
}

void MonoCalendar::showTitle()
{
    // Noon keeps clear of midnight, which a daylight-saving change skips in some time zones.
    m_title->setText(Fmt::monthTitle(QDateTime(QDate(yearShown(), monthShown(), 1), QTime(12, 0))));
}

void MonoCalendar::applyTheme()
{
    const Theme theme = ThemeScope::of(this);
    QPalette title = m_title->palette();
    title.setColor(QPalette::WindowText, theme.text);
    // The palette goes to the label alone; a new palette on the calendar itself would send another
    // PaletteChange through changeEvent().
    m_title->setPalette(title);
    QTextCharFormat weekdays;
    weekdays.setForeground(theme.muted);
    weekdays.setFont(DesignFont::mono(10));
    setHeaderTextFormat(weekdays);
    // Sets a colour and no font, for the two weekend days only.
    QTextCharFormat weekend;
    weekend.setForeground(theme.danger);
    for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday})
        setWeekdayTextFormat(day, weekend);
}
