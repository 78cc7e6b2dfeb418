/*
 * Paints one column of chips per day and turns mouse and drag events into actions on them.
 * Painting and hit testing both take their positions from chipRect() and the column helpers, so
 * what is clicked matches what is drawn. A press remembers a chip by day and index; it then
 * becomes either a drag, once the pointer has moved far enough, or a click, if the button is
 * released over the same chip. Drops are matched to a day by dayAt() and passed on as task lines.
 */
#include "ui/calendar/all_day_strip_view.h"

#include "core/calendar/task_drop_registry.h"
#include "core/store/dates.h"
#include "core/tasks/task_drag.h"
#include "platform/api/clock.h"
#include "platform/api/day_watch.h"
#include "ui/calendar/event_chip_view.h"
#include "ui/design/design_font.h"
#include "ui/design/theme_scope.h"
#include "ui/state/app_state.h"
#include "ui/state/sheet_kind.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// The week's cells are at least this tall.
constexpr double weekCellHeight = 56;

} // namespace

AllDayStripView::AllDayStripView(
    const ShellEnvironment &environment, Kind kind, double gutter, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_kind(kind)
    , m_gutter(gutter)
{
    // The tint behind today's column depends on the date, so it must be repainted when the day
    // changes.
    connect(environment.day, &DayWatch::dayChanged, this, qOverload<>(&QWidget::update));
    setAcceptDrops(kind == Kind::week);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void AllDayStripView::setDays(const QList<QDateTime> &days, const QList<QList<AllDayStrip::Item>> &items)
{
    m_days = days;
    m_items = items;
    // A press holds indexes into the old lists, which may not exist in the new ones.
    m_pressed.reset();
    // The height follows the fullest day, so the layout has to ask for the size again.
    updateGeometry();
    update();
}

void AllDayStripView::setColumnsWidth(double width)
{
    if (width == m_columnsWidth)
        return;
    m_columnsWidth = width;
    update();
}

double AllDayStripView::columnsWidth() const
{
    // A width set wider than the widget is cut to the widget's own.
    return m_columnsWidth > 0 ? std::min<double>(m_columnsWidth, width()) : width();
}

double AllDayStripView::columnWidth() const
{
    // With 760 for the columns, a gutter of 60 and seven days, each column is 700 / 7 = 100 wide.
    // No days gives 0 instead of a division by zero, and a gutter wider than the space gives 0
    // instead of a negative width.
    return m_days.isEmpty() ? 0 : std::max(0.0, columnsWidth() - m_gutter) / m_days.size();
}

double AllDayStripView::columnLeft(int day) const
{
    return m_gutter + day * columnWidth();
}

double AllDayStripView::padding() const
{
    return m_kind == Kind::week ? 4 : 8;
}

double AllDayStripView::spacing() const
{
    return m_kind == Kind::week ? 2 : 3;
}

QSize AllDayStripView::sizeHint() const
{
    const double line = EventChipView::lineHeight();
    double tallest = 0;
    for (const QList<AllDayStrip::Item> &day : m_items) {
        const auto n = double(day.size());
        // There is one gap fewer than there are chips, and none for an empty day.
        tallest = std::max(tallest, n * line + std::max(0.0, n - 1) * spacing());
    }
    // If a line were 18 high, three chips in the week view would need 3 * 18 + 2 * 2 = 58, or 66
    // with padding, which is kept. Seven would need 146 and are held to 120; an empty week gets
    // 56.
    double height = tallest + 2 * padding();
    if (m_kind == Kind::week)
        height = std::min(maximumWeekHeight, std::max(height, weekCellHeight));
    // The height is rounded up, since a fraction lost here could make the last chip miss the fit
    // test in paintEvent().
    return {int(m_gutter) + 7 * 40, int(std::ceil(height))};
}

QSize AllDayStripView::minimumSizeHint() const
{
    // The width may shrink to the gutter, but the height stays at the full hint.
    return {int(m_gutter), sizeHint().height()};
}

QRectF AllDayStripView::chipRect(int day, int index) const
{
    const double line = EventChipView::lineHeight();
    const double inset = m_kind == Kind::week ? padding() : 8;
    return {columnLeft(day) + inset, padding() + index * (line + spacing()), columnWidth() - 2 * inset, line};
}

int AllDayStripView::dayAt(const QPointF &point) const
{
    if (point.x() < m_gutter || point.x() >= columnsWidth() || point.y() < 0 || point.y() >= height())
        return -1;
    const double width = columnWidth();
    // Rounding just left of the right edge could give an index one past the last day, so it is
    // held to the last.
    return width > 0 ? std::min(int((point.x() - m_gutter) / width), int(m_days.size()) - 1) : -1;
}

std::optional<AllDayStripView::Hit> AllDayStripView::chipAt(const QPointF &point) const
{
    const int day = dayAt(point);
    // There may be fewer chip lists than days.
    if (day < 0 || day >= m_items.size())
        return std::nullopt;
    // A point in the gap between two chips, or in the inset beside one, hits nothing.
    for (int i = 0; i < m_items[day].size(); ++i) {
        if (chipRect(day, i).contains(point))
            return Hit{day, i};
    }
    return std::nullopt;
}

void AllDayStripView::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), theme.side);
    painter.setClipRect(rect());

    const QFont labelFont = DesignFont::mono(m_kind == Kind::week ? 9 : 10);
    painter.setFont(labelFont);
    painter.setPen(theme.muted);
    painter.drawText(QRectF(0, m_kind == Kind::week ? 6 : padding() + 2, m_gutter, height()),
        Qt::AlignHCenter | Qt::AlignTop, m_kind == Kind::week ? u"ALL\nDAY"_s : u"ALL"_s);

    const QDateTime now = m_environment.clock->now();
    for (int day = 0; day < m_days.size(); ++day) {
        const QRectF cell(columnLeft(day), 0, columnWidth(), height());
        if (m_kind == Kind::week) {
            if (Dates::isSameDay(m_days[day], now)) {
                QColor today = theme.sel;
                // Scales the theme colour's own alpha, so a colour that is already translucent
                // stays lighter still.
                today.setAlphaF(today.alphaF() * 0.6);
                painter.fillRect(cell, today);
            }
            painter.fillRect(QRectF(cell.left(), 0, 1, height()), theme.line);
        }
        // A day without a list gives an empty one here, and the reference keeps that temporary
        // alive for the loop.
        const QList<AllDayStrip::Item> &chips = m_items.value(day);
        for (int i = 0; i < chips.size(); ++i) {
            const QRectF chip = chipRect(day, i);
            // What does not fit under the bound is left out rather than drawn over the line below.
            if (chip.bottom() > height())
                break;
            EventChipView::paint(painter, chip, chips[i].chip, theme);
        }
    }
}

void AllDayStripView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press beside the chips stores nothing, which makes the following move and release do
    // nothing.
    m_pressed = chipAt(event->position());
    m_pressedAt = event->position().toPoint();
}

void AllDayStripView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    // Smaller movements still count as part of a click.
    if ((event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    const AllDayStrip::Item item = m_items[m_pressed->day][m_pressed->index];
    const QRect chip = chipRect(m_pressed->day, m_pressed->index).toAlignedRect();
    // Cleared before the drag starts, so the release is not taken for a click as well. A chip
    // without drag text also stops being a click once moved this far.
    m_pressed.reset();
    if (item.dragText.isEmpty())
        return;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setText(item.dragText);
    drag->setMimeData(data);
    // The picture under the pointer is the chip as this widget paints it.
    drag->setPixmap(grab(chip));
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void AllDayStripView::mouseReleaseEvent(QMouseEvent *event)
{
    // Any button's release ends the press, whether or not it leads to a click.
    const std::optional<Hit> pressed = std::exchange(m_pressed, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    const std::optional<Hit> released = chipAt(event->position());
    // Letting go over another chip, or over none, cancels the click.
    if (!released || released->day != pressed->day || released->index != pressed->index)
        return;
    const AllDayStrip::Item &item = m_items[pressed->day][pressed->index];
    if (item.task) {
        m_environment.appState->open(*item.task);
    } else if (item.event && m_kind == Kind::week) {
        // The editor shows an event of a read-only calendar read-only.
        m_environment.appState->setSheet(SheetKind::editEvent(*item.event));
    }
}

void AllDayStripView::dragEnterEvent(QDragEnterEvent *event)
{
    // Any text is let in at this point; whether it names tasks is settled on the drop.
    if (m_kind == Kind::week && event->mimeData()->hasText())
        event->acceptProposedAction();
}

void AllDayStripView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_kind == Kind::week && dayAt(event->position()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void AllDayStripView::dropEvent(QDropEvent *event)
{
    // A day of -1 covers both the day view and a point outside the columns, so the index into the
    // days below is valid.
    const int day = m_kind == Kind::week ? dayAt(event->position()) : -1;
    // The drop is accepted only if dropTasks() reports success; otherwise the drag's source sees
    // it refused.
    if (day >= 0 && event->mimeData()->hasText()
        && dropTasks(TaskDrag::lines(event->mimeData()->text()), m_days[day], std::nullopt))
        event->acceptProposedAction();
    else
        event->ignore();
}
