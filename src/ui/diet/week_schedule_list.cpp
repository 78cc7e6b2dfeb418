/*
 * Draws the week's workouts as clickable rows with one block of details under the open row. The
 * list remembers the open weekday and not a row, so rows can be replaced without losing the
 * choice. A new schedule runs through setSchedule and rebuild, a click through toggle, and both
 * end in placeDetails, which alone sets the rows' open state and creates the details. Each row
 * paints itself from its own copy of the entry.
 */
#include "ui/diet/week_schedule_list.h"

#include "core/study/study.h"
#include "ui/design/design_font.h"
#include "ui/design/icons.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"
#include "ui/diet/diet_texts.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int padY = 6;
constexpr int spacing = 8;
// The symbol column ends at dayWidth + spacing + iconWidth = 20 + 8 + 18 = 46, the value
// detailsIndent repeats, so these have to change together.
constexpr int dayWidth = 20;
constexpr int iconWidth = 18;
constexpr int chevronWidth = 9;
// The details start where the symbol column ends.
constexpr int detailsIndent = 46;

QFont dayFont()
{
    return DesignFont::body(12, QFont::Medium);
}

QFont titleFont()
{
    return DesignFont::body(12);
}

QFont figuresFont()
{
    return DesignFont::mono(11);
}

} // namespace

WeekScheduleRow::WeekScheduleRow(const Diet::ScheduledSession &entry, QWidget *parent)
    : QAbstractButton(parent)
    , m_entry(entry)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(m_entry.session.title);
    // A narrow row elides the title, and the tool tip still gives it whole.
    setToolTip(m_entry.session.title);
}

void WeekScheduleRow::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    update();
}

QSize WeekScheduleRow::sizeHint() const
{
    const int height = std::max({DesignFont::lineHeight(dayFont()), DesignFont::lineHeight(titleFont()),
                           DesignFont::lineHeight(figuresFont())})
        + 2 * padY;
    // Follows the columns of paintEvent: a column added there needs its width and a gap here too.
    const int width = dayWidth + iconWidth + DesignFont::textWidth(titleFont(), m_entry.session.title)
        + DesignFont::textWidth(figuresFont(), DietTexts::sessionFigures(m_entry.session)) + chevronWidth
        + 5 * spacing;
    return {width, height};
}

QSize WeekScheduleRow::minimumSizeHint() const
{
    // No minimum width, so a long title never forces the card wider; paintEvent elides it instead.
    return {0, sizeHint().height()};
}

void WeekScheduleRow::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect().adjusted(0, padY, 0, -padY);
    int x = area.left();

    p.setPen(theme.text);
    p.setFont(dayFont());
    // Weekdays count from 1 and the names from 0. value() gives an empty name for an index outside
    // the list.
    p.drawText(QRect(x, area.top(), dayWidth, area.height()), Qt::AlignCenter,
        Study::dayNames().value(m_entry.weekday - 1));
    x += dayWidth + spacing;

    const qreal iconSide = 12;
    // The 12-pixel symbol gets 3 pixels on either side in its 18-pixel column. QRect::center() is
    // a whole pixel: for top 6 and height 15 it gives 13 where the middle is 13.5, hence the added
    // 0.5.
    Icons::paint(p,
        QRectF(x + (iconWidth - iconSide) / 2, area.center().y() - iconSide / 2 + 0.5, iconSide, iconSide),
        Diet::icon(m_entry.session.workout), theme.accent);
    x += iconWidth + spacing;

    // right() is the last pixel inside the rectangle, hence the + 1: in a row 300 wide it is 299,
    // and the chevron covers 291 to 299.
    const QRect chevron(area.right() - chevronWidth + 1, area.top(), chevronWidth, area.height());
    Icons::paint(p, QRectF(chevron.left(), chevron.center().y() - 4, 9, 9),
        m_open ? u"chevron.up"_s : u"chevron.down"_s, theme.muted);

    const QString figures = DietTexts::sessionFigures(m_entry.session);
    const int figuresWidth = DesignFont::textWidth(figuresFont(), figures);
    const QRect figuresRect(chevron.left() - spacing - figuresWidth, area.top(), figuresWidth, area.height());
    p.setPen(theme.muted);
    p.setFont(figuresFont());
    p.drawText(figuresRect, Qt::AlignVCenter | Qt::AlignRight, figures);

    // The title gets what is left between the symbol and the figures, which are placed from the
    // right. In a row 300 wide with figures of 90, those start at 291 - 8 - 90 = 193, and the
    // title has 193 - 8 - 54 = 131. The max keeps the width from going negative in a very narrow
    // row.
    const QRect titleRect(x, area.top(), std::max(0, figuresRect.left() - spacing - x), area.height());
    p.setPen(theme.text);
    p.setFont(titleFont());
    p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
        p.fontMetrics().elidedText(m_entry.session.title, Qt::ElideRight, titleRect.width()));
}

WeekScheduleList::WeekScheduleList(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WeekScheduleList::setSchedule(const QList<Diet::ScheduledSession> &schedule)
{
    // An equal schedule keeps its rows, and with them the keyboard focus one of them may have.
    if (schedule == m_schedule)
        return;
    m_schedule = schedule;
    rebuild();
}

// An empty m_open equals no weekday, so the first press opens. The weekday is not checked against
// the rows: one without a row shows nothing until a schedule contains it.
void WeekScheduleList::toggle(int weekday)
{
    if (m_open == weekday)
        m_open.reset();
    else
        m_open = weekday;
    placeDetails();
}

// The lines come back as displayed, with the leading dot that placeDetails adds.
QStringList WeekScheduleList::shownDetails() const
{
    QStringList lines;
    if (!m_details)
        return lines;
    for (const ToneLabel *label : m_details->findChildren<ToneLabel *>())
        lines.append(label->text());
    return lines;
}

void WeekScheduleList::rebuild()
{
    // At most seven rows: making them anew is cheaper than keeping them in step. A row may be
    // inside its own click handler, so the old ones go once that has returned.
    for (WeekScheduleRow *row : std::as_const(m_rows)) {
        m_column->removeWidget(row);
        // The row lives on until the event loop deletes it, so it must leave both the layout and
        // the screen now.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (const Diet::ScheduledSession &entry : std::as_const(m_schedule)) {
        auto *row = new WeekScheduleRow(entry, this);
        // The weekday is captured by value, because entry refers into m_schedule, which the next
        // schedule replaces.
        connect(row, &QAbstractButton::clicked, this, [this, weekday = entry.weekday] { toggle(weekday); });
        m_column->addWidget(row);
        m_rows.append(row);
    }
    placeDetails();
}

void WeekScheduleList::placeDetails()
{
    // The old details go first, so that a row's index is also its place in the column. They can be
    // deleted at once, unlike the rows, because the clicks that lead here come from rows.
    if (m_details) {
        m_column->removeWidget(m_details);
        delete m_details;
        m_details = nullptr;
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        WeekScheduleRow *row = m_rows[i];
        // Expects each weekday at most once in the schedule, since m_details can track a single
        // block.
        const bool open = m_open == row->entry().weekday;
        row->setOpen(open);
        if (!open)
            continue;
        m_details = new QWidget(this);
        auto *lines = new QVBoxLayout(m_details);
        lines->setContentsMargins(detailsIndent, 0, 0, 6);
        lines->setSpacing(3);
        for (const QString &detail : row->entry().session.details) {
            auto *line = new ToneLabel(DesignFont::body(11), ToneLabel::Tone::muted, m_details);
            line->setText(u"· "_s + detail);
            line->setWordWrap(true);
            lines->addWidget(line);
        }
        // With the third row open, i is 2 and the details go in at 3, right below it.
        m_column->insertWidget(int(i) + 1, m_details);
    }
}
