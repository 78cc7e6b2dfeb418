/*
 * Shows one week as captions, an all-day strip and an hour grid, and keeps the three on the same
 * days and column widths. A new selected date or first weekday leads to followSelection, which
 * works out the seven days and sets the feed's range; when the feed reports a rebuild, show hands
 * the data to all three parts. Widths travel the other way: the grid's canvas is watched for
 * resizes and its width is passed up to the captions and the strip.
 */
#include "ui/calendar/week_screen.h"

#include "core/calendar/all_day_strip.h"
#include "core/calendar/calendar_range_feed.h"
#include "core/calendar/calendar_settings.h"
#include "core/calendar/month_grid.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/fmt.h"
#include "platform/api/clock.h"
#include "platform/api/day_watch.h"
#include "ui/calendar/all_day_strip_view.h"
#include "ui/calendar/time_grid.h"
#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/theme_scope.h"
#include "ui/state/app_state.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

WeekHeaderRow::WeekHeaderRow(const ShellEnvironment &environment, double gutter, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_gutter(gutter)
{
    // The fixed vertical policy holds the row at the height from sizeHint, whatever space the
    // layout has to give.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Today is read from the clock while painting, so a repaint is enough to move the highlight at
    // midnight.
    connect(environment.day, &DayWatch::dayChanged, this, qOverload<>(&QWidget::update));
}

// The colours are worked out once here, not at each repaint. A day without a slice is judged with
// an empty one.
void WeekHeaderRow::setDays(const QList<QDateTime> &days, const QList<DayData> &slices)
{
    m_days = days;
    m_red.clear();
    for (int i = 0; i < days.size(); ++i)
        m_red.append(MonthGrid::isRed(days[i], slices.value(i)));
    update();
}

void WeekHeaderRow::setColumnsWidth(double width)
{
    if (width == m_columnsWidth)
        return;
    m_columnsWidth = width;
    update();
}

// An index outside the days gives false, as QList::value returns a default for it.
bool WeekHeaderRow::isRed(int day) const
{
    return m_red.value(day);
}

// The height adds up the same pieces that paintEvent sets out: 10 above, the weekday line, a gap
// of 2, the date line and 8 below. Change both together or the text will be cut off.
QSize WeekHeaderRow::sizeHint() const
{
    const int height = 10 + DesignFont::lineHeight(DesignFont::mono(10)) + 2
        + DesignFont::lineHeight(DesignFont::mono(18)) + 8;
    return {int(m_gutter) + 7 * 40, height};
}

// Used for painting and for double clicks alike. If the row is 770 pixels wide but the canvas only
// 756, the cells are (756 - 56) / 7 = 100 wide and the third day starts at 256. Until a columns
// width has been set, the row's own width is used; a row narrower than the gutter gives cells of
// no width.
QRectF WeekHeaderRow::cellRect(int day) const
{
    const double columns = m_columnsWidth > 0 ? std::min<double>(m_columnsWidth, width()) : width();
    const double width = m_days.isEmpty() ? 0 : std::max(0.0, columns - m_gutter) / m_days.size();
    return {m_gutter + day * width, 0, width, double(height())};
}

void WeekHeaderRow::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), theme.bg);
    const QDateTime now = m_environment.clock->now();
    const QFont weekdayFont = DesignFont::mono(10);
    for (int day = 0; day < m_days.size(); ++day) {
        const QRectF cell = cellRect(day);
        const bool today = Dates::isSameDay(m_days[day], now);
        const bool red = isRed(day);
        if (today)
            painter.fillRect(cell, theme.sel);
        painter.fillRect(QRectF(cell.left(), 0, 1, cell.height()), theme.line);
        const QRectF text = cell.adjusted(10, 10, -10, -8);
        painter.setFont(weekdayFont);
        painter.setPen(red ? theme.danger : theme.muted);
        const double weekdayHeight = DesignFont::lineHeight(weekdayFont);
        painter.drawText(QRectF(text.left(), text.top(), text.width(), weekdayHeight),
            Qt::AlignLeft | Qt::AlignVCenter, Fmt::dowEn(m_days[day]).toUpper());
        const QFont dateFont = DesignFont::mono(18, today ? QFont::Bold : QFont::Normal);
        painter.setFont(dateFont);
        // Today's accent wins over the danger colour for the date, while the weekday above it
        // stays red on a red day.
        painter.setPen(today ? theme.accent : red ? theme.danger : theme.text);
        painter.drawText(QRectF(text.left(), text.top() + weekdayHeight + 2, text.width(),
                             DesignFont::lineHeight(dateFont)),
            Qt::AlignLeft | Qt::AlignVCenter, QString::number(Dates::components(m_days[day]).day));
    }
}

// Selects the date before switching the mode, so the day view comes up on the clicked day. Clicks
// over the gutter match no cell and do nothing.
void WeekHeaderRow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (int day = 0; day < m_days.size(); ++day) {
        if (!cellRect(day).contains(event->position()))
            continue;
        AppState &state = *m_environment.appState;
        state.setSelectedDate(Dates::startOfDay(m_days[day]));
        state.setCalendarMode(CalendarMode::day);
        state.setTab(MainTab::calendar);
        return;
    }
}

// Passes one gutter to all three parts, since their columns line up only if they start at the same
// x.
WeekScreen::WeekScreen(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_feed(new CalendarRangeFeed(*environment.context, *environment.lists, *environment.calendar, this))
    , m_header(new WeekHeaderRow(environment, gutter, this))
    , m_strip(new AllDayStripView(environment, AllDayStripView::Kind::week, gutter, this))
    , m_grid(new TimeGrid(environment, gutter, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(new Hairline(Qt::Horizontal, this));
    column->addWidget(m_strip);
    column->addWidget(new Hairline(Qt::Horizontal, this));
    // Only the grid has a stretch factor, so it takes the height the other rows leave.
    column->addWidget(m_grid, 1);
    setFocusProxy(m_grid);
    // The captions and the strip keep to the grid's columns, whatever its scroll bar takes.
    m_grid->canvas()->installEventFilter(this);

    connect(m_feed, &CalendarRangeFeed::rebuilt, this, [this] { show(m_feed->data()); });
    connect(environment.appState, &AppState::selectedDateChanged, this, &WeekScreen::followSelection);
    connect(environment.defaults, &Defaults::changed, this, [this](const QString &key) {
        if (key == Settings::firstWeekday.key)
            followSelection();
    });
    // Comes last, after the rebuilt signal is connected and the parts exist, so the first range
    // set here can already reach show.
    followSelection();
}

WeekScreen::~WeekScreen() = default;

// A vertical scroll bar makes the canvas narrower than this screen, so the canvas's width is
// passed on and not the screen's. The event is only observed: the base result is returned and the
// canvas still handles its resize.
bool WeekScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->canvas() && event->type() == QEvent::Resize) {
        const double width = m_grid->canvas()->width();
        m_header->setColumnsWidth(width);
        m_strip->setColumnsWidth(width);
    }
    return QWidget::eventFilter(watched, event);
}

// Choosing another day of the same week yields the same seven days and returns early, without
// asking the feed again. With Monday as the first weekday, going from Wednesday to Friday changes
// nothing, but going to the next Monday does.
void WeekScreen::followSelection()
{
    const QDateTime start = Dates::startOfWeek(
        m_environment.appState->selectedDate(), CalendarSettings::firstWeekday(*m_environment.defaults));
    QList<QDateTime> days;
    for (int i = 0; i < 7; ++i)
        days.append(Dates::addingDays(start, i));
    if (days == m_days)
        return;
    // Set before the feed's range, because show reads m_days when the feed reports its data.
    m_days = days;
    m_feed->setRange(start, Dates::addingDays(start, 7));
}

// Builds one slice and one list of chips per day, in the order of m_days, since the receivers
// match them to days by index. The grid gets the whole data and picks out each day's entries
// itself.
void WeekScreen::show(const RangeData &data)
{
    QList<DayData> slices;
    QList<QList<AllDayStrip::Item>> chips;
    for (const QDateTime &day : std::as_const(m_days)) {
        slices.append(data.dayWithoutNotes(day));
        chips.append(AllDayStrip::items(slices.last()));
    }
    m_header->setDays(m_days, slices);
    m_strip->setDays(m_days, chips);
    m_grid->setDays(m_days, data);
}
