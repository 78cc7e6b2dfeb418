/*
 * Lays out, paints and edits a board of 24 hour rows, and keeps it scrolled and sized inside a
 * scroll area. setDays turns the range data into placed cards once; blockRect then derives each
 * card's rectangle from that layout, the current metrics and the gesture in progress, and both
 * painting and hit testing go through it, so what is clicked is what is drawn. Mouse events feed
 * m_gestures, whose outcome on release becomes a new-event sheet, a write or a click. The scroll
 * area sets the row height, moves the current time along and postpones its opening scroll until it
 * is visible and has a height.
 */
#include "ui/calendar/time_grid.h"

#include "core/calendar/calendar_settings.h"
#include "core/calendar/task_drop_registry.h"
#include "core/demo/demo_mode.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/task_item.h"
#include "core/study/study.h"
#include "core/tasks/task_drag.h"
#include "platform/api/clock.h"
#include "platform/api/day_watch.h"
#include "ui/calendar/event_detail_view.h"
#include "ui/calendar/grid_block_view.h"
#include "ui/design/design_font.h"
#include "ui/design/popover_frame.h"
#include "ui/design/theme_scope.h"
#include "ui/state/app_state.h"

#include <QDragEnterEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int hours = 24;
// How far a label's box reaches above its line: an hour label's, the now label's.
constexpr double hourLabelRise = 6;
// nowLabelBox subtracts this from the line's position and paintNowLine adds it back to find the
// line again, so both must use the same constant. bottomInset depends on it too.
constexpr double nowLabelRise = 7;
// Content starts at topInset, so a label that rises further than this above the 00:00 line would
// be cut off at the canvas edge.
static_assert(TimeGridCanvas::topInset >= std::max(hourLabelRise, nowLabelRise));
// The strip is taken from inside the card: on a card of the minimum 18 pixels, the lower 8 resize
// and the upper 10 move or click.
constexpr double handleHeight = 8;
constexpr double minimumCardHeight = 18;

// Minutes count from midnight, so 605 gives "10:05". The end of the day, 1440, reads "24:00" and
// does not wrap to "00:00".
QString clockText(int minutes)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
    return QString::fromLatin1(text);
}

// The label boxes, bottomInset and the drawing all measure with this font. Using another one in a
// single place would make the boxes disagree with the text in them.
QFont labelFont(double gutter)
{
    return DesignFont::mono(gutter < 50 ? 9 : 10);
}

} // namespace

TimeGridCanvas::TimeGridCanvas(const ShellEnvironment &environment, double gutter, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_gutter(gutter)
    , m_now(environment.clock->now())
{
    setAcceptDrops(true);
    // Without tracking, Qt sends moves only while a button is down, and the resize cursor would
    // not appear on hover.
    setMouseTracking(true);
}

PopoverFrame *TimeGridCanvas::detail() const
{
    return m_detail;
}

QMessageBox *TimeGridCanvas::studyDialog() const
{
    return m_studyDialog;
}

// Keeps m_placed parallel to m_days, one list per day in the same order, because blockRect and
// hitTest use one index for both. The column layout is computed only here, not while painting.
void TimeGridCanvas::setDays(const QList<QDateTime> &days, const RangeData &data)
{
    m_days = days;
    m_placed.clear();
    for (const QDateTime &day : days)
        m_placed.append(GridItemLayout::columns(TimeGridItems::gridItems(data, day)));
    update();
}

void TimeGridCanvas::setHourHeight(double hourHeight)
{
    if (hourHeight == m_hourHeight)
        return;
    m_hourHeight = hourHeight;
    update();
}

// Built afresh on each call from the current width, row height and days, so no cached geometry can
// go stale after a resize. A canvas 756 pixels wide with a gutter of 56 and seven days gets
// columns of 100. Without days the width is 0, which avoids a division by zero.
GridMetrics TimeGridCanvas::metrics() const
{
    GridMetrics metrics;
    metrics.startHour = 0;
    metrics.top = topInset;
    metrics.hourHeight = m_hourHeight;
    metrics.gutter = m_gutter;
    metrics.columnWidth = m_days.isEmpty() ? 0 : (width() - m_gutter) / m_days.size();
    metrics.days = m_days;
    return metrics;
}

double TimeGridCanvas::bottomInset() const
{
    return std::max(0.0, DesignFont::lineHeight(labelFont(m_gutter)) - nowLabelRise);
}

void TimeGridCanvas::setNow(const QDateTime &now)
{
    m_now = now;
    update();
}

// Matches the day as well as the id, so an entry that has cards in two columns only shows the drag
// on the one that was pressed.
bool TimeGridCanvas::isDragged(const PlacedEntry &placed, int day) const
{
    const auto &moving = m_gestures.moving();
    const auto &resizing = m_gestures.resizing();
    return (moving && moving->id == placed.entry.id && moving->day == day)
        || (resizing && resizing->id == placed.entry.id && resizing->day == day);
}

// Turns an entry's times into pixels, then adds the offsets of a drag. `day` must be a valid index
// into m_days. With columns of 100 pixels, an entry in the second of two side-by-side slots starts
// 50 pixels into its day and is 47 wide, which leaves a gap to its neighbours.
QRectF TimeGridCanvas::blockRect(const PlacedEntry &placed, int day) const
{
    const GridMetrics m = metrics();
    const QDateTime &date = m_days[day];
    const int s = TimeGridItems::minutes(placed.entry.start, date);
    // An entry shorter than a quarter of an hour, or one with no length, is treated as 15 minutes
    // long.
    const int f = std::max(TimeGridItems::minutes(placed.entry.end, date), s + 15);
    double y = m.y(s);
    const double h = m.y(f) - y;
    const double w = m.columnWidth / placed.columnCount;
    double x = m.x(day) + placed.column * w;
    // At 44 pixels an hour, 15 minutes are 11 pixels, so such a card is raised to 18. It can then
    // reach past its end time on the grid.
    double height = std::max(minimumCardHeight, h);
    if (const auto &moving = m_gestures.moving();
        moving && moving->id == placed.entry.id && moving->day == day) {
        x += moving->dx;
        y += moving->dy;
    }
    if (const auto &resizing = m_gestures.resizing();
        resizing && resizing->id == placed.entry.id && resizing->day == day)
        height = std::max(height + resizing->dy, m.hourHeight * 0.25);
    return {x + 1, y, std::max(4.0, w - 3), height};
}

// Walks the cards in the reverse of paintEvent's order, so the first match is the one seen on top.
// A change to the paint order has to be made here as well. The result holds a copy of the entry,
// not a reference into m_placed.
std::optional<TimeGridCanvas::Hit> TimeGridCanvas::hitTest(const QPointF &point) const
{
    // The dragged card lies on top; then later cards over earlier ones.
    for (int pass = 0; pass < 2; ++pass) {
        for (int day = int(m_placed.size()) - 1; day >= 0; --day) {
            const QList<PlacedEntry> &entries = m_placed[day];
            for (qsizetype i = entries.size() - 1; i >= 0; --i) {
                // The first pass takes only the dragged card, the second only the others.
                if (isDragged(entries[i], day) != (pass == 0))
                    continue;
                const QRectF card = blockRect(entries[i], day);
                if (!card.contains(point))
                    continue;
                // Entries that are not editable never report a handle, so a press near their lower
                // edge is handled as a press on the card.
                const bool handle
                    = entries[i].entry.isEditable() && point.y() >= card.bottom() - handleHeight;
                return Hit{entries[i], day, handle};
            }
        }
    }
    return std::nullopt;
}

// Paints from back to front: background, resting cards, the dragged card, the span being drawn,
// then the now line over everything.
void TimeGridCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Theme theme = ThemeScope::of(this);
    painter.fillRect(rect(), theme.bg);
    const GridMetrics m = metrics();
    paintBackground(painter, m);
    painter.setRenderHint(QPainter::Antialiasing);
    std::optional<std::pair<PlacedEntry, int>> dragged;
    for (int day = 0; day < m_placed.size(); ++day) {
        for (const PlacedEntry &placed : m_placed[day]) {
            if (isDragged(placed, day)) {
                // Held back until the other cards are done, since a card from a later column would
                // otherwise be painted over it.
                dragged = {placed, day};
                continue;
            }
            GridBlockView::paint(painter, blockRect(placed, day), placed.entry, theme);
        }
    }
    if (dragged)
        GridBlockView::paint(
            painter, blockRect(dragged->first, dragged->second), dragged->first.entry, theme);
    paintPreview(painter, m);
    paintNowLine(painter, m);
}

void TimeGridCanvas::paintBackground(QPainter &painter, const GridMetrics &m) const
{
    const Theme theme = ThemeScope::of(this);
    // The day columns run through the strip above the first line, up to the captions over them.
    const double total = m.y(hours * 60);
    const QDateTime today = m_environment.clock->now();
    // Today is tinted only when there are other days to tell it from; a single day stays plain.
    if (m_days.size() >= 2) {
        for (int i = 0; i < m_days.size(); ++i) {
            if (Dates::isSameDay(m_days[i], today))
                painter.fillRect(QRectF(m.x(i), 0, m.columnWidth, total), theme.sel);
        }
    }
    // Runs to 24 inclusive, which gives 25 lines: the last one closes the 23:00 row.
    for (int h = 0; h <= hours; ++h)
        painter.fillRect(QRectF(m_gutter, m.y(h * 60), width() - m_gutter, 1), theme.line);
    painter.setFont(labelFont(m_gutter));
    painter.setPen(theme.muted);
    for (const int h : shownHourLabels())
        painter.drawText(
            hourLabelBox(h, m), Qt::AlignRight | Qt::AlignTop, clockText((h + m.startHour) * 60));
    // Drawn after the today tint and the hour lines, so the column borders stay visible over both.
    for (int i = 0; i < m_days.size(); ++i)
        painter.fillRect(QRectF(m.x(i), 0, 1, total), theme.line);
}

// Shows the span of a drag on empty space. The drag may run upwards, so the ends are sorted first:
// from 600 to 540 is drawn and labelled as 09:00–10:00. A span that has hardly begun is still
// drawn 6 pixels high.
void TimeGridCanvas::paintPreview(QPainter &painter, const GridMetrics &m) const
{
    const auto &creating = m_gestures.creating();
    if (!creating)
        return;
    const Theme theme = ThemeScope::of(this);
    const int lo = std::min(creating->from, creating->to);
    const int hi = std::max(creating->from, creating->to);
    const double y0 = m.y(lo);
    const QRectF area(m.x(creating->day) + 2, y0, m.columnWidth - 4, std::max(6.0, m.y(hi) - y0));
    QColor fill = theme.accent;
    fill.setAlphaF(0.15f);
    QPainterPath shape;
    shape.addRoundedRect(area, 3, 3);
    painter.fillPath(shape, fill);
    painter.fillRect(QRectF(area.left(), area.top(), 2, area.height()), theme.accent);
    painter.setPen(theme.accent);
    painter.setFont(DesignFont::mono(10));
    painter.drawText(
        area.adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop, clockText(lo) + u'–' + clockText(hi));
}

// Compares with m_now and not with the clock, so that the column of the now line and its height
// come from the same moment.
int TimeGridCanvas::todayIndex() const
{
    const auto today = std::find_if(m_days.cbegin(), m_days.cend(),
        [this](const QDateTime &day) { return Dates::isSameDay(day, m_now); });
    return today == m_days.cend() ? -1 : int(today - m_days.cbegin());
}

// The box ends 6 pixels short of the columns, and right-aligned text keeps that distance from the
// first one.
QRectF TimeGridCanvas::hourLabelBox(int hour, const GridMetrics &m) const
{
    return QRectF(
        0, m.y(hour * 60) - hourLabelRise, m_gutter - 6, DesignFont::lineHeight(labelFont(m_gutter)));
}

// Decides for both the painting and the hour labels whether a now line exists, and where. The
// label ends 2 pixels before the columns; if it is wider than that allows, it starts at the left
// edge instead.
std::optional<QRectF> TimeGridCanvas::nowLabelBox(const GridMetrics &m) const
{
    if (todayIndex() < 0)
        return std::nullopt;
    const Dates::Components now = Dates::components(m_now);
    // On the pixel grid, so the line is one crisp pixel.
    const double y = std::round(m.y(now.hour * 60 + now.minute));
    const QFont font = labelFont(m_gutter);
    const double labelWidth = DesignFont::textWidth(font, Fmt::time(m_now)) + 6;
    return QRectF(
        std::max(0.0, m_gutter - 2 - labelWidth), y - nowLabelRise, labelWidth, DesignFont::lineHeight(font));
}

// Depends on m_now and the row height. At 44 pixels an hour, the now label at 10:05 sits about 4
// pixels below the 10:00 line and their boxes overlap, so 10:00 is dropped; by 10:30 the distance
// is 22 pixels.
QList<int> TimeGridCanvas::shownHourLabels() const
{
    const GridMetrics m = metrics();
    const std::optional<QRectF> now = nowLabelBox(m);
    QList<int> shown;
    // 00:00 is left out: the labels read 01:00 to 23:00.
    for (int h = 1; h < hours; ++h) {
        // Half a label peeking out from under the now label reads as clutter: it is left out.
        if (!now || !now->intersects(hourLabelBox(h, m)))
            shown.append(h);
    }
    return shown;
}

void TimeGridCanvas::paintNowLine(QPainter &painter, const GridMetrics &m) const
{
    const std::optional<QRectF> box = nowLabelBox(m);
    if (!box)
        return;
    const Theme theme = ThemeScope::of(this);
    // With antialiasing left on from the cards, edges at fractional positions would blur. Nothing
    // is painted after this, so it is not switched back.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // todayIndex cannot be -1 here, since nowLabelBox has already returned nothing in that case.
    painter.fillRect(QRectF(m.x(todayIndex()), box->top() + nowLabelRise, m.columnWidth, 1), theme.accent);
    painter.fillRect(*box, theme.bg);
    painter.setFont(labelFont(m_gutter));
    painter.setPen(theme.accent);
    painter.drawText(*box, Qt::AlignCenter, Fmt::time(m_now));
}

// Only records what was pressed: the resize strip, a card or empty space. Whether it becomes a
// drag or a click is settled in mouseMoveEvent and mouseReleaseEvent.
void TimeGridCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF point = event->position();
    if (const std::optional<Hit> hit = hitTest(point)) {
        if (hit->handle)
            m_gestures.pressHandle(point, hit->placed.entry, hit->day);
        else
            m_gestures.pressBlock(point, hit->placed.entry, hit->day);
    } else {
        m_gestures.pressBackground(point);
    }
}

// Serves a drag while the left button is held after a press, and otherwise sets the hover cursor.
// The drag reports whether anything changed, which spares a repaint for moves that have no effect.
void TimeGridCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (m_gestures.isPressed() && (event->buttons() & Qt::LeftButton)) {
        if (m_gestures.drag(event->position(), metrics()))
            update();
        return;
    }
    const std::optional<Hit> hit = hitTest(event->position());
    if (hit && hit->handle)
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
}

void TimeGridCanvas::leaveEvent(QEvent *event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

// Ends the gesture and carries out its outcome. A write does not touch m_placed; the cards take
// their new places when setDays is next called.
void TimeGridCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_gestures.isPressed()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const TimeGridGestures::Outcome outcome = m_gestures.release(event->position(), metrics());
    update();
    switch (outcome.kind) {
    case TimeGridGestures::Outcome::Kind::nothing:
        break;
    case TimeGridGestures::Outcome::Kind::newEvent:
        m_environment.appState->setSheet(SheetKind::newEvent(outcome.start, outcome.end, false));
        break;
    case TimeGridGestures::Outcome::Kind::write:
        TimeGridGestures::apply(outcome.entry, outcome.start, outcome.end, *m_environment.calendar,
            *m_environment.context, *m_environment.reminders, m_environment.clock->now());
        break;
    case TimeGridGestures::Outcome::Kind::click: {
        const std::optional<Hit> hit = hitTest(event->position());
        // The outcome brings the entry but its day is looked up again under the pointer, with the
        // first column as the fallback. Only openDetail makes use of the day.
        click(outcome.entry, hit ? hit->day : 0);
        break;
    }
    }
}

// Qt delivers the second press of a double click here in place of mousePressEvent, so on empty
// space it starts no drawing gesture.
void TimeGridCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click on a card is two clicks on it; only empty space asks for an event.
    if (event->button() != Qt::LeftButton || hitTest(event->position()))
        return;
    if (const auto outcome = TimeGridGestures::doubleClick(event->position(), metrics()))
        m_environment.appState->setSheet(SheetKind::newEvent(outcome->start, outcome->end, false));
}

void TimeGridCanvas::click(const GridEntry &entry, int day)
{
    switch (entry.source) {
    case GridEntry::Source::event:
        openDetail(entry, day);
        break;
    case GridEntry::Source::task:
        // An entry may carry no task, so the pointer is tested before it is followed, here and for
        // study entries.
        if (entry.task)
            m_environment.appState->open(*entry.task);
        break;
    case GridEntry::Source::focus:
        m_environment.appState->setTab(MainTab::focus);
        break;
    case GridEntry::Source::study:
        if (entry.task)
            openStudyDialog(*entry.task);
        break;
    }
}

void TimeGridCanvas::openDetail(const GridEntry &entry, int day)
{
    // Only one popover is kept at a time, so the earlier one is dismissed before the next is
    // built.
    if (m_detail) {
        m_detail->dismiss();
        m_detail = nullptr;
    }
    auto *view = new EventDetailView(m_environment, entry.event);
    // The block moves when the grid is laid out anew (a resized window): the panel follows it. The
    // anchor is only asked for while this canvas exists.
    PopoverFrame *frame = PopoverFrame::present(view, this, [this, id = entry.id, day] {
        for (const PlacedEntry &placed : m_placed.value(day)) {
            if (placed.entry.id == id)
                return blockRect(placed, day).toAlignedRect();
        }
        return QRect();
    });
    connect(view, &EventDetailView::closeRequested, frame, &PopoverFrame::dismiss);
    connect(frame, &PopoverFrame::closed, this, [this, frame] {
        // The comparison keeps a late signal from an earlier popover from clearing the pointer to
        // its successor.
        if (m_detail == frame)
            m_detail = nullptr;
    });
    m_detail = frame;
}

// Offers a step of progress and a way to the project's tasks. The dialog opens without blocking,
// so the work happens in the button handlers. It deletes itself on closing, which also clears the
// guarded pointer m_studyDialog.
void TimeGridCanvas::openStudyDialog(TaskItem &project)
{
    auto *dialog
        = new QMessageBox(QMessageBox::NoIcon, QString(), project.title(), QMessageBox::Cancel, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    const int done = project.progressDone();
    // No step is offered when the project has no total or has already reached it. With 3 of 10
    // done, the button shows 3 → 4 and writes 4, the count being the one read when the dialog
    // opened.
    if (project.progressTotal() >= 1 && done < project.progressTotal()) {
        QPushButton *step
            = dialog->addButton(u"진도 +1  (%1 → %2%3)"_s.arg(done).arg(done + 1).arg(project.progressUnit()),
                QMessageBox::ActionRole);
        connect(step, &QAbstractButton::clicked, this, [this, target = &project, done] {
            Study::setProgress(*target, done + 1);
            target->setUpdatedAt(m_environment.clock->now());
            m_environment.context->save();
        });
    }
    QPushButton *open = dialog->addButton(u"과목 열기"_s, QMessageBox::ActionRole);
    connect(open, &QAbstractButton::clicked, this, [this, uid = project.uid()] {
        m_environment.appState->setTaskFilter(TaskFilter::project(uid));
        m_environment.appState->setTab(MainTab::tasks);
    });
    m_studyDialog = dialog;
    dialog->open();
}

// Only text is looked at here; the position is judged in dragMoveEvent, because a drag may enter
// over a place that takes no drop and move on to one that does.
void TimeGridCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TimeGridCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    if (metrics().locate(event->position()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TimeGridCanvas::dropEvent(QDropEvent *event)
{
    const std::optional<GridMetrics::Spot> spot = metrics().locate(event->position());
    if (!spot || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // The proposed action is accepted only if the drop was carried out, so the source of the drag
    // learns of a refusal.
    if (dropTasks(TaskDrag::lines(event->mimeData()->text()), m_days[spot->day], spot->minute))
        event->acceptProposedAction();
    else
        event->ignore();
}

TimeGrid::TimeGrid(const ShellEnvironment &environment, double gutter, QWidget *parent)
    : QScrollArea(parent)
    , m_environment(environment)
    , m_canvas(new TimeGridCanvas(environment, gutter))
    , m_nowTimer(environment.clock->makeTimer())
    , m_demoDetailPending(
          DemoMode::isOn(*environment.defaults) && environment.defaults->value(Settings::bwEventPopover))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The canvas was created without a parent; the scroll area takes ownership of it here.
    setWidget(m_canvas);
    connect(m_nowTimer.get(), &ClockTimer::timeout, this, [this] {
        m_canvas->setNow(m_environment.clock->now());
        // Started again by hand after each timeout, so the line keeps moving for as long as the
        // grid exists.
        m_nowTimer->start(nowInterval);
    });
    // The timer runs on the steady line, which stands still through a sleep: the now line and
    // today's column move at once when the wall clock jumps or the day turns.
    const auto followNow = [this] { m_canvas->setNow(m_environment.clock->now()); };
    connect(environment.day, &DayWatch::wallClockJumped, this, followNow);
    connect(environment.day, &DayWatch::dayChanged, this, followNow);
    m_nowTimer->start(nowInterval);
}

TimeGrid::~TimeGrid() = default;

void TimeGrid::setDays(const QList<QDateTime> &days, const RangeData &data)
{
    // Must be worked out before the canvas takes the new days. A reload of the same days leaves
    // the scroll position alone; an empty list on either side counts as a change.
    const bool firstDayChanged
        = m_canvas->days().isEmpty() || days.isEmpty() || m_canvas->days().first() != days.first();
    m_canvas->setDays(days, data);
    if (firstDayChanged) {
        m_scrollPending = true;
        scrollWhenLaidOut();
    }
    if (m_demoDetailPending)
        QTimer::singleShot(0, this, &TimeGrid::openDemoDetail);
}

// At 14:20 with today shown this gives 13. In the first hour after midnight the subtraction gives
// -1, which is clamped to 0.
int TimeGrid::initialHour() const
{
    const QDateTime now = m_environment.clock->now();
    const QList<QDateTime> &days = m_canvas->days();
    if (std::any_of(
            days.cbegin(), days.cend(), [&now](const QDateTime &day) { return Dates::isSameDay(day, now); }))
        return std::clamp(Dates::components(now).hour - 1, 0, 23);
    return CalendarSettings::dayStartHour(*m_environment.defaults);
}

// Shares the height out among the 24 rows. With strips of 13 pixels in all, the board needs at
// least 13 + 1056 = 1069; an area 1213 high gives rows of 50 and nothing to scroll. Having neither
// a frame nor a horizontal bar, the area's own height is that of its viewport. The canvas gets its
// new minimum before the base class lays it out.
void TimeGrid::resizeEvent(QResizeEvent *event)
{
    // The rows between the strips fill the height when it allows.
    const double strips = TimeGridCanvas::topInset + m_canvas->bottomInset();
    const int board = std::max(int(std::ceil(strips + minimumHourHeight * hours)), height());
    m_canvas->setHourHeight((board - strips) / hours);
    m_canvas->setMinimumHeight(board);
    QScrollArea::resizeEvent(event);
    scrollWhenLaidOut();
}

void TimeGrid::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // A spontaneous event comes from the window system, such as a restored window; the user's
    // scroll position is kept then.
    if (event->spontaneous())
        return;
    TaskDropRegistry::shared().setContext(m_environment.context);
    m_scrollPending = true;
    scrollWhenLaidOut();
}

// Called from setDays, resizeEvent and showEvent, as any of them may be the last condition to be
// met. The flag stays set until the scroll can take effect, and is then cleared so that later
// resizes do not move the view.
void TimeGrid::scrollWhenLaidOut()
{
    if (!m_scrollPending || !isVisible() || viewport()->height() <= 0)
        return;
    m_scrollPending = false;
    // The hour's line lies just below the top, with room for its label above it.
    const GridMetrics metrics = m_canvas->metrics();
    // For 9 o'clock at 44 pixels an hour this is 396, while the line itself lies at 403: it shows
    // 7 pixels below the top.
    verticalScrollBar()->setValue(int(std::round(metrics.y(initialHour() * 60) - metrics.top)));
}

// Opens the first event entry found, going by day and then by layout order. The flag is cleared
// only once one is found, so a hidden grid or days without events leave it for the next setDays.
void TimeGrid::openDemoDetail()
{
    if (!m_demoDetailPending || !isVisible())
        return;
    for (int day = 0; day < m_canvas->placed().size(); ++day) {
        for (const PlacedEntry &placed : m_canvas->placed()[day]) {
            if (placed.entry.source != GridEntry::Source::event)
                continue;
            m_demoDetailPending = false;
            // Scrolls first, so that the popover is anchored to a card that is in view.
            ensureVisible(0, int(m_canvas->blockRect(placed, day).center().y()), 0, height() / 3);
            m_canvas->openDetail(placed.entry, day);
            return;
        }
    }
}
