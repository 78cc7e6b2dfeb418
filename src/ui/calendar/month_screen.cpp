/*
 * Shows a month as 42 painted day cells with the selected day's panel beside them. MonthScreen
 * turns the selected date and first weekday into a range for its feed, and cuts the feed's data
 * into one slice per day when the feed reports a rebuild. It hands the grid either a whole new
 * page or the indexes of the days that differ. MonthGridView paints into a kept pixmap and
 * repaints only the stale cells while size, theme and today stay the same. Clicks and drops go out
 * through the app state and dropTasks(), and a new selection comes back through
 * selectedDateChanged.
 */
#include "ui/calendar/month_screen.h"

#include "core/calendar/calendar_range_feed.h"
#include "core/calendar/calendar_settings.h"
#include "core/calendar/month_grid.h"
#include "core/calendar/task_drop_registry.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/tasks/task_drag.h"
#include "platform/api/clock.h"
#include "platform/api/day_watch.h"
#include "ui/calendar/day_panel.h"
#include "ui/calendar/event_chip_view.h"
#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/theme_scope.h"
#include "ui/state/app_state.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr double cellInsetX = 8;
constexpr double cellInsetY = 6;
// Both the height given to a chip and the step to the next one, so chips stack without a gap.
constexpr double chipPitch = 15;
constexpr double dotSize = 5;

QString dayNumber(const QDateTime &day)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", Dates::components(day).day);
    return QString::fromLatin1(text);
}

// Compares addresses only and does not read the records. It is a template because tasks, notes and
// sessions come in lists of different pointer types.
template <class Record>
bool holdsAny(const QList<Record *> &records, const QSet<const PersistentModel *> &set)
{
    return std::any_of(
        records.cbegin(), records.cend(), [&set](const Record *record) { return set.contains(record); });
}

} // namespace

MonthGridView::MonthGridView(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
{
    setAcceptDrops(true);
    connect(environment.appState, &AppState::selectedDateChanged, this, &MonthGridView::followSelection);
    // Today's cell is marked as it is painted.
    connect(environment.day, &DayWatch::dayChanged, this, qOverload<>(&QWidget::update));
}

void MonthGridView::setPage(
    const QList<QDateTime> &days, const QDateTime &monthStart, int firstWeekday, const QList<DayData> &slices)
{
    m_days = days;
    m_monthStart = monthStart;
    m_firstWeekday = firstWeekday;
    m_slices = slices;
    // A null picture forces a full repaint. The stale indexes counted cells of the old page, so
    // they are dropped with it.
    m_picture = QPixmap();
    m_stale.clear();
    update();
}

void MonthGridView::setSlices(const QList<DayData> &slices, const QList<int> &changed)
{
    m_slices = slices;
    // Indexes pile up until the next paint, so several calls before one paint lose no cell. With
    // nothing changed the slices are still replaced, but no paint is asked for.
    m_stale.append(changed);
    if (!changed.isEmpty())
        update();
}

// Only asks for the paint; paintEvent() marks the cells stale by comparing selections. Before the
// first paint the painted day is invalid and is simply not found among the days.
void MonthGridView::followSelection()
{
    // The outline leaves the day it was painted on for the selected one; a day's data need not
    // have changed for its cell to look different.
    for (const QDateTime &day :
        {m_painted.selectedDay, Dates::startOfDay(m_environment.appState->selectedDate())}) {
        if (const qsizetype index = m_days.indexOf(day); index >= 0)
            update(cellRect(int(index)).toAlignedRect());
    }
}

// Padding of 8 above and below the caption, plus 1 for the line that paintLines() draws at the
// bottom of the row.
int MonthGridView::headerHeight() const
{
    return 8 + DesignFont::lineHeight(DesignFont::mono(10)) + 8 + 1;
}

// Cells have fractional edges, since the area below the captions is split into 7 columns and 6
// rows. Index 9 is column 9 % 7 = 2 of row 9 / 7 = 1.
QRectF MonthGridView::cellRect(int index) const
{
    const double top = headerHeight();
    const double rowHeight = (height() - top) / 6;
    const double columnWidth = width() / 7.0;
    return {(index % 7) * columnWidth, top + (index / 7) * rowHeight, columnWidth, rowHeight};
}

// A rectangle contains its own edges, so a point exactly on a shared edge goes to the cell with
// the lower index.
int MonthGridView::dayAt(const QPointF &point) const
{
    for (int i = 0; i < m_days.size(); ++i) {
        if (cellRect(i).contains(point))
            return i;
    }
    return -1;
}

void MonthGridView::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    const Painted painted{size(), devicePixelRatioF(), theme,
        Dates::startOfDay(m_environment.appState->selectedDate()),
        Dates::startOfDay(m_environment.clock->now())};
    // The old key with the new selection put in: if it equals the current key, nothing but the
    // selection can have moved.
    Painted sameSelection = m_painted;
    sameSelection.selectedDay = painted.selectedDay;
    if (!m_picture.isNull() && painted == sameSelection && painted != m_painted) {
        // Only the selection moved: the two days it moved between are painted again.
        m_stale << int(m_days.indexOf(m_painted.selectedDay)) << int(m_days.indexOf(painted.selectedDay));
        // Taking over the new key here keeps the test below from repainting the whole page. Either
        // index may be -1 when that day is not on the page; the loop skips it.
        m_painted = painted;
    }
    if (m_picture.isNull() || painted != m_painted) {
        // The pixmap is sized in device pixels, and setting its ratio lets the painting code go on
        // working in the widget's logical coordinates.
        m_picture = QPixmap(size() * painted.ratio);
        m_picture.setDevicePixelRatio(painted.ratio);
        QPainter onPicture(&m_picture);
        paintPage(onPicture, theme);
        m_painted = painted;
    } else if (!m_stale.isEmpty()) {
        QPainter onPicture(&m_picture);
        for (const int index : std::as_const(m_stale)) {
            if (index < 0 || index >= m_days.size() || index >= m_slices.size())
                continue;
            const QRect pixels = cellPixels(index);
            onPicture.save();
            onPicture.setClipRect(pixels);
            // The old cell has to be wiped first, because days of other months are painted at 0.4
            // opacity and would blend with what was there. Lines and outline are then drawn over
            // it in the same order as on a full page, and the clip keeps them off the neighbouring
            // cells.
            onPicture.fillRect(pixels, theme.bg);
            paintCell(onPicture, index, theme);
            paintLines(onPicture, theme);
            paintOutline(onPicture, index, theme);
            onPicture.restore();
        }
    }
    // Cleared after a full repaint too, which has already brought these cells up to date.
    m_stale.clear();
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void MonthGridView::paintPage(QPainter &painter, const Theme &theme) const
{
    painter.fillRect(rect(), theme.bg);
    const QFont captionFont = DesignFont::mono(10);
    painter.setFont(captionFont);
    const double columnWidth = width() / 7.0;
    for (int column = 0; column < 7; ++column) {
        const QString label = MonthGrid::weekdayLabel(column, m_firstWeekday);
        painter.setPen(label == u"SUN"_s ? theme.danger : theme.muted);
        painter.drawText(
            QRectF(column * columnWidth + 8, 8, columnWidth - 8, DesignFont::lineHeight(captionFont)),
            Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    // All cells come before the lines and all outlines after them: a cell's fill reaches over its
    // right and bottom grid lines, and an outline has to cover those lines.
    for (int i = 0; i < m_days.size() && i < m_slices.size(); ++i)
        paintCell(painter, i, theme);
    paintLines(painter, theme);
    for (int i = 0; i < m_days.size() && i < m_slices.size(); ++i)
        paintOutline(painter, i, theme);
}

void MonthGridView::paintLines(QPainter &painter, const Theme &theme) const
{
    const double columnWidth = width() / 7.0;
    painter.fillRect(QRectF(0, headerHeight() - 1, width(), 1), theme.line);
    // Each row gets a line along its bottom, the last one included, while the vertical lines only
    // separate columns, so there are 6 of them and none at the right edge.
    for (int row = 0; row < 6; ++row) {
        const QRectF cell = cellRect(row * 7);
        painter.fillRect(QRectF(0, cell.bottom() - 1, width(), 1), theme.line);
    }
    for (int column = 0; column < 6; ++column) {
        const double x = (column + 1) * columnWidth;
        painter.fillRect(QRectF(x - 1, headerHeight(), 1, height() - headerHeight()), theme.line);
    }
}

// Measured against the page's own month, not the selected date, so leading and trailing days stay
// dimmed.
bool MonthGridView::inShownMonth(const QDateTime &day) const
{
    const Dates::Components shown = Dates::components(m_monthStart);
    const Dates::Components of = Dates::components(day);
    return of.month == shown.month && of.year == shown.year;
}

void MonthGridView::paintOutline(QPainter &painter, int index, const Theme &theme) const
{
    const QDateTime &day = m_days[index];
    // Today gets no outline even when selected; its fill, bold number and dot mark it already.
    if (!Dates::isSameDay(m_environment.appState->selectedDate(), day)
        || Dates::isSameDay(m_environment.clock->now(), day))
        return;
    // Whole pixels, so that every side is one pixel wide at any fraction of a column's width.
    const QRect pixels = cellPixels(index);
    painter.save();
    painter.setOpacity(inShownMonth(day) ? 1.0 : 0.4);
    painter.fillRect(QRect(pixels.topLeft(), QSize(pixels.width(), 1)), theme.accent);
    painter.fillRect(QRect(pixels.bottomLeft(), QSize(pixels.width(), 1)), theme.accent);
    painter.fillRect(QRect(pixels.topLeft(), QSize(1, pixels.height())), theme.accent);
    painter.fillRect(QRect(pixels.topRight(), QSize(1, pixels.height())), theme.accent);
    painter.restore();
}

QRect MonthGridView::cellPixels(int index) const
{
    const QRectF cell = cellRect(index);
    // Pixel p has its centre at p + 0.5, so the first one inside is ceil(left - 0.5) and the last
    // is ceil(right - 0.5) - 1. At a width of 703, column 1 runs from 100.43 to 200.86 and takes
    // pixels 100 to 200; column 2 starts at 201. Neighbours thus neither overlap nor leave a gap,
    // and repainting one cell leaves the others untouched.
    return {QPoint(int(std::ceil(cell.left() - 0.5)), int(std::ceil(cell.top() - 0.5))),
        QPoint(int(std::ceil(cell.right() - 0.5)) - 1, int(std::ceil(cell.bottom() - 0.5)) - 1)};
}

// Expects an index valid in both the days and the slices, which the callers check. The opacity set
// here applies to everything in the cell, chips included.
void MonthGridView::paintCell(QPainter &painter, int index, const Theme &theme) const
{
    ++m_cellsPainted;
    const QDateTime &day = m_days[index];
    const DayData &data = m_slices[index];
    const QRectF cell = cellRect(index);
    const bool selected = Dates::isSameDay(m_environment.appState->selectedDate(), day);
    const bool today = Dates::isSameDay(m_environment.clock->now(), day);

    painter.save();
    painter.setOpacity(inShownMonth(day) ? 1.0 : 0.4);
    if (today)
        painter.fillRect(cell, theme.sel);
    else if (selected)
        painter.fillRect(cell, theme.hover);

    const QFont numberFont = DesignFont::mono(12, today ? QFont::Bold : QFont::Normal);
    painter.setFont(numberFont);
    // Today's accent comes before the red of a marked day, which comes before the plain text
    // colour.
    painter.setPen(today ? theme.accent : MonthGrid::isRed(day, data) ? theme.danger : theme.text);
    const QString number = dayNumber(day);
    const double numberHeight = DesignFont::lineHeight(numberFont);
    // The rectangle is as wide as the number itself, because the dot for today is placed 4 pixels
    // after its right edge.
    const QRectF numberRect(cell.left() + cellInsetX, cell.top() + cellInsetY,
        DesignFont::textWidth(numberFont, number), numberHeight);
    painter.drawText(numberRect, Qt::AlignLeft | Qt::AlignVCenter, number);
    if (today) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.accent);
        painter.drawEllipse(
            QRectF(numberRect.right() + 4, numberRect.center().y() - dotSize / 2, dotSize, dotSize));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    const QList<MonthGrid::Chip> chips = MonthGrid::chips(data);
    const int shown = MonthGrid::shownChips(int(chips.size()), MonthGrid::chipRows(cell.height()));
    const double width = cell.width() - 2 * cellInsetX;
    double y = numberRect.bottom() + 2;
    for (int i = 0; i < shown; ++i) {
        EventChipView::paint(painter, QRectF(cell.left() + cellInsetX, y, width, chipPitch), chips[i], theme,
            EventChipView::Title::picture);
        y += chipPitch;
    }
    // The count is of the chips left out: with 7 chips and 4 shown the line reads "+3".
    if (shown < chips.size()) {
        painter.setFont(DesignFont::mono(10));
        painter.setPen(theme.muted);
        DesignFont::drawLinePicture(painter, QRectF(cell.left() + cellInsetX, y, width, chipPitch),
            u"+"_s + QString::number(chips.size() - shown));
    }
    painter.restore();
}

void MonthGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The day under the release counts, not the one pressed. A release outside the cells gives -1
    // and changes nothing.
    if (const int index = dayAt(event->position()); index >= 0)
        m_environment.appState->setSelectedDate(Dates::startOfDay(m_days[index]));
}

void MonthGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int index = dayAt(event->position());
    if (event->button() != Qt::LeftButton || index < 0)
        return;
    AppState &state = *m_environment.appState;
    // Date and mode are set before the tab, so whatever reacts to the tab change already finds the
    // day view on the right day.
    state.setSelectedDate(Dates::startOfDay(m_days[index]));
    state.setCalendarMode(CalendarMode::day);
    state.setTab(MainTab::calendar);
}

void MonthGridView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void MonthGridView::dragMoveEvent(QDragMoveEvent *event)
{
    // Checks only the position: Qt sends moves only after dragEnterEvent() has accepted the drag,
    // and that already asked for text.
    if (dayAt(event->position()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void MonthGridView::dropEvent(QDropEvent *event)
{
    const int index = dayAt(event->position());
    // The checks run in this order, so dropTasks() is called only for a real cell and a drag with
    // text. The drop is accepted only when it returns true.
    if (index >= 0 && event->mimeData()->hasText()
        && dropTasks(TaskDrag::lines(event->mimeData()->text()), m_days[index], std::nullopt))
        event->acceptProposedAction();
    else
        event->ignore();
}

MonthScreen::MonthScreen(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_feed(new CalendarRangeFeed(*environment.context, *environment.lists, *environment.calendar, this))
    , m_grid(new MonthGridView(environment, this))
    , m_divider(new Hairline(Qt::Vertical, this))
    , m_side(new QScrollArea(this))
    , m_panel(new DayPanel(environment))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_grid, 1);
    row->addWidget(m_divider);
    m_side->setFrameShape(QFrame::NoFrame);
    m_side->setWidgetResizable(true);
    m_side->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_side->setFixedWidth(300);
    // The panel is created without a parent; the scroll area takes ownership of it here.
    m_side->setWidget(m_panel);
    row->addWidget(m_side);
    setFocusProxy(m_grid);

    connect(m_feed, &CalendarRangeFeed::rebuilt, this, [this] { show(m_feed->data(), true); });
    connect(environment.appState, &AppState::selectedDateChanged, this, &MonthScreen::followSelection);
    connect(environment.defaults, &Defaults::changed, this, [this](const QString &key) {
        if (key == Settings::firstWeekday.key)
            followSelection();
    });
    // Comes after the connections, so that a rebuild caused by this first range reaches show().
    followSelection();
}

MonthScreen::~MonthScreen() = default;

DayPanel *MonthScreen::panel() const
{
    // isHidden() tells whether the scroll area itself was hidden, so the panel is still returned
    // while the whole screen is not visible.
    return m_side->isHidden() ? nullptr : m_panel;
}

void MonthScreen::setLayoutClass(LayoutClass layout)
{
    // Relies on the layout classes being declared from narrow to wide. A hidden panel still gets
    // its data from show(), so it is current when it comes back.
    const bool side = layout >= LayoutClass::medium;
    m_divider->setVisible(side);
    m_side->setVisible(side);
}

void MonthScreen::followSelection()
{
    const QList<QDateTime> days = MonthGrid::days(
        m_environment.appState->selectedDate(), CalendarSettings::firstWeekday(*m_environment.defaults));
    // The same 42 days need no new range: the data at hand is shown again, which moves the panel
    // to the selected day.
    if (days == m_days) {
        show(m_feed->data(), false);
        return;
    }
    // Set before the range, because show() cuts its slices by these days once the feed reports a
    // rebuild. The range ends 42 days on, at the day after the last cell.
    m_days = days;
    m_feed->setRange(days.first(), Dates::addingDays(days.first(), 42));
}

void MonthScreen::show(const RangeData &data, bool built)
{
    QList<DayData> slices;
    slices.reserve(m_days.size());
    for (const QDateTime &day : std::as_const(m_days))
        slices.append(data.dayWithoutNotes(day));
    const bool everything = built && m_feed->everythingChanged();
    // The slices list records by pointer, so a record edited in place can leave a day's lists
    // equal. Looking for it among the changed records catches that. Notes matter only for the
    // panel, as the grid's slices have none.
    const auto holdsChanged = [this](const DayData &slice) {
        const QSet<const PersistentModel *> &changed = m_feed->changedRecords();
        return holdsAny(slice.tasks, changed) || holdsAny(slice.notes, changed)
            || holdsAny(slice.sessions, changed);
    };
    const auto differs = [&](const DayData &before, const DayData &after) {
        // The changed records count only right after a build; on a mere move of the selection they
        // would mark the same days as different again.
        return everything || before != after || (built && (holdsChanged(before) || holdsChanged(after)));
    };
    const QDateTime selected = m_environment.appState->selectedDate();
    // Past this test both lists of slices have the same length and belong to the same days, which
    // the comparison by index below depends on.
    if (m_grid->days() != m_days || m_grid->slices().size() != slices.size() || everything) {
        m_grid->setPage(m_days, Dates::startOfMonth(selected),
            CalendarSettings::firstWeekday(*m_environment.defaults), slices);
    } else {
        QList<int> changed;
        for (int i = 0; i < slices.size(); ++i) {
            if (differs(m_grid->slices()[i], slices[i]))
                changed.append(i);
        }
        m_grid->setSlices(slices, changed);
    }
    // The panel gets the full day with its notes, unlike the grid's slices.
    DayData day = data.day(selected);
    if (m_panel->day() != Dates::startOfDay(selected) || differs(m_panelData, day)) {
        m_panel->setDay(selected, day);
        // Kept for the next comparison, and moved only after setDay() has been given the data.
        m_panelData = std::move(day);
    }
}
